/*
 * Changes the picture or visibility of a tile node's named children, looking each child up again
 * on every call. What cannot be found ends in a log line, not in an error the caller sees.
 */
#include "client/mjgame/MjNodeFace.h"

#include <set>
#include <string>

#include "engine/core/Log.h"
#include "engine/scene/Sprite.h"

namespace {
// Tiles are redrawn on every turn; one line per missing name is enough.
void reportOnce(const std::string& what) {
    // Shared by all MjNodeFace objects until the program ends, so the same gap on many tiles gives
    // one line.
    static std::set<std::string> reported;
    if (reported.insert(what).second) eng::log::warn("mjgame: " + what);
}
}  // namespace

void MjNodeFace::setChildFrame(std::string_view child, std::string_view frameName) {
    auto* sprite = _node.getChildByName<eng::Sprite>(child);
    if (!sprite) {
        reportOnce("tile node has no sprite child \"" + std::string(child) + "\"");
        return;
    }
    if (!sprite->setSpriteFrame(std::string(frameName)))
        reportOnce("sprite frame \"" + std::string(frameName) + "\" is not loaded");
}

void MjNodeFace::setChildVisible(std::string_view child, bool visible) {
    eng::Node* node = _node.getChildByName(child);
    if (!node) {
        reportOnce("tile node has no child \"" + std::string(child) + "\"");
        return;
    }
    node->setVisible(visible);
}
