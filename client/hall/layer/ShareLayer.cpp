/*
 * Runs the hall's share window. Its data is a map of replies keyed by request URL, taken from the
 * window parameter or fetched, and both ways end in update. A button press first asks the server
 * for the share text and code, then share hands the link to the native shell. A later success
 * event leads to the reward request, which shows the reward and fetches the counters again.
 * _strShare and _lastShareScene carry state between these steps.
 */
#include "client/hall/layer/ShareLayer.h"

#include "client/app/manager/UiManager.h"
#include "client/app/models/UtilsCall.h"
#include "client/app/models/gameConfig.h"
#include "client/base/WeakCall.h"
#include "client/cmd/CMD.h"
#include "client/hall/HallHttp.h"
#include "client/hall/HallSocket.h"
#include "client/packages/mvc/RegisterView.h"
#include "client/rcs/ValueReader.h"
#include "engine/ui/Button.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Text.h"

namespace {
using HallShareLayer = hall::ShareLayer;
}
HALL_REGISTER_VIEW(HallShareLayer);

namespace hallshare {

namespace {
// A key missing from the share table gives an empty string, and looking it up adds nothing to the
// table.
std::string shareTable(const char* key) {
    const auto& table = gameConfig::gameConfig().share;
    auto it = table.find(key);
    return it != table.end() ? it->second : std::string();
}
}  // namespace

// These strings are both the addresses requested and the keys of the replies, so update must
// rebuild exactly the same ones.
std::vector<std::string> dataUrls() {
    auto count = hallhttp::withUid("url_getShareNumInfo", "playerId");
    auto logs = hallhttp::withUid("url_getShareLogs", "playerId");
    // One missing address drops both, so callers have a single case to test.
    if (!count || !logs) return {};
    return {*count, *logs};
}

// A shareCount of 2 and a limitCount of 5 end the text in "2/5"; a missing field leaves its side
// of the slash empty.
std::string countText(const eng::Value& countReply) {
    using values::asText;
    using values::field;
    return "可领取奖励次数 " + asText(field(countReply, "shareCount"), "") + "/" +
           asText(field(countReply, "limitCount"), "");
}

ShareCall shareCall(const eng::Value& param, int scene, const eng::Value& code, const std::string& shareText) {
    using values::field;
    ShareCall call;
    const std::int64_t kind = values::asInteger(field(param, "type"), 1);
    std::string link = values::asText(field(param, "path"), "");
    // A path in the window parameter wins. Otherwise a code of 0, or one without text, gives the
    // plain shareUrl, while code 7 for player 42 gives shareUrlCode + "?playerid=7,42".
    if (link.empty()) {
        auto c = values::asText(code);
        if (values::asNumber(code) == 0.0 || !c) link = shareTable("shareUrl");
        else link = shareTable("shareUrlCode") + "?playerid=" + *c + "," + hallhttp::ownUid();
    }
    call.path = link;
    call.scene = scene;
    // Types other than 1 and 2 share a picture: path and scene are already set, and title and
    // description stay empty.
    if (kind != 1 && kind != 2) {
        call.kind = ShareCall::Kind::Picture;
        return call;
    }
    // For a friend the share text takes the title's place and the description stays empty; the
    // kind remains the default WechatLink.
    if (scene == SCENE_FRIEND) {
        call.title = shareText;
    } else if (scene == SCENE_XIANLIAO) {
        call.kind = ShareCall::Kind::XianliaoLink;
        call.title = shareTable("gameName");
        call.description = shareText;
    } else {
        // Reached by each scene other than friend and Xianliao, so whatever number came in is sent
        // as the zone.
        call.title = shareTable("gameName");
        call.description = shareText;
        call.scene = SCENE_ZONE;
    }
    return call;
}

std::optional<eng::Value> rewardPopUp(const eng::Value& reply) {
    const auto& reward = values::field(reply, "reward");
    // A reply may carry no entry: then there is nothing to show.
    if (!reward.is_array() || reward.empty()) return std::nullopt;
    // Only the last entry is shown. After a gold entry of 5, a last entry of another type with num
    // 2 gives {type: 2, idx: 1, count: 2}.
    const auto& last = reward.back();
    const bool gold = values::asInteger(values::field(last, "rewardType")) == gameConfig::propsId::GOLD;
    return eng::Value{{"type", gold ? 1 : 2}, {"idx", 1}, {"count", values::field(last, "num")}};
}

}  // namespace hallshare

