/*
 * Builds the client's tables of web addresses, game resources and fixed lookups, and keeps one
 * shared copy of them. Building fills the defaults, lays the configured overrides over the address
 * tables, then gives room types 2 and 3 the entries of type 1. Addresses are stored with
 * placeholders for their hosts, so formatDomainName, formatStrIp and pointAtHallServer have to run
 * before the addresses they cover can be requested. gameConfig() builds the shared copy on first
 * use. reloadGameConfig() puts a new object in its place, which ends the life of references taken
 * earlier.
 */
#include "client/app/models/gameConfig.h"

#include <utility>

#include "client/config.h"
#include "engine/core/Log.h"

namespace gameConfig {
namespace {

// The quick-chat phrases of the card tables (read by the packs).
const char* const kChat[51] = {
    "快点嘛，等得花儿都谢了",
    "搞快点，莫磨蹭了",
    "你是在打牌还是在绣花哦",
    "网络好卡哦，等一哈哈",
    "不好意思，刚接了个电话",
    "这把牌烂得没法打",
    "今天手气背得很",
    "看我这把牌，安逸惨了",
    "这把稳了，你们小心点",
    "莫慌，好戏在后头",
    "各位大哥手下留情嘛",
    "你这个牌打得精哦",
    "又是你赢，请客请客",
    "再来一把，不信赢不到你",
    "打得好，给你点个赞",
    "哎呀，放炮了",
    "这张牌你都敢打",
    "快点出牌嘛，等你半天了",
    "网络又掉了，莫怪我",
    "我去接个电话，马上回来",
    "牌太烂了，想哭",
    "手气来了挡都挡不住",
    "今天运气好得很",
    "你们两个是不是一伙的哦",
    "莫看我，我没得好牌",
    "跟到我走，有肉吃",
    "这把我要胡大的",
    "输惨了，今天回去吃泡面",
    "大家好，很高兴见到各位",
    "下次再约哦",
    "我先走了，明天再战",
    "你的牌打得太好了",
    "快点嘛，等得花儿都谢了",
    "莫吵莫吵，认真打牌",
    "这手牌，神仙都救不了",
    "哈哈，又是我的",
    "你又在等哪张牌哦",
    "手都摸软了，还不胡",
    "这把算你狠",
    "卡得我想砸手机",
    "刚才接电话去了，不好意思哈",
    "老板，打快点嘛",
    "你这是要上天哦",
    "不要走，决战到天亮",
    "今天的牌硬是没法打",
    "好牌来了，准备数钱",
    "你们慢慢打，我先胡了",
    "网络好卡哦，等一下嘛",
    "莫急莫急，让我想一下",
    "这把我认输",
    "谢谢老板送的分",
};

// Where the hall web server's endpoints live; the key names the endpoint.
constexpr const char* kApi = "/mirelan/i/appinterface/";

std::string at(std::string_view placeholder, std::string_view endpoint) {
    return "http://" + std::string(placeholder) + kApi + std::string(endpoint);
}

// Keys read before the first hall connection live in `url` itself (on the hall host found
// at start-up); the hall windows' keys follow the hall server of the current connection.
void fillAddresses(GameConfig& c) {
    // This table mixes two placeholders, DOMAIN_NAME for url_test and STR_IP for the rest, which
    // is why both format functions walk it.
    c.url = {
        {"url_test", at(DOMAIN_NAME, "test")},
        {"url_login", at(STR_IP, "user-login")},
        {"url_getPhoneCheckingCode", at(STR_IP, "getPhoneCheckingCode")},
        {"url_resetPassword", at(STR_IP, "resetPassword")},
        {"url_gameVersin", at(STR_IP, "gameVersin")},
        {"hall_getui_update_client_id", at(STR_IP, "getuiUpdateClientId")},
        {"url_getScrollImage", at(STR_IP, "getScrollImage")},
        {"url_receiveShareReward", at(STR_IP, "receiveShareReward")},
        {"url_zjl", at(STR_IP, "zjl")},
    };
    // Each key is also the source of its endpoint's path, so its spelling is part of the request:
    // "url_bindPone" asks for "bindPone". Respelling a key changes the address as well as the
    // lookup.
    const char* const hallKeys[] = {"url_getRoomInfo",
                                    "url_bindPone",
                                    "url_check_id_card",
                                    "url_getScrollMsg",
                                    "url_getUserInfo",
                                    "getRankTimeOpenStatus",
                                    "url_benefits",
                                    "url_getbenefits",
                                    "url_getFirstPayStatus",
                                    "url_getIntegralRankImg",
                                    "url_rankList",
                                    "url_checkBinding",
                                    "url_getPaywayInfo",
                                    "url_getShopList",
                                    "url_exchangeReward",
                                    "url_getOneRmbPurchaseRule",
                                    "url_getOneRmbPurchases",
                                    "url_getPersonalCenterData",
                                    "url_getReceiptInfo",
                                    "url_updateReceiptInfo",
                                    "url_getDrawInfos",
                                    "url_letsDraw",
                                    "url_checkOnlinePrize",
                                    "url_getOnlinePrize",
                                    "url_getSingInfo",
                                    "url_Sing",
                                    "url_getNoticeMsg",
                                    "url_getClubRank",
                                    "url_getPlayerRank",
                                    "url_bindingPhone",
                                    "url_bindingUser",
                                    "url_bindInviteCode",
                                    "url_changeBankPwd",
                                    "url_changeSign",
                                    "url_getPhoneCode",
                                    "url_getPlayerPhoneNumber",
                                    "url_become_dl",
                                    "url_getAgentWchat",
                                    "url_getExtensionInfo",
                                    "url_getFeedbackInfo",
                                    "url_getScrollImageData",
                                    "url_buyOneRmbPurchase",
                                    "url_getIntegralExchangeLotteryInfo",
                                    "url_getOneRmbPurchaseDetail",
                                    "url_binding_id_card",
                                    "url_getShareInfo",
                                    "url_getShareLogs",
                                    "url_getShareNumInfo",
                                    "url_reqShareSuc"};
    for (const char* k : hallKeys) {
        std::string_view key = k;
        // Drops the four characters of "url_", so "url_rankList" leads to "rankList". A key
        // without the prefix, "getRankTimeOpenStatus", is used whole.
        c.urlHall[k] = at(IP_AND_PORT, key.starts_with("url_") ? key.substr(4) : key);
    }
    // The caller appends the player id (and for two of them "&messageId=" and the id).
    c.urlHall["url_getMailList"] = at(IP_AND_PORT, "getMailList?uid=");
    c.urlHall["url_deleteMailList"] = at(IP_AND_PORT, "deleteMailList?uid=");
    c.urlHall["url_getMailDetails"] = at(IP_AND_PORT, "getMailDetails?uid=");
    c.urlHall["url_getMailReward"] = at(IP_AND_PORT, "getMailReward?uid=");
    // Formats with text places: player id, phone, reason, name.
    c.urlHall["url_applyExtension"] = at(IP_AND_PORT, "applyExtension?uid=%s&phone=%s&reason=%s&name=%s");

    // Like urlHall, these are templates that pointAtHallServer copies into `url` with the address
    // filled in. The "%s" places survive that step for the caller to format.
    c.urlRemark = {
        {"url_getReportList", at(IP_AND_PORT, "getReportList")},
        {"url_searchPlayerInfoById", at(IP_AND_PORT, "searchPlayerInfoById?id=")},
        // Reported player's id, own uid, reason.
        {"url_reportPlayer", at(IP_AND_PORT, "reportPlayer?reportId=%s&uid=%s&reason=%s")},
    };

    // formatStrIp fills these in place. They are not copied into `url`, so payment code has to
    // read them from this table.
    c.recharge = {
        {"wchat", at(STR_IP, "wchatPay")},
        {"thirdParty", at(STR_IP, "thirdPartyPay")},
        {"url_apple_order", at(STR_IP, "appleOrder")},
        {"url_apple_buy", at(STR_IP, "appleBuy")},
    };
    c.share = {
        {"shareUrl", "http://" + std::string(DOMAIN_NAME) + "/share/index.html"},
        {"shareUrlCode", "http://" + std::string(DOMAIN_NAME) + "/share/index.html?code="},
        {"gameName", "Tessaly 棋牌"},
    };
}

eng::Value resEntry(const std::string& type, const std::string& url, const std::string& plist = "",
                    const std::string& keyName = "") {
    // plist and keyName are left out when empty, so a reader has to expect the keys to be absent
    // rather than hold empty text.
    eng::Value e = {{"type", type}, {"url", url}};
    if (!plist.empty()) e["plist"] = plist;
    if (!keyName.empty()) e["keyName"] = keyName;
    return e;
}

eng::Value loadConfig(eng::Value resList, const std::string& scene) {
    return {{"res_list", std::move(resList)},
            {"scene", {{"packageName", scene}, {"transition", "fade"}, {"time", 0.3}}}};
}

// The pack name is both a folder and a file name. For "pdk" the loader asks for "pdk/pb/pdk.pb"
// and "pdk/plist/game_ui.png", so a new pack has to follow the same layout.
struct PackGame {
    int id;
    const char* pack;
    const char* waitLayer;  // null: "<pack>/layer/WaitLayer"
};

// One room-type-1 entry per game of the registry (the copy covers types 2 and 3).
void fillEntries(GameConfig& c) {
    // The start-up entry, which startLoader() looks up. Its key does not end in "_1", so the room
    // type copy passes it by.
    auto start = std::make_shared<GameTypeEntry>();
    start->loader = loadConfig(
        eng::Value::array({resEntry("pb", "pb/ProtoNet.pb"), resEntry("image", "platfrom/big/loading_bg.png"),
                           resEntry("plist", "platfrom/plist/welcome_ui.png", "platfrom/plist/welcome_ui.plist")}),
        "app.views.LoginScene");
    c.entries["game_0"] = start;

    // A game named in the gameId table but not listed here, such as ZJH, gets no entry, and
    // entry() returns null for it.
    const PackGame games[] = {
        {gameId::TLY, "tessaly", nullptr},
        {gameId::TLYZONE, "zaroderozuz", "zaroderozuz/layer/TLYWaitLayer"},
        {gameId::DDS, "dds", "dds.layer.WaitLayer"},
        {gameId::PDK, "pdk", nullptr},
        {gameId::XUE_ZHAN_MJ, "scmj", nullptr},
        {gameId::FIGHT_THE_LANDLORD, "landlords", nullptr},
        {gameId::YAO_DI_REN, "yaodiren", nullptr},
        {gameId::RC_MAJIANG, "rcmj", nullptr},
        {gameId::YYMJ, "yymj", nullptr},
        {gameId::YYHZ, "yyhz", nullptr},
        {gameId::DDH, "ddh", nullptr},
        {gameId::GZ, "gz", nullptr},
        {gameId::FIGHT14, "fight14", nullptr},
        {gameId::GAMJ, "gamj", nullptr},
        {gameId::PSDSSC, "psdss", nullptr},
        {gameId::WZQ, "wzq", "wzq/layer/WzqWaitLayer"},
    };
    for (const auto& g : games) {
        const std::string pack = g.pack;
        auto e = std::make_shared<GameTypeEntry>();
        e->waitLayer = g.waitLayer ? g.waitLayer : pack + "/layer/WaitLayer";
        e->loader = loadConfig(
            eng::Value::array({resEntry("pb", pack + "/pb/" + pack + ".pb"),
                               resEntry("plist", pack + "/plist/game_ui.png", pack + "/plist/game_ui.plist")}),
            pack + "/GameScene");
        e->remarkScene = pack + "/RemarkScene";
        // Names the same sheet as the loader above, so the two have to change together. The pb
        // file is loaded but not listed for release.
        e->release = eng::Value::array({resEntry("plist", pack + "/plist/game_ui.png", pack + "/plist/game_ui.plist")});
        // The 1 gives the key its "_1" ending, which copyRoomTypeEntries searches for.
        c.entries[gameTypeKey(g.id, 1)] = e;
    }
}

void fillTables(GameConfig& c) {
    c.wchatErrorMsg = {
        {"ERROR_AUTH_DENIED", "微信授权失败"},
        {"ERROR_COMMON", "普通错误类型"},
        {"ERROR_INVALID_PARAMETERS", "参数错误"},
        {"ERROR_SENT_FAILED", "向微信发送信息失败"},
        {"ERROR_UNKNOWN", "未知错误"},
        {"ERROR_UNSUPPORT", "微信不支持"},
        {"ERROR_USER_CANCEL", "用户点击取消并返回"},
        {"ERROR_WECHAT_NOT_INSTALLED", "未安装微信"},
        {"WECHAT_NOT_IINSTALL", "用户未安装微信"},
    };
    // Keys count from 1: kChat[0] is "chat_1" and the last phrase is "chat_51". A phrase inserted
    // in the middle shifts the meaning of every later key, and a changed array length needs the
    // same change in this bound. Texts may repeat, as "chat_1" and "chat_33" do, so the key and
    // not the text identifies a phrase.
    for (int i = 0; i < 51; ++i) c.chat["chat_" + std::to_string(i + 1)] = kChat[i];

    // The gameId constants again, reachable by name as text. A constant added there needs a line
    // here before such a lookup can find it.
    c.gameId = {
        {"NULL", gameId::NULL_},
        {"HALL", gameId::HALL},
        {"TLY", gameId::TLY},
        {"TLYZONE", gameId::TLYZONE},
        {"DDS", gameId::DDS},
        {"PDK", gameId::PDK},
        {"XUE_ZHAN_MJ", gameId::XUE_ZHAN_MJ},
        {"FIGHT_THE_LANDLORD", gameId::FIGHT_THE_LANDLORD},
        {"YAO_DI_REN", gameId::YAO_DI_REN},
        {"RC_MAJIANG", gameId::RC_MAJIANG},
        {"YYMJ", gameId::YYMJ},
        {"YYHZ", gameId::YYHZ},
        {"DDH", gameId::DDH},
        {"GZ", gameId::GZ},
        {"FIGHT14", gameId::FIGHT14},
        {"GAMJ", gameId::GAMJ},
        {"PSDSSC", gameId::PSDSSC},
        {"ZJH", gameId::ZJH},
        {"EBG", gameId::EBG},
        {"NIU_NIU", gameId::NIU_NIU},
        {"HONG_ZHONG_MJ", gameId::HONG_ZHONG_MJ},
        {"KOU_DIAN_MJ", gameId::KOU_DIAN_MJ},
        {"XIN_HUA_PHZ", gameId::XIN_HUA_PHZ},
        {"BRDN", gameId::BRDN},
        {"WZQ", gameId::WZQ},
        {"QMR", gameId::QMR},
    };
    c.gameType = {{"NULL", gameType::NULL_}, {"GOLD", gameType::GOLD}, {"ROOM_CARD", gameType::ROOM_CARD}};
    c.propsId = {{"GOLD", propsId::GOLD},
                 {"ROOM_CARD", propsId::ROOM_CARD},
                 {"SCORE", propsId::SCORE},
                 {"PRIZE_CARD", propsId::PRIZE_CARD}};

    // Each game below receives its own copy, so changing one game's limits later leaves the others
    // alone. DDS and WZQ are not in the list, so a reader has to allow for a game without limits.
    const std::map<int, long long> limit = {{1000, 20000}, {4000, 2000000}, {9000, 2000000}, {20000, 2000000}};
    for (int id : {gameId::TLY, gameId::TLYZONE, gameId::XUE_ZHAN_MJ, gameId::YAO_DI_REN, gameId::PSDSSC,
                   gameId::FIGHT_THE_LANDLORD, gameId::RC_MAJIANG, gameId::ZJH, gameId::EBG, gameId::NIU_NIU,
                   gameId::PDK, gameId::YYMJ, gameId::YYHZ, gameId::DDH, gameId::GZ, gameId::FIGHT14, gameId::GAMJ})
        c.maxIntoGameLimit[id] = limit;

    // The position in a list selects the image, so the repeats under TLY (first and fourth, second
    // and fifth) are needed: removing one would shift those behind it. The names end in an
    // underscore and are prefixes, not whole file names.
    c.goldWfCfg = {
        {gameId::TLY, {"img_tly_lzbxp_", "img_tly_lzxp_", "img_tly_jdbxp_", "img_tly_lzbxp_", "img_tly_lzxp_"}},
        {gameId::YAO_DI_REN, {"img_ydr_wmj_", "img_ydr_cslz_", "img_ydr_bpwcs_"}},
        {gameId::PDK, {"img_pdk_216_", "img_pdk_316_", "img_pdk_315_"}},
        {gameId::XUE_ZHAN_MJ, {"img_scmj_43_", "img_scmj_33_", "img_scmj_23_"}},
        {gameId::FIGHT_THE_LANDLORD, {"img_ddz_jdwf_", "img_ddz_lzwf_", "img_ddz_hsz_", "img_ddz_qsz_"}},
        {gameId::RC_MAJIANG, {"img_rcmj_rs_42_", "img_rcmj_rs_43_", "img_rcmj_rs_32_", "img_rcmj_rs_22_"}},
    };
    c.goldWfFlagCfg = {{gameId::TLY,
                        {"hall/image/goldgame/wfFlag/img_wf_flag_tly_zdjf.png",
                         "hall/image/goldgame/wfFlag/img_wf_flag_tly_fbxj.png"}}};
    // Each pair holds a table background and the room type caption that goes with it, so the two
    // stay matched under one position.
    c.gameBgCfg = {{gameId::YYMJ,
                    {{"yymj/image/big/game_bg.png", "yymj/image/big/sprite_txt_roomType_2.png"},
                     {"yymj/image/big/game_bg2.png", "yymj/image/big/sprite_txt_roomType_3.png"},
                     {"yymj/image/big/game_bg3.png", "yymj/image/big/sprite_txt_roomType_4.png"},
                     {"yymj/image/big/game_bg4.png", "yymj/image/big/sprite_txt_roomType_5.png"}}}};
    std::vector<std::string> bgm;
    // Six tracks in turn: positions 0, 2 and 4 get the yymj music, 1, 3 and 5 the pdk music. YYMJ
    // therefore depends on a sound file from the pdk pack.
    for (int i = 0; i < 6; ++i) bgm.push_back(i % 2 == 0 ? "yymj/sound/play_bg.mp3" : "pdk/sound/pdk_bgm.mp3");
    c.gameBgmCfg = {{gameId::YYMJ, bgm}};
}

// Owns the shared configuration and is null until gameConfig() or reloadGameConfig() first fills
// it. Holding a pointer lets a reload swap the whole object.
std::unique_ptr<GameConfig>& current() {
    static std::unique_ptr<GameConfig> c;
    return c;
}

}  // namespace

// Lookups and the room type copy both rely on this form: id 12 with room type 1 gives "game_12_1".
std::string gameTypeKey(long long id, long long roomType) {
    return "game_" + std::to_string(id) + "_" + std::to_string(roomType);
}

void copyRoomTypeEntries(Entries& entries) {
    // Copies are gathered first and stored after the loop, so the loop does not walk a container
    // that is changing under it.
    std::vector<std::pair<std::string, EntryPtr>> copies;
    for (const auto& [key, entry] : entries) {
        if (key.size() > 5 && key.starts_with("game_") && key.ends_with("_1")) {
            // Cuts only the final digit: "game_12_1" leaves "game_12_", which becomes "game_12_2"
            // and "game_12_3".
            const std::string stem = key.substr(0, key.size() - 1);
            // What is copied is the pointer. All three room types share one entry object, and a
            // change made through one key shows under the others.
            copies.emplace_back(stem + "2", entry);
            copies.emplace_back(stem + "3", entry);
        }
    }
    // Assignment replaces entries already stored for types 2 and 3, so a special entry for one of
    // them has to be set after this function has run.
    for (auto& [key, entry] : copies) entries[key] = std::move(entry);
}

std::string replaceAll(std::string text, std::string_view from, std::string_view to) {
    // An empty search text matches at every position, and with a non-empty replacement the loop
    // below would never end.
    if (from.empty()) return text;
    std::size_t pos = 0;
    while ((pos = text.find(from, pos)) != std::string::npos) {
        text.replace(pos, from.size(), to);
        // Continues behind the inserted text, so a replacement that contains the search text is
        // not replaced again: "a" to "aa" turns "a" into "aa" and stops.
        pos += to.size();
    }
    return text;
}

GameConfig GameConfig::build(const eng::Value& overrides) {
    GameConfig c;
    fillTables(c);
    fillAddresses(c);
    fillEntries(c);
    // Runs after the defaults so that the overrides win, and before any host is filled in, so an
    // override may use the same placeholders. A problem is only logged; the valid parts stay
    // applied.
    std::string problem = c.applyOverrides(overrides);
    if (!problem.empty()) eng::log::warn("gameConfig: " + problem);
    copyRoomTypeEntries(c.entries);
    return c;
}

std::string GameConfig::applyOverrides(const eng::Value& overrides) {
    // Null means there are no overrides and is not reported. An empty result says that nothing was
    // ignored.
    if (overrides.is_null()) return {};
    if (!overrides.is_object()) return "overrides are not a record";
    std::string problem;
    // Only these five address tables can be overridden. Any other name, "entries" for example, is
    // reported and skipped.
    const std::pair<const char*, TextTable*> tables[] = {
        {"url", &url}, {"urlHall", &urlHall}, {"urlRemark", &urlRemark}, {"recharge", &recharge}, {"share", &share}};
    for (auto it = overrides.begin(); it != overrides.end(); ++it) {
        TextTable* target = nullptr;
        for (const auto& [name, t] : tables)
            if (it.key() == name) target = t;
        // A bad section does not stop the run: it adds a note to the result and the remaining
        // sections are still applied.
        if (!target || !it.value().is_object()) {
            problem += (problem.empty() ? "" : "; ") + std::string("ignored \"") + it.key() + "\"";
            continue;
        }
        for (auto kv = it.value().begin(); kv != it.value().end(); ++kv) {
            // Merges key by key: a known key is replaced, a new one is added and unnamed ones keep
            // their defaults. A number under "url" and "url_zjl" changes nothing and adds
            // "url.url_zjl is not a text".
            if (kv.value().is_string()) (*target)[kv.key()] = kv.value().get<std::string>();
            else problem += (problem.empty() ? "" : "; ") + it.key() + "." + kv.key() + " is not a text";
        }
    }
    return problem;
}

EntryPtr GameConfig::entry(const std::string& key) const {
    auto it = entries.find(key);
    return it == entries.end() ? nullptr : it->second;
}

EntryPtr GameConfig::entry(long long id, long long roomType) const { return entry(gameTypeKey(id, roomType)); }

const eng::Value& GameConfig::startLoader() const {
    // Static so that the returned reference stays valid when there is no start entry. Otherwise
    // the reference points into the entry and lasts while that entry is kept.
    static const eng::Value none;
    auto e = entry("game_0");
    return e ? e->loader : none;
}

// Writes the host over the placeholder in place. A second call with another host finds nothing
// left to replace, so changing the host takes a rebuilt configuration.
void GameConfig::formatDomainName(std::string_view host) {
    for (auto* t : {&url, &share})
        for (auto& [k, v] : *t) v = replaceAll(v, DOMAIN_NAME, host);
}

// Works in place like formatDomainName, on the start-up and payment addresses. The order of these
// two calls does not matter, as each looks for its own placeholder.
void GameConfig::formatStrIp(std::string_view host) {
    for (auto* t : {&url, &recharge})
        for (auto& [k, v] : *t) v = replaceAll(v, STR_IP, host);
}

// Reads the templates and writes the results into `url`, leaving the placeholders in urlRemark and
// urlHall. It can therefore run again for every new hall connection. The hall keys do not exist in
// `url` until the first call, and where both tables hold a key, urlHall is written last and wins.
void GameConfig::pointAtHallServer(std::string_view ip, int webPort) {
    const std::string address = std::string(ip) + ":" + std::to_string(webPort);
    for (const auto* t : {&urlRemark, &urlHall})
        for (const auto& [k, v] : *t) url[k] = replaceAll(v, IP_AND_PORT, address);
}

GameConfig& gameConfig() {
    auto& c = current();
    if (!c) {
        const auto& extra = config::settings().extra;
        auto it = extra.find("gameConfig");
        // Settings without a "gameConfig" section give an empty record, which leaves the defaults
        // unchanged and logs nothing.
        c = std::make_unique<GameConfig>(GameConfig::build(it == extra.end() ? eng::Value::object() : *it));
    }
    return *c;
}

GameConfig& reloadGameConfig(const eng::Value& overrides) {
    // The new object is complete before the old one is released. Its addresses hold placeholders
    // again, so the host and hall server steps have to be repeated after a reload.
    current() = std::make_unique<GameConfig>(GameConfig::build(overrides));
    return *current();
}

}  // namespace gameConfig
