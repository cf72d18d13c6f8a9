/*
 * Shows a skeletal animation by drawing the parts of its current key frame. While the node is
 * entered, a timer advances the playback and reports a change of key frame; draw() then reads the
 * current key itself. Without a movement there is no key and nothing is drawn.
 */
#include "engine/anim/Armature.h"

#include <cmath>
#include <numbers>

#include "engine/anim/ArmatureDataStore.h"
#include "engine/core/VisibleChange.h"

namespace eng {

Armature::Armature(std::shared_ptr<const ArmatureData> data) : _data(std::move(data)), _animation(*this, _data) {
    setContentSize(_data->size);
    setAnchorPoint({0.5f, 0.5f});
}

std::shared_ptr<Armature> Armature::create(const std::string& name) {
    auto data = ArmatureDataStore::instance().getArmatureData(name);
    if (!data) return nullptr;
    return std::make_shared<Armature>(std::move(data));
}

void Armature::onEnter() {
    Node::onEnter();
    if (!_timer) {
        _timer = schedule(
            [this](float dt) {
                _animation.update(dt);
                // A step, or a movement played since, may show another key frame.
                setDrawn(_shownKey, _animation.currentKey());
            },
            0);
    }
}

void Armature::onExit() {
    if (_timer) {
        // The timer's callback holds a plain this pointer, so it must not outlive the node's time
        // on stage.
        unschedule(_timer);
        _timer = 0;
    }
    Node::onExit();
}

void Armature::draw(Renderer& renderer, const AffineTransform& t, std::uint32_t) {
    const ArmatureKeyFrame* key = _animation.currentKey();
    if (!key) return;
    Vec2 origin = getAnchorPointInPoints();
    Color3B dc = getDisplayedColor();
    std::uint8_t op = getDisplayedOpacity();
    for (const ArmaturePart& p : key->parts) {
        if (!p.visible) continue;
        auto [it, fresh] = _images.try_emplace(p.image.path);
        // Images load when first drawn and are reused by path. A failed load leaves its entry
        // behind, so it is not tried again at every draw.
        if (fresh) it->second.load(p.image);
        const WidgetImage& img = it->second;
        if (img.empty()) continue;
        Size s = img.naturalSize();
        float rad = p.rotation * std::numbers::pi_v<float> / 180;
        float cs = std::cos(rad), sn = std::sin(rad);
        // Part centre at anchor + position; rotated clockwise, then scaled.
        AffineTransform place{cs * p.scaleX, -sn * p.scaleX,          sn * p.scaleY,
                              cs * p.scaleY, origin.x + p.position.x, origin.y + p.position.y};
        // Puts the picture's centre at the origin, so that it turns and scales about its middle.
        AffineTransform centre{1, 0, 0, 1, -s.width / 2, -s.height / 2};
        // Part and node opacity multiply: 128 and 128 give 128 * 128 / 255 = 64.
        img.draw(renderer, t * place * centre, s, {dc.r, dc.g, dc.b, static_cast<std::uint8_t>(op * p.opacity / 255)});
    }
}

}  // namespace eng
