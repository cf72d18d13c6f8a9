#pragma once
// A panel: a widget with an optional background (colour, picture) that may clip its
// children to its box. Panels take no touches unless told to (a dimmed cover that closes a
// window does).
#include "engine/core/VisibleChange.h"
#include "engine/ui/Widget.h"
#include "engine/ui/WidgetImage.h"

namespace eng {

class Layout : public Widget {
public:
    enum class BackGroundColorType { NONE, SOLID };

    Layout();
    static std::shared_ptr<Layout> create();

    void setBackGroundColorType(BackGroundColorType type) { setDrawn(_colorType, type); }
    BackGroundColorType getBackGroundColorType() const { return _colorType; }
    // Also turns the solid background on.
    void setBackGroundColor(Color3B color);
    Color3B getBackGroundColor() const { return _bgColor; }
    void setBackGroundColorOpacity(std::uint8_t opacity) { setDrawn(_bgOpacity, opacity); }
    std::uint8_t getBackGroundColorOpacity() const { return _bgOpacity; }

    void setBackGroundImage(const ImageRef& image) { _bgImage.load(image); }
    void setBackGroundImage(const std::string& file, bool isFrame = false) { _bgImage.load({file, isFrame, {}}); }
    void removeBackGroundImage() { _bgImage.clear(); }
    void setBackGroundImageScale9Enabled(bool on) { setDrawn(_bgScale9, on); }
    void setBackGroundImageCapInsets(Rect caps) { setDrawn(_bgCaps, caps); }

    void setClippingEnabled(bool on) { setDrawn(_clipping, on); }
    bool isClippingEnabled() const override { return _clipping; }

    void visit(Renderer& renderer, const AffineTransform& parentTransform, std::uint32_t flags) override;
    void draw(Renderer& renderer, const AffineTransform& transform, std::uint32_t flags) override;

    // The box of a node's content in world space, for a given node-to-world transform.
    static Rect worldBox(const AffineTransform& t, Size size);

private:
    BackGroundColorType _colorType = BackGroundColorType::NONE;
    Color3B _bgColor;
    std::uint8_t _bgOpacity = 255;
    WidgetImage _bgImage;
    bool _bgScale9 = false;
    Rect _bgCaps;
    bool _clipping = false;
};

using Panel = Layout;

}  // namespace eng
