/*
 * Checks that Utils::utils::registerField swaps a text field for an edit box under the same parent
 * and carries the field's length limit over. The later calls pass the previous box as first
 * argument, so each of them must also detach that box.
 */
#include <gtest/gtest.h>

#include "client/rcs/TextTFieldoEditBox.h"
#include "client/rcs/Utils.h"
#include "engine/core/Director.h"
#include "engine/ui/TextField.h"

TEST(RegisterField, AnEditBoxTakesTheFieldsPlaceAndAnEarlierOneLeaves) {
    eng::Director::resetForTests();
    auto panel = eng::Node::create();
    auto field = eng::TextField::create("请输入手机号", "", 24);
    field->setName("txt_phone");
    field->setMaxLengthEnabled(true);
    field->setMaxLength(11);
    panel->addChild(field);

    auto box = Utils::utils::registerField(nullptr, field.get());
    ASSERT_TRUE(box);
    EXPECT_EQ(box->getParent(), panel.get());
    EXPECT_EQ(field->getParent(), nullptr);
    EXPECT_EQ(box->_holderColor, (eng::Color4B{180, 175, 162, 255}));
    EXPECT_EQ(box->getMaxLength(), 11);

    auto second = eng::TextField::create("", "", 24);
    panel->addChild(second);
    auto again = Utils::utils::registerField(box.get(), second.get());
    ASSERT_TRUE(again);
    EXPECT_EQ(box->getParent(), nullptr);
    // With no field the result is null, yet the earlier box still has to leave its parent.
    EXPECT_EQ(Utils::utils::registerField(again.get(), nullptr), nullptr);
    EXPECT_EQ(again->getParent(), nullptr);
}
