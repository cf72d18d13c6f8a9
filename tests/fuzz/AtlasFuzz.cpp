// Atlas descriptions arrive by hot update: any text loads its frames into the cache or is
// refused as a whole; a frame that loads lies inside its texture.
#include "engine/cache/AtlasParser.h"
#include "engine/cache/SpriteFrameCache.h"
#include "engine/render/Image.h"
#include "engine/render/Texture.h"
#include "engine/scene/SpriteFrame.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {
std::shared_ptr<eng::Texture>& texture() {
    static std::shared_ptr<eng::Texture> t;
    return t;
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLog();
    texture() = eng::Texture::createWithImage(eng::Image(256, 128));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string description(fuzz::text(data, size));
    auto& cache = eng::SpriteFrameCache::instance();
    const bool loaded = cache.addSpriteFramesWithText(description, "fuzz/atlas.plist", texture());
    if (!loaded && cache.size() != 0) fuzz::broken();
    if (loaded) {
        auto parsed = eng::AtlasParser::parse(description, "fuzz/atlas.plist");
        if (!parsed.atlas) fuzz::broken();
        for (const auto& f : parsed.atlas->frames) {
            auto frame = cache.getSpriteFrameByName(f.name);
            if (!frame) fuzz::broken();
            const eng::Rect& r = frame->getRect();
            if (!(r.origin.x >= 0 && r.origin.y >= 0 && r.origin.x + r.size.width <= 256 &&
                  r.origin.y + r.size.height <= 128))
                fuzz::broken();
        }
    }
    cache.removeSpriteFrames();
    return 0;
}
