/*
 * Holds the picture, fill and stretching settings of a bar, which draw passes on to the picture
 * together.
 */
#pragma once
// A progress bar: its picture cut to a percent of its width, from the left or the right.
#include "engine/core/VisibleChange.h"
#include "engine/ui/Widget.h"
#include "engine/ui/WidgetImage.h"

namespace eng {

class LoadingBar : public Widget {
public:
    enum class Direction { LEFT, RIGHT };

    static std::shared_ptr<LoadingBar> create();
    // Starts empty unless a percent is given, unlike the plain create(), which leaves the bar
    // full.
    static std::shared_ptr<LoadingBar> create(const std::string& image, float percent = 0);

    bool loadTexture(const std::string& image, bool isFrame = false) {
        // Wraps the name in an ImageRef so that both forms of loading share one path, including
        // the sizing rule.
        return loadTexture(ImageRef{image, isFrame, {}});
    }
    bool loadTexture(const ImageRef& image);
    // Clamped to 0..100.
    void setPercent(float percent);
    float getPercent() const { return _percent; }
    void setDirection(Direction d) { setDrawn(_direction, d); }
    Direction getDirection() const { return _direction; }
    void setScale9Enabled(bool on) { setDrawn(_scale9, on); }
    void setCapInsets(Rect caps) { setDrawn(_caps, caps); }

    void draw(Renderer& renderer, const AffineTransform& transform, std::uint32_t flags) override;

private:
    WidgetImage _image;
    // Kept as 0..100, since setPercent clamps before storing; draw divides it by 100.
    float _percent = 100;
    Direction _direction = Direction::LEFT;
    bool _scale9 = false;
    Rect _caps;
};

}  // namespace eng
