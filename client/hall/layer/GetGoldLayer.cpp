/*
 * Builds a list of ways to earn gold from fixed texts plus a few counters from the server. The
 * reply comes either with the window's info or from a request started in initUi, and both paths
 * end in showWay. There, ways makes the rows, UiManager turns them into items, and each item whose
 * row has a command gets a callback that sends it. The request URL is also the key under which the
 * reply is found.
 */
#include "client/hall/layer/GetGoldLayer.h"

#include "client/app/manager/UiManager.h"
#include "client/base/WeakCall.h"
#include "client/cmd/CMD.h"
#include "client/hall/HallHttp.h"
#include "client/hall/node/GetGoldItemNode.h"
#include "client/packages/mvc/RegisterView.h"
#include "client/rcs/Utils.h"
#include "client/rcs/ValueReader.h"
#include "engine/ui/ListView.h"

HALL_REGISTER_VIEW(GetGoldLayer);

namespace getgold {
namespace {

// Opens the base style; markup adds the matching closing tag at its end, so this one must stay a
// single open element.
constexpr std::string_view BASE_OPEN = "<font face='font/ccyt.TTF' color='#a06845' size='20'>";
constexpr std::string_view HIGHLIGHT_OPEN = "<font color='#ff0000'><b>";
constexpr std::string_view HIGHLIGHT_CLOSE = "</b></font>";

// Markup special characters of a piece as entities (the pieces are our own texts and numbers,
// but the numbers come from the server).
std::string escaped(std::string_view text) {
    std::string out;
    // Goes character by character over the input, never over the output, so the ampersand of an
    // entity just written is not escaped a second time.
    for (char c : text) {
        switch (c) {
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '&': out += "&amp;"; break;
            case '\'': out += "&apos;"; break;
            case '"': out += "&quot;"; break;
            default: out += c;
        }
    }
    return out;
}

// Formats the server's counters for the texts, with "0" as the fallback.
std::string numberText(double n) { return values::asText(eng::Value(n), "0"); }

// The fields shared by all rows. The relief row adds ignore_btn and text to its record afterwards.
eng::Value record(const char* title, const char* icon, int level, std::string des) {
    return {{"title", title}, {"icon", icon}, {"level", level}, {"des", std::move(des)}};
}

}  // namespace

std::string markup(const std::vector<Piece>& pieces) {
    std::string out(BASE_OPEN);
    for (const auto& p : pieces) {
        // Escaping comes before the tags are put around the piece; the other way round, the tags
        // themselves would show up as text.
        std::string text = escaped(p.text);
        // Underline is applied first and therefore sits inside the highlight. A piece with both
        // flags is red, bold and underlined.
        if (p.underline) text = "<u>" + text + "</u>";
        if (p.highlight) out += std::string(HIGHLIGHT_OPEN) + text + std::string(HIGHLIGHT_CLOSE);
        else out += text;
    }
    return out + "</font>";
}

std::vector<Way> ways(const eng::Value& data) {
    namespace U = CMD::USER_DEFINE;
    // Only the relief row uses these counters, so the other six rows are the same whatever the
    // server replies.
    const double rewardNum = values::asNumber(values::field(data, "rewardNum"), 0);
    const double limitTimes = values::asNumber(values::field(data, "limitTimes"), 0);
    const double currentTimes = values::asNumber(values::field(data, "currentTimes"), 0);

    std::vector<Way> out;
    out.push_back(
        {record(
             "关注有礼", "img_icon_notice.png", 5,
             markup(
                 {{"关注Tessaly微信公众号，奖励"}, {"5888金豆", true}, {"——微信公众号："}, {"Osterfell", true, true}})),
         std::string(U::GET_GOLD_WAY_OPEN_ACTIVE), eng::Value{{"default_gonggao", 5}, {"default_page", 1}}});
    // Sends the same command as the row before it; default_gonggao, 4 here and 5 there, is what
    // tells the two apart.
    out.push_back({record("实名认证", "img_icon_smrz.png", 5, markup({{"完成实名认证，奖励"}, {"3888金豆", true}})),
                   std::string(U::GET_GOLD_WAY_OPEN_ACTIVE), eng::Value{{"default_gonggao", 4}, {"default_page", 1}}});
    out.push_back({record("分享奖励", "img_icon_share.png", 5,
                          markup({{"每日5次", true}, {"分享，总奖励"}, {"2100-3500金豆", true}})),
                   std::string(U::GET_GOLD_WAY_OPEN_SHARE),
                   {}});
    out.push_back({record("签到奖励", "img_icon_sign.png", 5,
                          markup({{"每日", true}, {"签到累计奖励，最多奖励"}, {"10088金豆", true}})),
                   std::string(U::GET_GOLD_WAY_OPEN_SIGN),
                   {}});
    out.push_back(
        {record("在线奖励", "img_icon_online_prize.png", 4,
                markup({{"每日中午", true}, {"和"}, {"下午", true}, {"领取在线奖励，总奖励"}, {"2576金豆", true}})),
         std::string(U::GET_GOLD_WAY_OPEN_ONLINE_PRIZE),
         {}});
    out.push_back({record("轮盘抽奖", "img_icon_turn.png", 4,
                          markup({{"每日", true}, {"免费轮盘抽奖，最多奖励"}, {"4888金豆", true}})),
                   std::string(U::GET_GOLD_WAY_OPEN_TURN),
                   {}});
    // The total is the reward of one payout times the daily limit: a rewardNum of 1000 and a
    // limitTimes of 3 announce 3000. The command stays empty, which is how showWay knows to attach
    // no callback.
    Way relief{record("救济金", "img_icon_jjj.png", 4,
                      markup({{"每日", true},
                              {"输完金豆后，可领取最多"},
                              {numberText(limitTimes) + "次", true},
                              {"救济金，总奖励"},
                              {numberText(rewardNum * limitTimes) + "金豆", true}})),
               {},
               {}};
    relief.record["ignore_btn"] = true;
    // Progress as used over allowed, so one payout taken out of three reads as 1 over 3.
    relief.record["text"] = "(" + numberText(currentTimes) + "/" + numberText(limitTimes) + ")";
    out.push_back(std::move(relief));
    return out;
}

std::optional<std::string> benefitsUrl() { return hallhttp::withUid("url_benefits", "playerId"); }

}  // namespace getgold

