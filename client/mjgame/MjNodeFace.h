#pragma once
// Tile faces on the engine's nodes: the named children of a tile node are sprites whose
// frames come from the loaded atlases.
#include "client/mjgame/MjFaceTarget.h"

namespace eng {
class Node;
}

class MjNodeFace final : public MjFaceTarget {
public:
    explicit MjNodeFace(eng::Node& node) : _node(node) {}

    // A missing child or frame is logged once per name and leaves the node as it was.
    void setChildFrame(std::string_view child, std::string_view frameName) override;
    void setChildVisible(std::string_view child, bool visible) override;

private:
    eng::Node& _node;
};
