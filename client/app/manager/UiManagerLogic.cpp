/*
 * Works out layout numbers, texts, URLs, remaining times and push decisions from its arguments
 * alone. Only fetchAll keeps state after it returns, in a block shared by its callbacks.
 * gridGeometry and gridCell belong together: the caller sizes the area with the first and passes
 * the height it ends up with to the second, so both must round lines the same way. Unusable input
 * gives a default, empty or nullopt result.
 */
#include "client/app/manager/UiManagerLogic.h"

#include <cmath>
#include <memory>

#include "client/rcs/ValueReader.h"
#include "engine/platform/Json.h"

namespace uimanager {

std::string replaceRoomCard(std::string text) {
    static const std::string from = "房卡", to = "钻石";
    // The search resumes behind the inserted text, so a replacement is not scanned again.
    for (std::size_t pos = text.find(from); pos != std::string::npos; pos = text.find(from, pos + to.size()))
        text.replace(pos, from.size(), to);
    return text;
}

GridGeometry gridGeometry(int n, int p, float w, float h, Direction dir) {
    GridGeometry g;
    if (p <= 0) return g;
    // Division rounded up, so a partly filled line counts: n = 7, p = 3 gives 9 / 3 = 3 lines, and
    // n = 0 gives none.
    g.lines = (n + p - 1) / p;
    // HORIZONTAL lines are columns of p cells. With n = 5, p = 2 and cells of 100 x 50 there are 3
    // lines: 300 x 100 here, 200 x 150 in the other direction.
    if (dir == Direction::HORIZONTAL) g.inner = {w * g.lines, h * p};
    else g.inner = {w * p, h * g.lines};
    return g;
}

GridCell gridCell(int i, int p, float w, float h, float H, Direction dir) {
    GridCell c;
    if (p <= 0) return c;
    c.line = (i + p - 1) / p;
    c.place = i - (c.line - 1) * p;
    if (dir == Direction::HORIZONTAL) {
        c.idx = {float(c.line), float(c.place)};
        c.position = {(c.line - 1) * w + w / 2, H - (c.place - 1) * h - h / 2};
    } else {
        c.idx = {float(c.place), float(c.line)};
        c.position = {(c.place - 1) * w + w / 2, H - (c.line - 1) * h - h / 2};
    }
    return c;
}

AtlasNum atlasNum(double value, std::string_view prefix) {
    AtlasNum a;
    // Zero counts as not negative and goes to the positive label.
    a.negative = value < 0;
    a.text = std::string(prefix) + values::asText(std::fabs(value), "");
    return a;
}

std::string urlEncode(std::string_view value) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    // Works on bytes, so a multi-byte character becomes several escapes. They must be unsigned, or
    // the shift below could give a negative index.
    for (unsigned char c : value) {
        if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '-' || c == '_' ||
            c == '.' || c == '~') {
            out += char(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

std::optional<std::string> genHttpUrl(const std::optional<std::string>& url,
                                      const std::vector<std::pair<std::string, std::string>>& pairs) {
    if (!url) return std::nullopt;
    std::string out = *url;
    bool first = true;
    for (const auto& [k, v] : pairs) {
        // Pairs a = "1" and b = "x y" append "?a=1&b=x%20y"; without pairs the URL stays as it is.
        out += first ? "?" : "&";
        first = false;
        out += k + "=" + urlEncode(v);
    }
    return out;
}

void fetchAll(const std::vector<std::string>& urls, const SendOne& sendOne,
              std::function<void(const eng::Value& results)> done) {
    struct State {
        std::size_t pending = 0;
        bool finished = false;
        eng::Value results = eng::Value::object();
        std::function<void(const eng::Value&)> done;
        std::vector<bool> answered;
    };
    auto st = std::make_shared<State>();
    // The full count is set before anything is sent, so a sendOne that answers at once cannot
    // finish the batch early.
    st->pending = urls.size();
    st->done = std::move(done);
    st->answered.assign(urls.size(), false);
    auto finish = [st] {
        if (st->finished || st->pending != 0) return;
        st->finished = true;
        // finished is already set and the callback moved out, so nothing reached from done can
        // call it twice, and its captures are released afterwards.
        auto cb = std::move(st->done);
        if (cb) cb(st->results);
    };
    if (urls.empty()) {
        finish();
        return;
    }
    for (std::size_t i = 0; i < urls.size(); ++i) {
        const std::string url = urls[i];
        // One answer per request: a second answer of the same request is ignored.
        auto answer = [st, i, url, finish](std::optional<eng::Value> v) {
            if (st->finished || st->answered[i]) return;
            st->answered[i] = true;
            // Results are keyed by URL but counted by index: two equal URLs both count down and
            // the later answer stays.
            st->results[url] = v ? std::move(*v) : eng::Value("HTTP_ERROR");
            --st->pending;
            finish();
        };
        sendOne(
            url, [answer](const std::string& body) { answer(eng::json::parse(body)); },
            [answer] { answer(std::nullopt); });
    }
}

std::string getArmatureName(std::string_view path) {
    auto slash = path.find_last_of('/');
    std::string_view last = slash == std::string_view::npos ? path : path.substr(slash + 1);
    // "a/b/hero.v2.json" gives "hero"; a name without a dot is kept whole.
    return std::string(last.substr(0, last.find('.')));
}

std::string playAgainUserList(const eng::Value& playerList, std::int64_t ownUid) {
    std::string out;
    if (!playerList.is_array()) return out;
    for (const auto& p : playerList) {
        const eng::Value& playerId = values::field(p, "playerId");
        if (playerId.is_null()) continue;
        auto id = values::asInteger(playerId);
        // An id that cannot be read as an integer cannot match the own one, so it stays in the
        // list.
        if (id && *id == ownUid) continue;
        if (!out.empty()) out += ",";
        out += values::asText(playerId, "");
    }
    return out;
}

std::optional<std::int64_t> playAgainLastTime(std::int64_t createTimeMs, std::int64_t nowSeconds) {
    // Rounds up: 1500 ms counts as second 2, while 2000 ms stays at 2.
    std::int64_t created = createTimeMs / 1000 + (createTimeMs % 1000 > 0 ? 1 : 0);
    std::int64_t passed = nowSeconds - created;
    // At exactly 30 seconds the result is still 0; from 31 on there is none.
    if (passed > 30) return std::nullopt;
    return 30 - passed;
}

std::optional<ClipboardLink> parseClipboardLink(std::string_view text) {
    if (text.empty()) return std::nullopt;
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true) {
        auto pos = text.find('_', start);
        parts.push_back(text.substr(start, pos == std::string_view::npos ? std::string_view::npos : pos - start));
        if (pos == std::string_view::npos) break;
        start = pos + 1;
    }
    // Empty parts are kept by the split, so positions hold. Parts after the third are ignored:
    // "mlink_12_034_x" gives game 12 and room "034", whose leading zero survives as text.
    if (parts.size() < 3 || parts[0] != "mlink" || parts[2].empty()) return std::nullopt;
    auto id = values::integerOf(parts[1]);
    if (!id) return std::nullopt;
    return ClipboardLink{*id, std::string(parts[2])};
}

PushDecision decidePush(const eng::Value& payload, std::int64_t currentGameId, std::int64_t nullId,
                        std::int64_t hallId) {
    PushDecision d;
    // Falls back to 0, which matches no code and no scope below.
    auto field = [&](const char* k) { return values::asInteger(values::field(payload, k), 0); };
    if (field("gaming") == 1 && currentGameId != hallId) {
        d.dropped = true;
        return d;
    }
    switch (field("code")) {
        case 1: d.action = PushAction::OpenUrl; break;
        case 2: d.action = PushAction::OpenMatch; break;
        default: d.action = PushAction::None; break;
    }
    std::int64_t scope = field("scope");
    // The scope can only take an action away: 1 needs a current game other than NULL and the hall,
    // 2 needs the hall, other values restrict nothing. The message itself is not marked as
    // dropped.
    if (scope == 1 && (currentGameId == nullId || currentGameId == hallId)) d.action = PushAction::None;
    if (scope == 2 && currentGameId != hallId) d.action = PushAction::None;
    return d;
}

bool isWebAddress(std::string_view url) {
    auto starts = [&](std::string_view p) {
        if (url.size() <= p.size()) return false;
        for (std::size_t i = 0; i < p.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(url[i])) != p[i]) return false;
        return true;
    };
    return starts("http://") || starts("https://");
}

}  // namespace uimanager
