#pragma once
// Sprite frames by name, loaded from atlas descriptions ("x.plist", our own format, see
// docs/atlas-format.md). Frames hold their texture, so a frame on screen keeps it alive
// after the atlas is removed here.
#include <map>
#include <memory>
#include <set>
#include <string>

#include "engine/scene/SpriteFrame.h"

namespace eng {

class SpriteFrameCache {
public:
    static SpriteFrameCache& instance();

    // Loads the description and its texture (named by the description, or the given path,
    // or the description's path with ".png"). False, with a log line, when the description
    // is missing or broken, the texture cannot be loaded or a frame lies outside it.
    bool addSpriteFramesWithFile(const std::string& plist);
    bool addSpriteFramesWithFile(const std::string& plist, const std::string& texturePath);
    bool addSpriteFramesWithFile(const std::string& plist, std::shared_ptr<Texture> texture);
    // From description text already read (tests, generated atlases).
    bool addSpriteFramesWithText(const std::string& text, const std::string& plist,
                                 std::shared_ptr<Texture> texture = nullptr);
    bool isSpriteFramesWithFileLoaded(const std::string& plist) const;

    void addSpriteFrame(std::shared_ptr<SpriteFrame> frame, const std::string& name);
    std::shared_ptr<SpriteFrame> getSpriteFrameByName(const std::string& name) const;

    void removeSpriteFrameByName(const std::string& name);
    // Every frame the description loaded.
    void removeSpriteFramesFromFile(const std::string& plist);
    void removeSpriteFramesFromTexture(const std::shared_ptr<Texture>& texture);
    // Frames that nothing but the cache holds.
    void removeUnusedSpriteFrames();
    void removeSpriteFrames();

    std::size_t size() const { return _frames.size(); }

private:
    SpriteFrameCache() = default;
    std::map<std::string, std::shared_ptr<SpriteFrame>> _frames;
    std::map<std::string, std::set<std::string>> _framesOfFile;  // plist -> frame names
};

}  // namespace eng
