#pragma once
// Utils::displayUtils: pictures from web addresses through a file cache in the writable
// folder's "webimg/", the list of their textures for releaseWebImage, the screenshot to
// "share.png", and small display effects.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Scheduler.h"
#include "engine/math/Geometry.h"

namespace eng {
class Action;
class EditBox;
class Node;
class Sprite;
}  // namespace eng

namespace Utils::displayUtils {

// The cache file of an address, relative to the writable folder: "webimg/" + the MD5 of the
// whole address + ".png" when "png" appears after its first character, else ".jpg". Every
// address has its own file, and the name never holds a "/" or "..".
std::string webImageFileName(std::string_view url);
// The same under the writable folder.
std::string webImagePath(std::string_view url);

// Replaces the parent's "webimg" child by a picture of url stretched to width x height and
// returns it at once; a picture not cached yet is downloaded and shown when it arrives.
// "0" or an empty url removes the earlier picture and returns null.
std::shared_ptr<eng::Sprite> showWebImage(eng::Node* parent, std::string_view url, eng::Vec2 position, float width,
                                          float height);
// Drops the textures of every picture shown since the last call from the texture cache.
void releaseWebImage();
// `webIamgeTable`: cache paths of the pictures loaded since the last release, newest first.
const std::vector<std::string>& webIamgeTable();

struct ShareShot {
    bool ok = false;
    std::string path;  // the writable folder + "share.png", whether or not it was saved
};
// Draws the running scene into a picture of the window's size and saves it as "share.png".
ShareShot shareScene();

// Hidden and shown once per second, forever; the running action, for stopping it.
std::shared_ptr<eng::Action> nodeBlink(eng::Node* node);

// Walks node round the corners of a square of side amplitude, one corner per interval,
// ticks steps, then puts it back. 0 when nothing runs (no node, ticks below 1).
eng::TimerHandle shark(eng::Node* node, int ticks, float amplitude = 6, float interval = 0.03125f);

struct EditBoxSettings {
    eng::Size rectSize;
    eng::Color3B color{255, 255, 255};
    std::string placeh;
    eng::Color3B placehColor{128, 128, 128};
    int maxLen = 0;  // 0: no limit
    eng::Vec2 position;
    eng::Node* parent = nullptr;
    bool isPwd = false;
};
// An edit box on the nine-slice picture "platfrom/image/nilBg.png", added to the parent.
std::shared_ptr<eng::EditBox> createEditBox(const EditBoxSettings& settings);

// fn(node), then fn(child) for each direct child.
void doCallSameFuncWithChildren(eng::Node* node, const std::function<void(eng::Node*)>& fn);

// A frame animation of the sprite frames named by format (its first "%d", or "%0Nd", filled
// with each number from first to last), delay seconds each. loops <= 0: forever; else loops
// times, then onDone. Frames missing from the cache are skipped; none found gives null.
std::shared_ptr<eng::Action> playFrameAnimation(eng::Sprite* node, std::string_view format, int first, int last,
                                                float delay, int loops, bool restore,
                                                std::function<void()> onDone = {});
// The frame name for one number (the format's first number placeholder filled in).
std::string frameName(std::string_view format, int number);

}  // namespace Utils::displayUtils
