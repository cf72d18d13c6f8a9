/*
 * Runs a window of two panels: a list with fetched rows and a search by id, and a form that slides
 * in to send a written reason about one player. The list rows and the search result both hand
 * their player to reportInfoInitData, which keeps it in report_data until the form is sent.
 * Opening and closing go through moveLayer, where _action_running lets one slide run at a time. A
 * successful report slides the form away and asks for the list again once the slide has ended. The
 * helpers in the report namespace turn replies and typed text into ids, addresses and toasts
 * without touching a node.
 */
#include "client/hall/layer/ReportLayer.h"

#include <algorithm>

#include "client/app/manager/UiManager.h"
#include "client/app/manager/UiManagerLogic.h"
#include "client/base/WeakCall.h"
#include "client/hall/HallHttp.h"
#include "client/hall/HallInput.h"
#include "client/hall/HallUi.h"
#include "client/packages/mvc/RegisterView.h"
#include "client/rcs/DataUtils.h"
#include "client/rcs/Utils.h"
#include "client/rcs/ValueReader.h"
#include "engine/action/CallFunc.h"
#include "engine/action/MoveBy.h"
#include "engine/action/MoveTo.h"
#include "engine/action/ScaleTo.h"
#include "engine/action/Sequence.h"
#include "engine/action/Spawn.h"
#include "engine/ui/Button.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextField.h"

HALL_REGISTER_VIEW(ReportLayer);

namespace report {

std::optional<std::int64_t> searchId(std::string_view text) {
    auto id = hallinput::digitsValue(text);
    // Text that does not parse and a number that is too large end in the same empty result, so the
    // caller needs one check. 999999 passes, 1000000 does not.
    if (!id || *id >= 1000000) return std::nullopt;
    return id;
}

std::string notFoundTip(std::int64_t id) { return "很抱歉\n未找到 ID: " + std::to_string(id) + " 的玩家"; }

eng::Value sortedRows(const eng::Value& rows) {
    eng::Value out = rows.is_array() ? rows : eng::Value::array();
    auto times = [](const eng::Value& r) { return values::asNumber(values::field(r, "times"), 0); };
    // The sort is stable, so rows with equal times keep the order of the reply. A row whose times
    // cannot be read sorts as 0. Times of 5, 2, 5 become 2, 5, 5 with the two fives in their old
    // order.
    std::stable_sort(out.begin(), out.end(),
                     [&](const eng::Value& a, const eng::Value& b) { return times(a) < times(b); });
    return out;
}

Item itemOf(const eng::Value& row) {
    using values::asText;
    using values::field;
    // The braces fill Item in the order of its fields. All four are strings, so reordering the
    // struct would swap the texts without a compile error.
    return {asText(field(row, "headUrl"), ""), Utils::dataUtils::utf8subEx(asText(field(row, "nick"), ""), 1, 6),
            "ID:" + asText(field(row, "id"), ""), "曝光度:" + asText(field(row, "times"), "")};
}

std::optional<std::string> reportUrl(const eng::Value& reportedId, std::string_view reason) {
    auto format = hallhttp::endpoint("url_reportPlayer");
    if (!format) return std::nullopt;
    // The values go in by position: reported id, own uid, reason. The reason is free text, and
    // encoding keeps a character such as & or a space from breaking the address.
    return hallhttp::fillPlaces(*format, {uimanager::urlEncode(values::asText(reportedId, "")), hallhttp::ownUid(),
                                          uimanager::urlEncode(reason)});
}

std::string refusalToast(std::string_view body, std::string_view fallback) {
    auto reply = hallhttp::decodeReply(body);
    auto msg = reply ? hallhttp::msgOf(*reply) : std::nullopt;
    // The fallback covers two cases alike: a body that does not decode, and a decoded one without
    // a msg.
    return msg ? *msg : std::string(fallback);
}

std::optional<std::string> failureToast(std::string_view body) {
    auto reply = hallhttp::decodeReply(body);
    return reply ? hallhttp::msgOf(*reply) : std::nullopt;
}

}  // namespace report

