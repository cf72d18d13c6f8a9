/*
 * Gives one play-way tab its two pictures and its optional flag. Both come from tables in the game
 * configuration, keyed by game and then by a position counted from 1, through the one lookup in
 * entryOf. What the tables do not list comes back as none, and the view then leaves the picture as
 * it was or hides the flag.
 */
#include "client/hall/node/GoldWfItemNode.h"

#include "client/app/models/gameConfig.h"
#include "client/packages/mvc/RegisterView.h"
#include "client/rcs/ValueReader.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/CheckBox.h"

HALL_REGISTER_VIEW(GoldWfItemNode);

namespace goldway {

namespace {
const std::string* entryOf(const std::map<int, std::vector<std::string>>& table, std::int64_t gameId,
                           std::int64_t idx) {
    auto it = table.find(static_cast<int>(gameId));
    // The bounds are checked before the subtraction, as idx counts from 1: in a list of three, idx
    // 3 reads element 2, while 0 and 4 give null. The returned pointer refers into the table and
    // is copied by the callers at once.
    if (it == table.end() || idx < 1 || idx > static_cast<std::int64_t>(it->second.size())) return nullptr;
    return &it->second[static_cast<std::size_t>(idx - 1)];
}
}  // namespace

std::optional<std::string> picture(std::int64_t gameId, std::int64_t idx, bool chosen) {
    const auto& config = gameConfig::gameConfig();
    const std::string* stem = entryOf(config.goldWfCfg, gameId, idx);
    if (!stem) return std::nullopt;
    return config.goldWfCfgPrefix + *stem + (chosen ? "n" : "p") + config.goldWfCfgSuffix;
}

std::optional<std::string> flag(std::int64_t gameId, std::int64_t idx) {
    const std::string* path = entryOf(gameConfig::gameConfig().goldWfFlagCfg, gameId, idx);
    return path ? std::optional<std::string>(*path) : std::nullopt;
}

}  // namespace goldway

void GoldWfItemNode::onCreate(const eng::Value& info) {
    const std::int64_t gameId = values::asInteger(values::field(info, "gameid"), 0);
    const std::int64_t idx = values::asInteger(values::field(info, "idx"), 0);
    auto* cb = bind<eng::CheckBox>(getResourceNode(), "cb");
    auto* imgN = bind<eng::Sprite>(cb, "img_n");
    auto* imgP = bind<eng::Sprite>(cb, "img_p");
    auto* flagNode = bind<eng::Sprite>(cb, "flag");
    // The letters cross over: img_n takes the picture ending in "p" and img_p the one ending in
    // "n".
    if (auto path = goldway::picture(gameId, idx, false); path && imgN) imgN->setTexture(*path);
    if (auto path = goldway::picture(gameId, idx, true); path && imgP) imgP->setTexture(*path);
    if (flagNode) {
        auto path = goldway::flag(gameId, idx);
        flagNode->setVisible(path.has_value());
        if (path) flagNode->setTexture(*path);
    }
}
