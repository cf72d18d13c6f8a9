#pragma once
// A push button: normal, pressed and disabled pictures (files or atlas frames), an optional
// title, and a press zoom (the pictures grow while pressed; the node's own scale is left
// to the caller). Bright false or enabled false shows the disabled picture (or the normal
// one greyed when there is none).
#include "engine/core/VisibleChange.h"
#include "engine/scene/Label.h"
#include "engine/ui/Widget.h"
#include "engine/ui/WidgetImage.h"

namespace eng {

class Button : public Widget {
public:
    enum class TextureResType { LOCAL, PLIST };

    Button();
    static std::shared_ptr<Button> create();
    static std::shared_ptr<Button> create(const std::string& normal, const std::string& pressed = {},
                                          const std::string& disabled = {},
                                          TextureResType type = TextureResType::LOCAL);

    void loadTextures(const std::string& normal, const std::string& pressed, const std::string& disabled = {},
                      TextureResType type = TextureResType::LOCAL);
    void loadTextureNormal(const ImageRef& image);
    void loadTexturePressed(const ImageRef& image) { _pressed.load(image); }
    void loadTextureDisabled(const ImageRef& image) { _disabled.load(image); }
    const ImageRef& getNormalImage() const { return _normal.ref(); }
    void setScale9Enabled(bool on) { setDrawn(_scale9, on); }
    bool isScale9Enabled() const { return _scale9; }
    void setCapInsets(Rect caps) { setDrawn(_caps, caps); }

    void setTitleText(const std::string& text) { _title->setString(text); }
    const std::string& getTitleText() const { return _title->getString(); }
    void setTitleColor(Color3B color) { _title->setTextColor({color.r, color.g, color.b, 255}); }
    Color3B getTitleColor() const;
    void setTitleFontSize(float size) { _title->setFontSize(size); }
    float getTitleFontSize() const { return _title->getFontSize(); }
    void setTitleFontName(const std::string& font) { _title->setFontFile(font); }
    Label* getTitleRenderer() const { return _title.get(); }

    // Pressed pictures grow by this share (0.1 = 10 %); off with setPressedActionEnabled(false).
    void setZoomScale(float scale) { setDrawn(_zoomScale, scale); }
    float getZoomScale() const { return _zoomScale; }
    void setPressedActionEnabled(bool on) { setDrawn(_pressedAction, on); }
    bool isPressedActionEnabled() const { return _pressedAction; }

    void draw(Renderer& renderer, const AffineTransform& transform, std::uint32_t flags) override;

private:
    WidgetImage _normal, _pressed, _disabled;
    std::shared_ptr<Label> _title;
    bool _scale9 = false;
    Rect _caps;
    float _zoomScale = 0.1f;
    bool _pressedAction = true;
};

}  // namespace eng
