#pragma once
// Module "hall.node.GoldWfItemNode": one play-way tab of the gold-coin rooms, built from
// {gameid, idx}: its check box "cb" with the two pictures of the play way and its flag.
#include <optional>
#include <string>

#include "client/packages/mvc/ViewBase.h"

namespace goldway {

// The picture of play way idx (from 1) of the game: prefix + stem + "p" (the tab not chosen,
// chosen = false) or "n" (the chosen tab) + suffix; none when the game has no such play way.
std::optional<std::string> picture(std::int64_t gameId, std::int64_t idx, bool chosen);
// The flag picture of play way idx, when the game lists one.
std::optional<std::string> flag(std::int64_t gameId, std::int64_t idx);

}  // namespace goldway

class GoldWfItemNode final : public ViewBase {
    HALL_VIEW(GoldWfItemNode, "hall/node/GoldWfItemNode")
protected:
    void onCreate(const eng::Value& info) override;
};