namespace {

// A failed request shows the msg of a JSON body, else nothing.
void toastFailure(const eng::HttpResponse& r) {
    if (auto msg = report::failureToast(r.body)) UiManager::Instance().showMsgTips(*msg);
}

void setMark(eng::Node* entry, bool shown) {
    // A null entry and an entry without the mark image are both passed over, so callers need not
    // test the nodes they looked up.
    if (eng::Node* mark = entry ? entry->getChildByName("Image_selected") : nullptr) mark->setVisible(shown);
}

}  // namespace

void ReportLayer::initUi(const eng::Value&) {
    _releaseTable.push_back({"plist", "hall/plist/report.png", "hall/plist/report.plist", ""});
    eng::Node* root = getResourceNode();
    // The panels are bound first because the two register methods look up their children inside
    // them.
    _n.panel_report_list = bind(root, "panel_report_list");
    _n.panel_report_info = bind(root, "panel_report_info");
    if (_n.panel_report_info) _n.panel_report_info->setVisible(false);
    reportListRegister();
    reportInfoRegister();
    // This node is bound in reportListRegister, so it can be hidden only after that call. It stays
    // hidden until a search finds a player.
    if (_n.node_selected_player) _n.node_selected_player->setVisible(false);
    reportListRequestList();
}

void ReportLayer::reportListRegister() {
    eng::Node* panel = _n.panel_report_list;
    _n.textfield_id = bind<eng::TextField>(panel, "textfield_id");
    _n.txt_id = bind<eng::Text>(panel, "txt_id");
    _n.node_selected_player = bind(panel, "node_selected_player");
    _n.txt_tips = bind<eng::Text>(panel, "txt_tips");
    _n.listview_player = bind<eng::ListView>(panel, "listview_player");
    hallui::bindMirror(_n.textfield_id, _n.txt_id, {report::ID_COLOR, {}, {}});
    addBtnEvt(bind(panel, "btn_close"), weakCall(this, [](ReportLayer& self) { self.removeFromParent(); }));
    addBtnEvt(bind(panel, "btn_search_id"), weakCall(this, &ReportLayer::reportListRequestPlayerInfoById));
}

// Wires the form while it has no player yet: report_data stays empty until reportInfoInitData
// runs, and reportInfoReportPlayer returns at once as long as it is.
void ReportLayer::reportInfoRegister() {
    eng::Node* panel = _n.panel_report_info;
    _n.node_player_info = bind(panel, "node_player_info");
    _n.textfield_content = bind<eng::TextField>(panel, "textfield_content");
    _n.txt_content = bind<eng::Text>(panel, "txt_content");
    hallui::bindMirror(_n.textfield_content, _n.txt_content, {report::REASON_COLOR, {}, {}});
    addBtnEvt(bind(panel, "btn_report"), weakCall(this, &ReportLayer::reportInfoReportPlayer));
}

// Runs when the window opens and again after a successful report. Without an address it returns
// silently and leaves the rows as they are.
void ReportLayer::reportListRequestList() {
    auto url = hallhttp::endpoint("url_getReportList");
    if (!url) return;
    sendGetHttp(*url,
                weakCall(this,
                         [](ReportLayer& self, const std::string& body) {
                             auto reply = hallhttp::decodeReply(body);
                             // The reply is tested before codeOk reads it. A body that does not
                             // decode and a refused one share the branch below, where refusalToast
                             // picks the text.
                             if (reply && hallhttp::codeOk(*reply))
                                 self.reportListShowList(values::field(*reply, "data"));
                             else UiManager::Instance().showMsgTips(report::refusalToast(body, "请求数据失败"));
                         }),
                toastFailure);
}

