#pragma once
// A picture widget (file or atlas frame), drawn at its natural size, or nine-sliced to any
// size. Takes no touches unless told to.
#include "engine/core/VisibleChange.h"
#include "engine/ui/Widget.h"
#include "engine/ui/WidgetImage.h"

namespace eng {

class ImageView : public Widget {
public:
    enum class TextureResType { LOCAL, PLIST };

    static std::shared_ptr<ImageView> create();
    static std::shared_ptr<ImageView> create(const std::string& image, TextureResType type = TextureResType::LOCAL);

    // False when the picture is missing (the view then draws nothing).
    bool loadTexture(const std::string& image, TextureResType type = TextureResType::LOCAL);
    bool loadTexture(const ImageRef& image);
    const ImageRef& getImage() const { return _image.ref(); }
    void setScale9Enabled(bool on);
    bool isScale9Enabled() const { return _scale9; }
    void setCapInsets(Rect caps) { setDrawn(_caps, caps); }
    // With scale9 the picture stretches to the content size; without, the content size
    // follows the picture unless ignoreContentAdaptWithSize(false) was asked for.
    void ignoreContentAdaptWithSize(bool ignore);

    void draw(Renderer& renderer, const AffineTransform& transform, std::uint32_t flags) override;

private:
    WidgetImage _image;
    bool _scale9 = false;
    bool _adapt = true;
    Rect _caps;
};

}  // namespace eng
