/*
 * Checks typing into a text field and an edit box. A tap attaches the field, and the static
 * typeText and typeBackspace then act on the attached one. The recorded events show which calls
 * count as editing.
 */
#include <vector>

#include "UiFixture.h"
#include "engine/ui/EditBox.h"
#include "engine/ui/TextField.h"

using namespace eng;

TEST_F(UiFixture, TextFieldCountsCharactersAndMasksPasswords) {
    auto f = TextField::create("输入手机号", "", 24);
    f->setContentSize({200, 40});
    f->setPosition(300, 300);
    scene->addChild(f);
    f->setMaxLengthEnabled(true);
    // The limit counts characters, not bytes: "中文" uses two of the four although it takes six
    // bytes in UTF-8.
    f->setMaxLength(4);
    std::vector<TextField::EventType> events;
    f->addTextFieldEventListener([&](TextField*, TextField::EventType e) { events.push_back(e); });

    EXPECT_EQ(f->getDisplayedText(), "输入手机号");  // placeholder while empty
    EXPECT_FALSE(TextField::typeText("x"));          // nothing attached yet
    tap({300, 300});
    ASSERT_TRUE(f->isAttached());
    EXPECT_TRUE(TextField::typeText("中文"));
    EXPECT_TRUE(TextField::typeText("abc"));  // only "ab" fits
    EXPECT_EQ(f->getString(), "中文ab");
    EXPECT_FALSE(TextField::typeText("z"));  // full: no change, no event
    EXPECT_TRUE(TextField::typeBackspace());
    EXPECT_EQ(f->getString(), "中文a");
    // Text set from code is cut to the limit as well but adds no event, as the list below shows.
    f->setString("123456");
    EXPECT_EQ(f->getString(), "1234");

    f->setPasswordEnabled(true);
    EXPECT_EQ(f->getDisplayedText(), "****");
    EXPECT_EQ(f->getString(), "1234");

    f->detachWithIME();
    using E = TextField::EventType;
    EXPECT_EQ(events, (std::vector<E>{E::ATTACH_WITH_IME, E::INSERT_TEXT, E::INSERT_TEXT, E::DELETE_BACKWARD,
                                      E::DETACH_WITH_IME}));
}

TEST_F(UiFixture, EditBoxNumericModeKeepsDigitsAndReportsEditing) {
    auto e = EditBox::create({200, 40}, "common/big/img_input_bg.png");
    e->setPosition(300, 300);
    scene->addChild(e);
    e->setInputMode(EditBox::InputMode::PHONE_NUMBER);
    std::vector<EditBox::EditBoxEvent> events;
    e->setEditBoxEventListener([&](EditBox*, EditBox::EditBoxEvent ev) { events.push_back(ev); });
    tap({300, 300});
    TextField::typeText("+86 138-0013");
    // The leading plus stays while the space and the dash are dropped; the whole call counts as
    // one CHANGED.
    EXPECT_EQ(e->getText(), "+861380013");
    e->sendReturn();
    using V = EditBox::EditBoxEvent;
    EXPECT_EQ(events, (std::vector<V>{V::BEGAN, V::CHANGED, V::RETURN, V::ENDED}));
    EXPECT_FALSE(e->isAttached());
}
