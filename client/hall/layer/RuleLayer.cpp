/*
 * Builds a column of game tabs from a fixed list of ids and shows the chosen game's rules as one
 * tall image in a scrolling list. A radio control joins the tabs and reports the chosen box to
 * onNextGame, where the box's place in _s.cb leads back to the game id. Tabs count from 1, gameCfg
 * and _s.cb from 0, and all of them must keep the same order. Each change of image drops the
 * previous texture from the cache, and leaving the scene drops the last.
 */
#include "client/hall/layer/RuleLayer.h"

#include "client/app/manager/UiManager.h"
#include "client/app/models/gameConfig.h"
#include "client/common/control/RadioButtonCtrl.h"
#include "client/hall/node/RuleGameItemNode.h"
#include "client/packages/mvc/RegisterView.h"
#include "client/rcs/ValueReader.h"
#include "engine/cache/TextureCache.h"
#include "engine/core/Log.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/ListView.h"

HALL_REGISTER_VIEW(RuleLayer);

namespace rule {

const std::vector<int>& gameCfg() {
    namespace id = gameConfig::gameId;
    // A game added here also needs an image under the name that ruleImage builds, or its tab opens
    // an empty page.
    static const std::vector<int> games = {id::TLY,         id::GAMJ,       id::FIGHT_THE_LANDLORD,
                                           id::XUE_ZHAN_MJ, id::YAO_DI_REN, id::PDK,
                                           id::RC_MAJIANG,  id::YYMJ,       id::YYHZ,
                                           id::DDH,         id::GZ,         id::FIGHT14,
                                           id::PSDSSC};
    return games;
}

int firstTab(const eng::Value& param) {
    auto wanted = values::asNumber(param);
    const auto& games = gameCfg();
    // A parameter that is not a number ends the loop before it starts and gives tab 1. Comparing
    // as double means that 3.5 matches no game instead of being cut to 3. The third id in the list
    // gives 3.
    for (std::size_t i = 0; wanted && i < games.size(); ++i)
        if (double(games[i]) == *wanted) return int(i) + 1;
    return 1;
}

std::string ruleImage(int gameId) { return "hall/big/rule/img_rule_" + std::to_string(gameId) + ".png"; }

}  // namespace rule

void RuleLayer::initUi(const eng::Value& info) {
    _releaseTable = {{"image", "common/big/img_window_bg_t1.png", "", ""},
                     {"plist", "hall/plist/rule.png", "hall/plist/rule.plist", ""}};
    _n.list_game = bind<eng::ListView>(_panel_content, "list_game");
    _n.list_rule = bind<eng::ListView>(_panel_content, "list_rule");
    _n.layout = bind(_n.list_rule, "layout");
    _n.img = bind<eng::Sprite>(_n.layout, "img");

    eng::Value ids = eng::Value::array();
    for (int id : rule::gameCfg()) ids.push_back(id);
    std::vector<std::shared_ptr<eng::Node>> items;
    if (_n.list_game) {
        items = UiManager::Instance().FillListData(
            std::static_pointer_cast<eng::ListView>(_n.list_game->shared_from_this()), rule::ITEM_MODULE,
            rule::TAB_WIDTH, rule::TAB_HEIGHT, ids);
    }
    for (const auto& item : items) {
        auto* tab = dynamic_cast<RuleGameItemNode*>(item.get());
        // An item of another type still takes a slot, as null, so that positions here stay in step
        // with gameCfg.
        _s.cb.push_back(tab ? tab->checkBox() : nullptr);
    }

    RadioButtonCtrl::Config config;
    config.btnTable = RadioButtonCtrl::numbered(_s.cb);
    auto self = std::static_pointer_cast<RuleLayer>(shared_from_this());
    // The control gets a weak reference because the layer owns the control. A shared one would
    // make a cycle that keeps both alive.
    config.instance = std::weak_ptr<void>(self);
    config.nextFunction = bindCtrlHook(self, &RuleLayer::onNextGame);
    _c.tabs = RadioButtonCtrl::onCreate(std::move(config));
    _c.tabs->onEnter();
    _c.tabs->selectBtn(rule::firstTab(info));
}

void RuleLayer::onNextGame(eng::Widget* box, int) {
    std::optional<int> position;
    for (std::size_t i = 0; i < _s.cb.size(); ++i)
        if (_s.cb[i] && _s.cb[i] == box) position = int(i) + 1;
    // Choosing the shown tab again changes nothing, so the reader keeps the scroll position. A box
    // that is not among the tabs is ignored too.
    if (!position || position == _s.last_idx) return;
    showRuleImage(rule::gameCfg()[std::size_t(*position - 1)]);
    _s.last_idx = position;
}

void RuleLayer::showRuleImage(int gameId) {
    auto& cache = eng::TextureCache::instance();
    const std::string file = rule::ruleImage(gameId);
    auto texture = cache.addImage(file);
    const float width = _n.list_rule ? _n.list_rule->getContentSize().width : 0;
    float height = 0;
    if (_n.img) {
        _n.img->setVisible(texture != nullptr);
        if (texture) {
            const eng::Size size = texture->getContentSize();
            _n.img->setTexture(texture);
            // The rectangle is reset to the full size of the new image, since the heights differ
            // from game to game.
            _n.img->setTextureRect({0, 0, size.width, size.height});
            height = size.height;
        }
    }
    // A missing image leaves an empty page: the list is sized by nothing.
    if (!texture) eng::log::warn("RuleLayer: no rule image " + file);
    // The page takes the list's width and the image's height. A list 800 wide with an image 3000
    // high gives a page of 800 by 3000 and puts the image at (400, 1500).
    if (_n.layout) _n.layout->setContentSize({width, height});
    if (_n.img) _n.img->setPosition(width / 2, height / 2);
    if (_n.list_rule) {
        _n.list_rule->doLayout();
        _n.list_rule->setInnerContainerSize({width, height});
        _n.list_rule->jumpToTop();
    }
    // The old texture goes only after the new one is in place, and not when both are the same
    // file, which would drop the one on screen. It also goes when the new image is missing.
    if (!_s.shownImage.empty() && _s.shownImage != file) cache.removeTextureForKey(_s.shownImage);
    _s.shownImage = texture ? file : std::string();
}

void RuleLayer::onExit() {
    AlertBaseLayer::onExit();
    if (!_s.shownImage.empty()) eng::TextureCache::instance().removeTextureForKey(_s.shownImage);
    _s.shownImage.clear();
}