void GetGoldLayer::getWindowHttpData(UIBase* caller, const SendFn& send, std::function<void(const eng::Value&)> done) {
    auto url = getgold::benefitsUrl();
    // Without a URL no request goes out and done is not called, so a caller must not count on
    // getting an answer.
    if (url) hallhttp::prefetchAll({*url}, caller, send, hallhttp::noneFailed, std::move(done));
}

void GetGoldLayer::initUi(const eng::Value& info) {
    _releaseTable = {{"plist", "hall/plist/getGold.png", "hall/plist/getGold.plist", ""}};
    addBtnEvt(bind(_panel_content, "btn_close"), weakCall(this, &GetGoldLayer::onClickedClose));
    _n.list = bind<eng::ListView>(_panel_content, "list");

    const eng::Value& httpData = values::field(info, "httpData");
    // Data already fetched by the opener is shown at once; otherwise the window requests it itself
    // and the list stays unfilled until showWay runs.
    if (!httpData.is_null()) showWay(httpData);
    else getWindowHttpData(this, getSendFn(), weakCall(this, &GetGoldLayer::showWay));
}

void GetGoldLayer::showWay(const eng::Value& httpData) {
    // Static, so that the reference below has a lasting object to refer to when there is no URL.
    static const eng::Value none;
    auto url = getgold::benefitsUrl();
    // The data maps each URL to its reply, so the URL built here must equal the one used for the
    // request, player id included.
    const eng::Value& reply = url ? values::field(httpData, *url) : none;
    auto ways = getgold::ways(values::field(reply, "data"));
    eng::Value rows = eng::Value::array();
    // Rows keep the order of ways, which the callback loop below relies on.
    for (const auto& w : ways) rows.push_back(w.record);
    if (!_n.list) return;
    auto list = std::static_pointer_cast<eng::ListView>(_n.list->shared_from_this());
    auto items = UiManager::Instance().FillListData(list, getgold::ITEM_MODULE, getgold::CELL_WIDTH,
                                                    getgold::CELL_HEIGHT, rows);
    // Item i belongs to way i. The double bound covers a fill that returns fewer items than there
    // are rows.
    for (std::size_t i = 0; i < items.size() && i < ways.size(); ++i) {
        auto* item = dynamic_cast<GetGoldItemNode*>(items[i].get());
        // Skips an item of another type and the relief row, whose command is empty.
        if (!item || ways[i].cmd.empty()) continue;
        // Command and data are captured as copies because ways is local and gone by the time a
        // button is tapped.
        item->setCallback([cmd = ways[i].cmd, data = ways[i].data] { Utils::utils::sendCustomEvt(cmd, data); });
    }
}

void GetGoldLayer::onClickedClose() { close(); }