namespace hall {

void ShareLayer::getWindowHttpData(UIBase* caller, const SendFn& send,
                                   std::function<void(const eng::Value& data)> done) {
    auto urls = hallshare::dataUrls();
    // Without addresses nothing is sent and done is not called.
    if (!urls.empty()) hallhttp::prefetchAll(urls, caller, send, hallhttp::noneFailed, std::move(done));
}

void ShareLayer::initUi(const eng::Value& info) {
    // Appended rather than assigned, so entries already in the table are kept.
    _releaseTable.push_back({"image", "common/big/img_window_bg_t2.png", "", ""});
    _releaseTable.push_back({"plist", "hall/plist/share.png", "hall/plist/share.plist", ""});
    eng::Node* panel = _panel_content;
    _n.txt_info = bind<eng::Text>(panel, "txt_info");
    _n.list = bind<eng::ListView>(panel, "list");
    _n.spr_no_record = bind(panel, "spr_no_record");
    const std::pair<const char*, int> buttons[] = {{"btn_friend", hallshare::SCENE_FRIEND},
                                                   {"btn_zone", hallshare::SCENE_ZONE},
                                                   {"btn_xianliao", hallshare::SCENE_XIANLIAO}};
    // The scene is copied into each callback, because a press comes long after the loop and its
    // array have gone.
    for (const auto& [name, scene] : buttons)
        addBtnEvt(bind<eng::Button>(panel, name),
                  weakCall(this, [scene = scene](ShareLayer& self) { self.getShreInfo(scene); }));

    // An opener that has already fetched the replies passes them here, which saves a second round
    // of requests.
    const auto& httpData = values::field(info, "httpData");
    if (httpData.is_object()) update(httpData);
    else fetch();
}

void ShareLayer::fetch() { getWindowHttpData(this, UIBase::getSendFn(), weakCall(this, &ShareLayer::update)); }

void ShareLayer::doEnter() { addCustomEvent(); }

void ShareLayer::onCoustomEvt(const Command& cmd, const EventData&) {
    // Only WeChat's report counts; a share to the zone earns nothing.
    if (cmd == CMD::SYSTEM::WCHAT_OTHER_SUCCESS && _lastShareScene != hallshare::SCENE_ZONE) reqShareSuc();
}

void ShareLayer::update(const eng::Value& httpData) {
    auto urls = hallshare::dataUrls();
    // Without both addresses there are no keys to look the replies up by.
    if (urls.size() != 2) return;
    const eng::Value& count = values::field(httpData, urls[0]);
    // The log rows sit one level deeper than the counter fields, under `data`.
    const eng::Value& logs = values::field(values::field(httpData, urls[1]), "data");
    if (_n.txt_info) _n.txt_info->setString(hallshare::countText(count));
    // A reply without a log array counts as an empty log, which also brings up the no-record
    // sprite.
    const eng::Value rows = logs.is_array() ? logs : eng::Value::array();
    if (_n.list) {
        // The filler takes a shared pointer while _n.list is a raw one, so ownership is taken from
        // the node itself and cast back to its list type.
        UiManager::Instance().FillListData(std::static_pointer_cast<eng::ListView>(_n.list->shared_from_this()),
                                           "hall.node.ShareItemNode", 610, 40, rows);
    }
    if (_n.spr_no_record) _n.spr_no_record->setVisible(rows.empty());
}

// First half of a share: the link and text depend on the server's reply, so share runs only from
// the callback.
void ShareLayer::getShreInfo(int scene) {
    auto url = hallhttp::endpoint("url_getShareInfo");
    if (!url) return;
    sendGetHttp(*url + "?type=1&playerId=" + hallhttp::ownUid(),
                weakCall(this, [scene](ShareLayer& self, const std::string& body) {
                    auto reply = hallhttp::decodeReply(body);
                    if (!reply) return;  // as a failed request: the player can share again
                    // Must be stored before share runs, since share reads the text from this
                    // member.
                    self._strShare = values::asText(values::field(*reply, "content"), "");
                    self.share(scene, values::field(*reply, "code"));
                }));
}

void ShareLayer::share(int scene, const eng::Value& code) {
    // The success event is handled without reading its data, so the scene has to be remembered
    // here for onCoustomEvt to test.
    _lastShareScene = scene;
    const auto call = hallshare::shareCall(_info, scene, code, _strShare);
    auto& native = UtilsCall::Instance();
    switch (call.kind) {
        case hallshare::ShareCall::Kind::WechatLink:
            native.shearLink(call.path, call.title, call.description, call.scene);
            break;
        case hallshare::ShareCall::Kind::XianliaoLink:
            native.xchatShearLink(call.path, call.title, call.description, "1", "1");
            break;
        case hallshare::ShareCall::Kind::Picture: native.shareScene(call.path, "", "", call.scene); break;
    }
}

void ShareLayer::reqShareSuc() {
    auto url = hallhttp::withUid("url_reqShareSuc", "playerid");
    if (!url) return;
    sendGetHttp(*url + "&type=" + std::to_string(hallshare::SHARE_REWARD_TYPE),
                weakCall(this, [](ShareLayer& self, const std::string& body) {
                    auto reply = hallhttp::decodeReply(body);
                    // An unreadable or refused reply ends here silently, with no pop-up and no
                    // refresh.
                    if (!reply || !hallhttp::codeOk(*reply)) return;
                    auto& ui = UiManager::Instance();
                    // A reply without a reward entry skips only the pop-up; balances and counters
                    // are still refreshed.
                    if (auto popUp = hallshare::rewardPopUp(*reply))
                        ui.openWindow("common.layer.GetThingsLayer", *popUp);
                    // The new balances come back with the account reply to the hall.
                    HallSocket::Instance().getUserInfo();
                    self.fetch();
                }));
}

}  // namespace hall
