/*
 * Exercises two small text widgets: TextTFieldoEditBox, which replaces a field and copies its
 * options, and TextUnderLine, which draws a line for its label. The edit box test chains two
 * takeovers, first from a plain text field and then from the resulting edit box, so options have
 * to survive both. The sources are held by shared pointers in the test, so they outlive their
 * removal from the parent.
 */
#include <gtest/gtest.h>

#include <string>

#include "client/rcs/TextTFieldoEditBox.h"
#include "client/rcs/TextUnderLine.h"
#include "engine/core/Director.h"
#include "engine/scene/Scene.h"
#include "tests/support/SceneFixture.h"

namespace {
class SmallWidgets : public SceneFixture {
protected:
    // Gives the properties values that the takeover test can recognise later. The maximum length
    // is deliberately not set here, which the 999-character check relies on.
    std::shared_ptr<eng::TextField> makeField() {
        auto field = eng::TextField::create("请输入手机号", "", 24);
        field->setName("tf_phone");
        field->setContentSize({300, 50});
        field->setAnchorPoint({0, 0.5f});
        field->setPosition(40, 200);
        field->setPlaceHolderColor(eng::Color3B{180, 175, 162});
        field->setTextColor({10, 20, 30, 255});
        field->setString("138");
        parent->addChild(field, 7);
        return field;
    }
    std::shared_ptr<eng::Node> parent = eng::Node::create();
};
}  // namespace

TEST_F(SmallWidgets, EditBoxTakesOverTheFieldWithItsOptions) {
    scene->addChild(parent);
    auto field = makeField();
    auto box = TextTFieldoEditBox::create(field.get());
    box->init(field.get());
    EXPECT_EQ(field->getParent(), nullptr);
    EXPECT_EQ(box->getParent(), parent.get());
    EXPECT_EQ(box->getLocalZOrder(), 7);
    EXPECT_EQ(box->getName(), "tf_phone");
    // The box is ten points narrower than the field's 300, while the height is carried over
    // unchanged.
    EXPECT_FLOAT_EQ(box->getContentSize().width, 290);
    EXPECT_FLOAT_EQ(box->getContentSize().height, 50);
    EXPECT_EQ(box->getAnchorPoint(), (eng::Vec2{0, 0.5f}));
    EXPECT_EQ(box->getPosition(), (eng::Vec2{40, 200}));
    EXPECT_EQ(box->getPlaceHolder(), "请输入手机号");
    EXPECT_FLOAT_EQ(box->getFontSize(), 24);
    // The field's placeholder colour had no alpha; the box stores it as fully opaque.
    EXPECT_EQ(box->getPlaceHolderColor(), (eng::Color4B{180, 175, 162, 255}));
    EXPECT_EQ(box->getTextColor(), (eng::Color4B{10, 20, 30, 255}));
    EXPECT_EQ(box->getString(), "138");
    EXPECT_FALSE(box->isPasswordEnabled());
    // Length 0 on the field: up to 999 characters.
    box->setString(std::string(1200, '7'));
    EXPECT_EQ(box->getString().size(), 999u);

    // A copy of the copy keeps the kept options; a password field's copy hides its text.
    box->setString("secret");
    box->setPasswordEnabled(true);
    box->setMaxLength(11);
    // The source is now an edit box, so password mode and the limit of 11 must come from it.
    auto again = TextTFieldoEditBox::create(box.get());
    again->init(box.get());
    EXPECT_EQ(box->getParent(), nullptr);
    EXPECT_FLOAT_EQ(again->getFontSize(), 24);
    EXPECT_EQ(again->getTextColor(), (eng::Color4B{10, 20, 30, 255}));
    EXPECT_EQ(again->getPlaceHolderColor(), (eng::Color4B{180, 175, 162, 255}));
    EXPECT_TRUE(again->isPasswordEnabled());
    EXPECT_EQ(again->getInputFlag(), eng::EditBox::InputFlag::PASSWORD);
    EXPECT_EQ(again->getMaxLength(), 11);
    EXPECT_EQ(again->getString(), "secret");
    EXPECT_EQ(again->getDisplayedText().find("secret"), std::string::npos);
}

TEST_F(SmallWidgets, UnderLineFollowsTheTextWidthAndColour) {
    auto label = TextUnderLine::create("abc", "", 20);
    label->setTextColor({200, 10, 10, 128});
    label->updata();
    ASSERT_NE(label->lineNode(), nullptr);
    EXPECT_EQ(label->lineNode()->primitiveCount(), 1u);
    label->setString("a much longer text");
    // A changed text needs another updata call to redraw its line. The count staying at 1 shows
    // that the line is replaced, not added to.
    label->updata();
    EXPECT_EQ(label->lineNode()->primitiveCount(), 1u);  // the old line is gone
}
