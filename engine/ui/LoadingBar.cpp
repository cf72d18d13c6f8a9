/*
 * Loads the bar's picture and draws it with the percent turned into a fraction from 0 to 1,
 * leaving the cutting to the picture itself.
 */
#include "engine/ui/LoadingBar.h"

#include <algorithm>

namespace eng {

std::shared_ptr<LoadingBar> LoadingBar::create() { return std::make_shared<LoadingBar>(); }

std::shared_ptr<LoadingBar> LoadingBar::create(const std::string& image, float percent) {
    auto b = create();
    b->loadTexture(image);
    b->setPercent(percent);
    return b;
}

bool LoadingBar::loadTexture(const ImageRef& image) {
    bool ok = _image.load(image);
    // The picture's own size is used only while the bar has no width, so a size set earlier
    // survives loading.
    if (ok && getContentSize().width <= 0) setContentSize(_image.naturalSize());
    return ok;
}

void LoadingBar::setPercent(float percent) { setDrawn(_percent, std::clamp(percent, 0.0f, 100.0f)); }

void LoadingBar::draw(Renderer& renderer, const AffineTransform& t, std::uint32_t) {
    _image.draw(renderer, t, getContentSize(), displayedColor4(), _scale9, _caps, _percent / 100,
                _direction == Direction::RIGHT);
}

}  // namespace eng
