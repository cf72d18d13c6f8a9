#pragma once
// A slider: a bar, its progress part up to the percent, and a ball the finger drags.
// Every change of percent by touch fires PERCENTAGE_CHANGED; setPercent does not.
#include "engine/core/VisibleChange.h"
#include "engine/ui/Widget.h"
#include "engine/ui/WidgetImage.h"

namespace eng {

class Slider : public Widget {
public:
    enum class EventType { ON_PERCENTAGE_CHANGED = 0, ON_SLIDEBALL_DOWN, ON_SLIDEBALL_UP, ON_SLIDEBALL_CANCEL };

    Slider();
    static std::shared_ptr<Slider> create();

    void loadBarTexture(const ImageRef& image);
    void loadProgressBarTexture(const ImageRef& image) { _progress.load(image); }
    void loadSlidBallTextures(const ImageRef& normal, const ImageRef& pressed = {}, const ImageRef& disabled = {});
    // Clamped to 0..100.
    void setPercent(float percent);
    float getPercent() const { return _percent; }
    void setMaxPercent(float max) { setDrawn(_max, max > 0 ? max : 100); }

    void draw(Renderer& renderer, const AffineTransform& transform, std::uint32_t flags) override;

protected:
    void pushDownEvent() override;
    void moveEvent() override;
    void releaseUpEvent() override;
    void cancelUpEvent() override;

private:
    void percentFromTouch(Vec2 world);

    WidgetImage _bar, _progress, _ball, _ballPressed, _ballDisabled;
    float _percent = 0;
    float _max = 100;
};

}  // namespace eng
