// The rules window: the tab it starts on, one rule image in the cache at a time, and the list
// sized by the image.
#include "client/hall/layer/RuleLayer.h"

#include "client/app/models/gameConfig.h"
#include "client/hall/node/RuleGameItemNode.h"
#include "engine/cache/TextureCache.h"
#include "engine/core/Log.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/ListView.h"
#include "tests/unit/hall/layer/RewardsFixture.h"

namespace id = gameConfig::gameId;

// Tab numbers are positions in gameCfg() counted from 1, so its order decides what each tab shows:
// TLY is 1, YYMJ is 8 and PSDSSC, the last of thirteen, is 13.
TEST(RuleTabs, TheGameOfTheParameterOrTheFirstTab) {
    ASSERT_EQ(rule::gameCfg().size(), 13u);
    EXPECT_EQ(rule::gameCfg().front(), id::TLY);
    EXPECT_EQ(rule::gameCfg().back(), id::PSDSSC);
    // A game id is accepted as a number or as text. Null, an object, text that is no number and a
    // game without a rule page, such as ZJH, all fall back to tab 1.
    const std::pair<eng::Value, int> cases[] = {
        {nullptr, 1}, {id::TLY, 1}, {std::to_string(id::YYMJ), 8}, {id::YYMJ, 8}, {id::PSDSSC, 13},
        {id::ZJH, 1}, {"abc", 1},   {eng::Value::object(), 1}};
    for (const auto& [param, tab] : cases) EXPECT_EQ(rule::firstTab(param), tab) << param.dump();
    EXPECT_EQ(rule::ruleImage(id::YYMJ), "hall/big/rule/img_rule_8857.png");
    // The flag picks the frame ending in "_p"; the game id is part of the file name here and in
    // the image path above.
    EXPECT_EQ(rule::tabFrame(id::GZ, true), "hall/image/rule/btn_rule_8860_p.png");
}

namespace {

class Rules : public rewardstest::Fixture {
protected:
    // Collects the check boxes from the items nested in the list's cells, in display order. Tab n
    // is therefore at index n - 1.
    static std::vector<eng::CheckBox*> tabs(RuleLayer* layer) {
        std::vector<eng::CheckBox*> v;
        auto* list = dynamic_cast<eng::ListView*>(layer->_panel_content->getChildByName("list_game"));
        for (const auto& cell : list->getItems())
            for (const auto& c : cell->getChildren())
                if (auto* item = dynamic_cast<RuleGameItemNode*>(c.get())) v.push_back(item->checkBox());
        return v;
    }
    static eng::ListView* ruleList(RuleLayer* layer) {
        return dynamic_cast<eng::ListView*>(layer->_panel_content->getChildByName("list_rule"));
    }
    static eng::Sprite* image(RuleLayer* layer) {
        return dynamic_cast<eng::Sprite*>(ruleList(layer)->findByPath("layout/img"));
    }
    // The rule images in the texture cache.
    static std::vector<std::string> cachedRules() {
        // Goes through the configured games and keeps those whose image is cached, so an image
        // left behind by an earlier tab would show up as an extra entry.
        std::vector<std::string> v;
        for (int game : rule::gameCfg())
            if (eng::TextureCache::instance().getTextureForKey(rule::ruleImage(game)))
                v.push_back(rule::ruleImage(game));
        return v;
    }
};

}  // namespace

TEST_F(Rules, FromTheHallTheFirstTabShowsItsWholeImage) {
    auto* layer = open<RuleLayer>("hall/layer/RuleLayer");
    ASSERT_NE(layer, nullptr);
    auto t = tabs(layer);
    ASSERT_EQ(t.size(), 13u);
    EXPECT_TRUE(t[0]->isSelected());
    // The check box lets touches through, so a drag that begins on a tab can still reach the list
    // around it.
    EXPECT_FALSE(t[0]->isSwallowTouches());
    EXPECT_EQ(layer->shownTab(), 1);
    EXPECT_EQ(cachedRules(), std::vector<std::string>{rule::ruleImage(id::TLY)});
    auto texture = eng::TextureCache::instance().getTextureForKey(rule::ruleImage(id::TLY));
    EXPECT_EQ(image(layer)->getTexture(), texture);
    EXPECT_EQ(image(layer)->getTextureRect().size, texture->getContentSize());
    // The scroll area takes the list's width and the image's height, which makes the whole image
    // reachable by vertical scrolling.
    EXPECT_EQ(ruleList(layer)->getInnerContainerSize(),
              (eng::Size{ruleList(layer)->getContentSize().width, texture->getContentSize().height}));
}

