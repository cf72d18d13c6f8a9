#pragma once
// Decisions of UiManager's services and hub, kept apart from the scene so they are
// tested without one.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/math/Geometry.h"
#include "engine/platform/Value.h"

namespace uimanager {

// `reqType` of a play-again reply (ResGameOneMore); other kinds are votes for the open window.
struct OneMoreReq {
    static constexpr std::int64_t STATE = 2;      // the lobby asked for the state
    static constexpr std::int64_t REFUSAL = 4;    // a player refused
    static constexpr std::int64_t JOIN_ROOM = 6;  // join the new room
    static constexpr std::int64_t RECREATE = 8;   // re-create the table
};
// `extendStr` of a server alert whose buttons both return to the hall.
inline constexpr std::int64_t ALERT_RETURN_HALL = 1001;

// Every "房卡" becomes "钻石" (toasts speak of diamonds).
std::string replaceRoomCard(std::string text);

// Fill direction of the grid filler.
enum class Direction { HORIZONTAL = 1, VERTICAL = 2 };

struct GridGeometry {
    int lines = 0;
    eng::Size inner;
};
// Lines and inner size for n rows, p cells per line, cells w x h.
GridGeometry gridGeometry(int n, int p, float w, float h, Direction dir);

struct GridCell {
    int line = 0, place = 0;  // from 1
    eng::Vec2 idx;            // the row's _idx {x, y}
    eng::Vec2 position;       // cell centre, counted from the top left of the inner area
};
// Cell of the row at position i (from 1), inner height H.
GridCell gridCell(int i, int p, float w, float h, float H, Direction dir);

// The text a signed number shows: prefix + |value|; negative tells which label shows it.
struct AtlasNum {
    bool negative = false;
    std::string text;
};
AtlasNum atlasNum(double value, std::string_view prefix = "/");

// Query string of genHttpUrl: url + "?k=v&k=v", values URL-encoded, keys unchanged (UiManager's
// genHttpUrl writes each value as values::asText reads it, "" for none).
std::string urlEncode(std::string_view value);
std::optional<std::string> genHttpUrl(const std::optional<std::string>& url,
                                      const std::vector<std::pair<std::string, std::string>>& pairs);

// Fetches every URL through sendOne(url, ok(body), fail()) and calls done once with
// URL -> decoded reply, or "HTTP_ERROR" for a failed request or a body that is not JSON.
// Counted by request, so duplicate URLs and an empty list still finish exactly once.
using SendOne = std::function<void(const std::string& url, std::function<void(const std::string& body)> ok,
                                   std::function<void()> fail)>;
void fetchAll(const std::vector<std::string>& urls, const SendOne& sendOne,
              std::function<void(const eng::Value& results)> done);

// Animation name of an export file: the last path component up to its first ".".
std::string getArmatureName(std::string_view path);

// The play-again user list: player ids other than the own one (compared as numbers), joined by ",".
// Values are read by the rule of client/rcs/ValueReader.h, here and in the decisions below.
std::string playAgainUserList(const eng::Value& playerList, std::int64_t ownUid);
// Seconds left of a play-again invitation: 30 minus the seconds passed since createTime (ms,
// taken up to the next whole second); none when more than 30 s have passed.
std::optional<std::int64_t> playAgainLastTime(std::int64_t createTimeMs, std::int64_t nowSeconds);

// A clipboard deep link "mlink_<gameId>_<roomId>": the game id and the room number.
struct ClipboardLink {
    std::int64_t gameId = 0;
    std::string roomId;
};
std::optional<ClipboardLink> parseClipboardLink(std::string_view text);

// What a push message does.
enum class PushAction { None, OpenUrl, OpenMatch };
struct PushDecision {
    bool dropped = false;                  // the whole message is dropped
    PushAction action = PushAction::None;  // after the scope rule
};
// gaming, code and scope of the payload; current game id; the ids of NULL and HALL.
PushDecision decidePush(const eng::Value& payload, std::int64_t currentGameId, std::int64_t nullId,
                        std::int64_t hallId);
// Only web addresses may be opened from a push message.
bool isWebAddress(std::string_view url);

}  // namespace uimanager
