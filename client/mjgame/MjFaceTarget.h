#pragma once
// What the tile-face helpers need of a tile node: its named children's pictures.
// The table binds it to its scene nodes; tests record the calls.
#include <string_view>

class MjFaceTarget {
public:
    virtual ~MjFaceTarget() = default;
    // Shows the loaded sprite frame of that name on the named child.
    virtual void setChildFrame(std::string_view child, std::string_view frameName) = 0;
    virtual void setChildVisible(std::string_view child, bool visible) = 0;
};