TEST_F(Rules, OpenedWithAGameIdTextItStartsOnThatTab) {
    auto* layer = open<RuleLayer>("hall/layer/RuleLayer", std::to_string(id::YYMJ));
    EXPECT_EQ(layer->shownTab(), 8);
    // Tab 8 is index 7 here, and the first tab must not stay selected beside it.
    EXPECT_TRUE(tabs(layer)[7]->isSelected());
    EXPECT_FALSE(tabs(layer)[0]->isSelected());
    EXPECT_EQ(cachedRules(), std::vector<std::string>{rule::ruleImage(id::YYMJ)});
}

// Changing tabs must release the old image as well as load the new one, and closing must release
// the last. A tap on the shown tab leaves both selection and cache as they were.
TEST_F(Rules, AnotherTabSwapsTheOneCachedImageAndTheShownTabDoesNothing) {
    auto* layer = open<RuleLayer>("hall/layer/RuleLayer");
    step(0.5);
    auto t = tabs(layer);
    tap(t[0]);
    EXPECT_TRUE(t[0]->isSelected());
    EXPECT_EQ(layer->shownTab(), 1);
    EXPECT_EQ(cachedRules(), std::vector<std::string>{rule::ruleImage(id::TLY)});
    tap(t[1]);
    EXPECT_EQ(layer->shownTab(), 2);
    EXPECT_FALSE(t[0]->isSelected());
    EXPECT_EQ(cachedRules(), std::vector<std::string>{rule::ruleImage(id::GAMJ)});
    auto texture = eng::TextureCache::instance().getTextureForKey(rule::ruleImage(id::GAMJ));
    // The scroll height has to follow the new image, or a longer page would be cut off and a
    // shorter one would scroll into nothing.
    EXPECT_FLOAT_EQ(ruleList(layer)->getInnerContainerSize().height, texture->getContentSize().height);
    layer->close();
    step(0.1);
    EXPECT_TRUE(cachedRules().empty());
}

TEST_F(Rules, AMissingRuleImageShowsAnEmptyPageAndSaysSo) {
    std::vector<std::string> lines;
    // The sink writes into a local vector, so it has to be removed before the test ends. Lines are
    // copied because they arrive as views.
    eng::log::setSink([&](eng::log::Level, std::string_view l) { lines.emplace_back(l); });
    auto* layer = open<RuleLayer>("hall/layer/RuleLayer");
    step(0.5);
    const std::string missing = rule::ruleImage(id::GAMJ);
    // From here on the package is out of reach: the next game's image is missing.
    eng::FileUtils::instance().setSearchPaths({tmp + "/writable/"});
    tap(tabs(layer)[1]);
    eng::log::setSink(nullptr);
    // Search paths are shared by the process and are restored before the checks, so later tests
    // find the package again.
    eng::FileUtils::instance().resetSearchPaths();
    EXPECT_EQ(layer->shownTab(), 2);
    EXPECT_FALSE(image(layer)->isVisible());
    // Without an image the scroll area shrinks to the list's own size, leaving nothing to scroll.
    EXPECT_EQ(ruleList(layer)->getInnerContainerSize(), ruleList(layer)->getContentSize());
    EXPECT_TRUE(cachedRules().empty());  // the first image went, none came
    EXPECT_NE(std::find(lines.begin(), lines.end(), "RuleLayer: no rule image " + missing), lines.end());
}
