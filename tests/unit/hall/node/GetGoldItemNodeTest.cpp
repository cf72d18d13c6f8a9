// One way to get gold: its stars, title, description and count.
#include "client/hall/node/GetGoldItemNode.h"

#include "engine/scene/RichText.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "tests/unit/hall/layer/RewardsFixture.h"

// Plain helper functions are checked first with bare values, without a scene. The fixture then
// builds a node from a JSON-like record, puts it in the scene and reads its widgets back by path,
// so the record is compared with what is shown. The shared node member is set by build and read by
// child, so build has to run before child. The second record changes the button and the count, and
// the tap goes through the callback set on the node.
TEST(GetGoldStars, AChineseNumeralFrom1To5) {
    const std::pair<eng::Value, const char*> cases[] = {{1, "一"},   {3, "三"}, {5, "五"},
                                                        {"4", "四"}, {6, "6"},  {0, "0"}};
    for (const auto& [level, text] : cases) EXPECT_EQ(getgold::starsText(level), text) << level.dump();
    EXPECT_EQ(getgold::titleText({{"title", "在线奖励"}, {"level", 4}}), "在线奖励——四星推荐");
}

namespace {

class GetGoldItem : public rewardstest::Fixture {
protected:
    GetGoldItemNode* build(const eng::Value& record) {
        // Each build replaces the held node, so child() looks into the latest row. The earlier row
        // is not taken out of the scene here.
        node = ViewBase::create<GetGoldItemNode>(nullptr, "", record).view;
        scene->addChild(node);
        return node.get();
    }
    eng::Node* child(const char* name) const { return node->getResourceNode()->findByPath(name); }
    std::shared_ptr<GetGoldItemNode> node;
};

}  // namespace

TEST_F(GetGoldItem, TheRecordFillsTheRow) {
    build({{"icon", "img_icon_online_prize.png"},
           {"level", 4},
           {"title", "在线奖励"},
           {"des", "<font face='font/ccyt.TTF' color='#a06845' size='20'>在线</font>"}});
    EXPECT_EQ(dynamic_cast<eng::ImageView*>(child("img_icon"))->getImage().path,
              "hall/image/getGold/img_icon_online_prize.png");
    EXPECT_EQ(dynamic_cast<eng::Text*>(child("txt_title"))->getString(), "在线奖励——四星推荐");
    std::string stars;
    // Turns the five star pictures into one string: the lit picture gives '*', another picture
    // gives '.'. Level 4 therefore reads "****.".
    for (int i = 1; i <= 5; ++i)
        stars +=
            dynamic_cast<eng::ImageView*>(child(("node_level/img_" + std::to_string(i)).c_str()))->getImage().path ==
                    getgold::LEVEL_ON
                ? '*'
                : '.';
    EXPECT_EQ(stars, "****.");
    auto* rich = dynamic_cast<eng::RichText*>(child("richtext_des")->getChildByName("PRIVATE_RICHTEXT_NODE"));
    ASSERT_NE(rich, nullptr);
    EXPECT_EQ(rich->getPlainText(), "在线");
    // The text must keep the size of its holder richtext_des, which the next check compares,
    // instead of shrinking to fit its content.
    EXPECT_FALSE(rich->isIgnoreContentAdaptWithSize());
    EXPECT_EQ(rich->getContentSize(), child("richtext_des")->getContentSize());
    EXPECT_TRUE(child("btn_get")->isVisible());
    EXPECT_EQ(dynamic_cast<eng::Text*>(child("txt_count"))->getString(), "");

    int called = 0;
    node->setCallback([&] { ++called; });
    tap(child("btn_get"));
    EXPECT_EQ(called, 1);

    // ignore_btn hides the button and text fills the count, which stayed empty for the first
    // record because it had no text field.
    build({{"icon", "img_icon_jjj.png"}, {"level", 4}, {"title", "救济金"}, {"ignore_btn", true}, {"text", "(1/3)"}});
    EXPECT_FALSE(child("btn_get")->isVisible());
    EXPECT_EQ(dynamic_cast<eng::Text*>(child("txt_count"))->getString(), "(1/3)");
}
