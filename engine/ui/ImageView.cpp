/*
 * Loads a picture and draws it at the content size, which takes the picture's natural size while
 * _adapt is on and nine-slicing is off. Loading and both switches reapply that rule, so their
 * order does not matter.
 */
#include "engine/ui/ImageView.h"

namespace eng {

std::shared_ptr<ImageView> ImageView::create() { return std::make_shared<ImageView>(); }

std::shared_ptr<ImageView> ImageView::create(const std::string& image, TextureResType type) {
    auto v = create();
    v->loadTexture(image, type);
    return v;
}

bool ImageView::loadTexture(const std::string& image, TextureResType type) {
    return loadTexture(ImageRef{image, type == TextureResType::PLIST, {}});
}

bool ImageView::loadTexture(const ImageRef& image) {
    bool ok = _image.load(image);
    if (ok && _adapt && !_scale9) setContentSize(_image.naturalSize());
    return ok;
}

void ImageView::setScale9Enabled(bool on) {
    setDrawn(_scale9, on);
    // Switching nine-slicing off discards a size set for it; switching it on leaves the size as it
    // was.
    if (!on && _adapt && !_image.empty()) setContentSize(_image.naturalSize());
}

void ImageView::ignoreContentAdaptWithSize(bool ignore) {
    _adapt = ignore;
    if (ignore && !_scale9 && !_image.empty()) setContentSize(_image.naturalSize());
}

void ImageView::draw(Renderer& renderer, const AffineTransform& t, std::uint32_t) {
    _image.draw(renderer, t, getContentSize(), displayedColor4(), _scale9, _caps);
}

}  // namespace eng
