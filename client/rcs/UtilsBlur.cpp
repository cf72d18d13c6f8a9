/*
 * Puts a blurred picture of the current screen behind a window's content. The renderer writes the
 * capture to a file and reports back through a callback, which loads the file, blurs it and adds
 * the result to the parent as a sprite. The blur runs the same list of weighted offsets twice,
 * first along rows and then along columns of the first result.
 */
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "client/rcs/Utils.h"
#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/scene/Sprite.h"

namespace Utils::utils {
namespace {

struct Tap {
    int offset;
    float weight;
};

// Offsets and weights of one axis, heaviest at the centre. Radius 10 with 5 samples steps by 2:
// offsets -10, -8 up to 8 with weights 0, 2, 4, 6, 8, 10, 8, 6, 4, 2, ten taps that sum to 50.
std::vector<Tap> taps(float radius, int samples) {
    std::vector<Tap> out;
    const float step = radius / static_cast<float>(samples);
    // The small margin stops rounding errors in d from adding an extra tap at +radius.
    for (float d = -radius; d < radius - 1e-4f; d += step) {
        out.push_back({static_cast<int>(std::lround(d)), radius - std::fabs(d)});
    }
    return out;
}

// One pass along x (dx = 1) or y; the kernel's weight is a product, so two passes equal the 2D mean.
eng::Image pass(const eng::Image& in, const std::vector<Tap>& k, bool alongX) {
    // Results go to a copy, so pixels already blurred never feed into their neighbours.
    eng::Image out = in;
    float total = 0;
    for (const auto& t : k) total += t.weight;
    for (int y = 0; y < in.height; ++y) {
        for (int x = 0; x < in.width; ++x) {
            float acc[4] = {0, 0, 0, 0};
            for (const auto& t : k) {
                int sx = alongX ? std::clamp(x + t.offset, 0, in.width - 1) : x;
                int sy = alongX ? y : std::clamp(y + t.offset, 0, in.height - 1);
                const auto* p = &in.rgba[(static_cast<std::size_t>(sy) * in.width + sx) * 4];
                for (int c = 0; c < 4; ++c) acc[c] += t.weight * p[c];
            }
            auto* q = &out.rgba[(static_cast<std::size_t>(y) * in.width + x) * 4];
            // Dividing by the sum of the weights keeps the brightness, and a mean of bytes stays
            // within 0 to 255.
            for (int c = 0; c < 4; ++c) q[c] = static_cast<std::uint8_t>(std::lround(acc[c] / total));
        }
    }
    return out;
}

}  // namespace

eng::Image blurImage(const eng::Image& source, float radius, int samples) {
    // With one sample the centre alone would carry weight, and zero samples would divide by zero
    // in taps.
    if (radius <= 0 || samples <= 1 || source.empty()) return source;
    const auto k = taps(radius, samples);
    return pass(pass(source, k, true), k, false);
}

void blurBg(eng::Node* parent) {
    if (!parent) return;
    auto& director = eng::Director::instance();
    auto* renderer = director.getRenderer();
    const std::string path = eng::FileUtils::instance().writablePath() + "screen.png";
    if (!renderer) {
        eng::log::warn("blurBg: nothing draws, no screen to capture");
        return;
    }
    // Held weakly, so a window closed before the capture reports is not kept alive and gets no
    // sprite.
    std::weak_ptr<eng::Node> weakParent = parent->shared_from_this();
    renderer->captureScreen(path, [weakParent](bool ok, const std::string& file) {
        auto target = weakParent.lock();
        if (!ok || !target) return;
        auto image = eng::Image::load(file);
        if (!image) {
            eng::log::warn("blurBg: cannot read " + file);
            return;
        }
        auto sprite = eng::Sprite::createWithTexture(eng::Texture::createWithImage(blurImage(*image)));
        if (!sprite) return;
        auto win = eng::Director::instance().getWinSize();
        // A child's position is relative to its parent, so the window's centre is converted into
        // the parent's space first.
        sprite->setPosition(target->convertToNodeSpace({win.width / 2, win.height / 2}));
        target->addChild(sprite);
    });
}

}  // namespace Utils::utils
