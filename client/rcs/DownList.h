#pragma once
// An empty node class kept for packs that name it: no fields, no operations of its own.
#include <string_view>

#include "engine/scene/Node.h"

class DownList : public eng::Node {
public:
    static constexpr std::string_view MODULE_PATH = "rcs/DownList";
};