void ReportLayer::reportListShowList(const eng::Value& rows) {
    // _rows holds raw pointers to entries that the list view keeps alive, so it is emptied before
    // those entries are removed. Otherwise selectPlayer could reach nodes that are gone.
    _rows.clear();
    if (!_n.listview_player) return;
    _n.listview_player->removeAllItems();
    _n.listview_player->setScrollBarEnabled(false);
    const eng::Value sorted = report::sortedRows(rows);
    for (std::size_t i = 0; i < sorted.size(); ++i) {
        const eng::Value row = sorted[i];
        auto made = Utils::utils::createListViewNode({report::ROW_W, report::ROW_H}, "hall/node/ReportPlayerListNode");
        if (!made.node) continue;
        made.node->setName("node_item");
        initItemInfo(made.node.get(), row);
        // The handler captures the row by value, because sorted ends with this method while the
        // tap comes later.
        hallui::bindListTap(made.node->getChildByName("btn_report"), report::TAP_SHIFT,
                            weakCall(this, [row, i](ReportLayer& self) {
                                self.reportInfoInitData(row);
                                self.selectPlayer(false, i);
                            }));
        _rows.push_back(made.node.get());
        _n.listview_player->pushBackCustomItem(made.widget);
    }
}

// Fills three kinds of entry: the list rows, the search result and the player shown on the form.
// Texts are looked up as optional, so a layout may lack one of them. The mark is switched off at
// the end, which means a caller that wants it on has to call selectPlayer afterwards.
void ReportLayer::initItemInfo(eng::Node* node, const eng::Value& row) {
    if (!node) return;
    const report::Item item = report::itemOf(row);
    hallui::showHead(node->getChildByName("sprite_head"), item.head);
    const std::pair<const char*, const std::string*> texts[] = {
        {"txt_name", &item.name}, {"txt_id", &item.id}, {"txt_times", &item.times}};
    for (const auto& [name, text] : texts)
        if (auto* t = bindOptional<eng::Text>(node, name)) t->setString(*text);
    setMark(node, false);
}

// Leaves at most one mark on. An empty rowIndex equals no row, so it clears the whole list just as
// clearAll does. With four rows, selectPlayer(false, 2) marks the third and clears the other three
// and the search result.
void ReportLayer::selectPlayer(bool top, std::optional<std::size_t> rowIndex, bool clearAll) {
    setMark(_n.node_selected_player, top);
    for (std::size_t i = 0; i < _rows.size(); ++i) setMark(_rows[i], !top && !clearAll && rowIndex == i);
}

void ReportLayer::reportListRequestPlayerInfoById() {
    const std::string text = _n.textfield_id ? _n.textfield_id->getString() : std::string();
    auto id = report::searchId(text);
    // The address is looked up here but tested after the id, so a badly typed id gets its toast
    // even when there is no address.
    auto url = hallhttp::endpoint("url_searchPlayerInfoById");
    if (!id) {
        UiManager::Instance().showMsgTips("请输入合法id");
        return;
    }
    if (!url) return;
    // The parsed number goes on the end of the address, not the typed text. The handler carries it
    // along so that a not-found tip names the id that was asked for, even if the field has changed
    // since.
    sendGetHttp(
        *url + std::to_string(*id),
        weakCall(this, [id = *id](ReportLayer& self, const std::string& body) { self.onSearchResult(id, body); }),
        toastFailure);
}

void ReportLayer::onSearchResult(std::int64_t id, const std::string& body) {
    auto reply = hallhttp::decodeReply(body);
    // A body that does not decode leaves code empty. That equals neither constant below, so it
    // ends in the last branch with the fallback toast.
    const auto code = reply ? values::asInteger(values::field(*reply, "code")) : std::nullopt;
    if (code == hallhttp::CODE_OK) {
        const eng::Value row = values::field(*reply, "data");
        initItemInfo(_n.node_selected_player, row);
        if (_n.txt_tips) _n.txt_tips->setVisible(false);
        eng::Node* btn = _n.node_selected_player ? _n.node_selected_player->getChildByName("btn_report") : nullptr;
        // The handler is set for each player found, since it holds that player's row by value.
        addBtnEvt(btn, weakCall(this, [row](ReportLayer& self) {
                      self.reportInfoInitData(row);
                      self.selectPlayer(true);
                  }));
        if (_n.node_selected_player) _n.node_selected_player->setVisible(true);
    } else if (code == report::CODE_NOT_FOUND) {
        if (_n.txt_tips) {
            _n.txt_tips->setString(report::notFoundTip(id));
            _n.txt_tips->setVisible(true);
        }
        // The tip and the entry exclude each other: a hit hides the tip, a miss hides the entry.
        // Any other code only toasts and leaves both as they were.
        if (_n.node_selected_player) _n.node_selected_player->setVisible(false);
    } else {
        UiManager::Instance().showMsgTips(report::refusalToast(body, "获取数据失败"));
    }
}

