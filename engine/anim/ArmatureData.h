#pragma once
// One skeletal animation as plain data (docs/armature-format.md): movements made of key
// frames, each key frame a set of picture parts that holds until the next key.
#include <string>
#include <vector>

#include "engine/layout/LayoutData.h"

namespace eng {

struct ArmaturePart {
    ImageRef image;
    Vec2 position;
    float scaleX = 1, scaleY = 1;
    float rotation = 0;
    std::uint8_t opacity = 255;
    bool visible = true;
};

struct ArmatureKeyFrame {
    int frame = 0;
    std::vector<ArmaturePart> parts;
};

struct ArmatureMovement {
    std::string name;
    int duration = 1;                                 // frames; the movement ends after this many
    bool loop = false;                                // used when play() leaves the loop to the movement
    std::vector<ArmatureKeyFrame> frames;             // ascending by frame
    std::vector<std::pair<int, std::string>> events;  // frame events, ascending
};

struct ArmatureData {
    std::string name;
    float fps = 24;
    Size size;
    std::vector<std::string> atlases;  // plist files the parts' frames come from
    std::vector<ArmatureMovement> movements;

    const ArmatureMovement* movement(const std::string& n) const {
        for (const ArmatureMovement& m : movements)
            if (m.name == n) return &m;
        return nullptr;
    }
};

}  // namespace eng
