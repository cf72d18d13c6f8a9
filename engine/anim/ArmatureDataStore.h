#pragma once
// The skeletal-animation data store: export files registered by key (the file name as
// the caller wrote it), armatures looked up by name. Removing a key drops its armatures
// from the store; nodes already built keep the data they hold.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/ArmatureData.h"

namespace eng {

struct ArmatureLoadResult {
    bool ok = false;
    std::string error;
    explicit operator bool() const { return ok; }
};

class ArmatureDataStore {
public:
    static ArmatureDataStore& instance();

    // "armatrue-json": the export file alone (its atlases are named inside it).
    ArmatureLoadResult addArmatureFileInfo(const std::string& exportFile);
    // "armatrue-xml": the texture, its atlas, and the export file.
    ArmatureLoadResult addArmatureFileInfo(const std::string& image, const std::string& plist,
                                           const std::string& exportFile);
    void removeArmatureFileInfo(const std::string& exportFile);

    std::shared_ptr<const ArmatureData> getArmatureData(const std::string& name) const;
    bool hasFile(const std::string& exportFile) const;
    void clear();

    // Parses an export document into armatures; errors name the place in the document.
    static ArmatureLoadResult parse(const std::string& text, std::vector<std::shared_ptr<ArmatureData>>& out);

    // Loads an atlas into the sprite-frame cache (the drawables' cache; settable for tests).
    using AtlasLoader = std::function<void(const std::string& plist, const std::string& image)>;
    static void setAtlasLoader(AtlasLoader loader);

private:
    struct Entry {
        std::vector<std::shared_ptr<const ArmatureData>> armatures;
    };
    std::map<std::string, Entry> _files;
    std::map<std::string, std::shared_ptr<const ArmatureData>> _armatures;
};

}  // namespace eng