void ReportLayer::reportInfoInitData(const eng::Value& row) {
    // The form slides in only when it is hidden. If it is already open, picking another player
    // refills it in place.
    if (_n.panel_report_info && !_n.panel_report_info->isVisible()) moveLayer(1);
    report_data = row;
    initItemInfo(_n.node_player_info, row);
    if (_n.textfield_content) {
        _n.textfield_content->setString("");
        _n.textfield_content->setPlaceHolder(std::string(report::REASON_HINT));
        // The mirror is redrawn after the field is emptied, so that txt_content does not go on
        // showing the reason written for the previous player.
        if (_n.txt_content) hallui::showMirror(*_n.textfield_content, *_n.txt_content, {report::REASON_COLOR, {}, {}});
    }
}

void ReportLayer::reportInfoReportPlayer() {
    if (!report_data) return;
    const std::string reason = _n.textfield_content ? _n.textfield_content->getString() : std::string();
    // With MIN_REASON_CHARS at 6, a count of 5 is refused and 6 passes.
    if (hallinput::charCount(reason) < report::MIN_REASON_CHARS) {
        UiManager::Instance().showMsgTips("请输入详细的举报理由(5字以上)");
        return;
    }
    // The id comes from the stored row, not from the form's text, which carries the "ID:" prefix.
    auto url = report::reportUrl(values::field(*report_data, "id"), reason);
    if (!url) return;
    sendGetHttp(*url,
                weakCall(this,
                         [](ReportLayer& self, const std::string& body) {
                             auto reply = hallhttp::decodeReply(body);
                             if (!reply || !hallhttp::codeOk(*reply)) {
                                 UiManager::Instance().showMsgTips(report::refusalToast(body, "请求数据失败"));
                                 return;
                             }
                             // The list request is passed as the follow-up of the slide, so new
                             // rows are asked for only after the form is hidden and report_data is
                             // cleared.
                             self.moveLayer(2, weakCall(&self, &ReportLayer::reportListRequestList));
                             if (auto msg = hallhttp::msgOf(*reply)) UiManager::Instance().showMsgTips(*msg);
                         }),
                toastFailure);
}

void ReportLayer::moveLayer(int direction, std::function<void()> after) {
    // A call during a running slide is dropped, not queued, and its follow-up is dropped with it.
    if (_action_running || !_n.panel_report_list || !_n.panel_report_info) return;
    _action_running = true;
    eng::Node* form = _n.panel_report_info;
    auto done = eng::CallFunc::create(weakCall(this, [direction, after](ReportLayer& self) {
        // The form is hidden and its player forgotten at the end of the closing slide, so it stays
        // visible while it shrinks.
        if (direction == 2) {
            self._n.panel_report_info->setVisible(false);
            self.selectPlayer(false, std::nullopt, true);
            self.report_data.reset();
        }
        // The flag is released before the follow-up runs, so that the follow-up may start a slide
        // of its own.
        self._action_running = false;
        if (after) after();
    }));
    const float t = report::MOVE_TIME;
    if (direction == 1) {
        form->setScale(report::FORM_SMALL);
        form->setVisible(true);
        // The list moves to fixed positions, x -250 when open and 0 when closed, but the form
        // moves by a distance: 208 one way, then 208 back. The form returns to its starting place
        // only if openings and closings alternate and each runs to its end.
        _n.panel_report_list->runAction(eng::MoveTo::create(t, {report::LIST_OPEN_X, 0}));
        form->runAction(eng::Sequence::create(
            eng::Spawn::create(eng::MoveBy::create(t, {report::FORM_SHIFT, 0}), eng::ScaleTo::create(t, 1)), done));
    } else {
        _n.panel_report_list->runAction(eng::MoveTo::create(t, {0, 0}));
        form->runAction(eng::Sequence::create(eng::Spawn::create(eng::MoveBy::create(t, {-report::FORM_SHIFT, 0}),
                                                                 eng::ScaleTo::create(t, report::FORM_SMALL)),
                                              done));
    }
}
