#pragma once
// A check box: a tap toggles it and fires SELECTED or UNSELECTED (after the touch callback's
// ENDED); setSelected changes it silently.
#include "engine/core/VisibleChange.h"
#include "engine/ui/Widget.h"
#include "engine/ui/WidgetImage.h"

namespace eng {

class CheckBox : public Widget {
public:
    enum class EventType { SELECTED = 0, UNSELECTED = 1 };
    using CheckBoxCallback = std::function<void(CheckBox* sender, EventType type)>;

    CheckBox();
    static std::shared_ptr<CheckBox> create();
    static std::shared_ptr<CheckBox> create(const std::string& background, const std::string& cross,
                                            bool isFrame = false);

    void loadTextures(const ImageRef& background, const ImageRef& backgroundSelected, const ImageRef& cross,
                      const ImageRef& backgroundDisabled = {}, const ImageRef& crossDisabled = {});
    void setSelected(bool selected) { setDrawn(_selected, selected); }
    bool isSelected() const { return _selected; }
    // Typed form of addEventListener; binding again replaces it.
    void addCheckBoxEventListener(CheckBoxCallback cb);

    void draw(Renderer& renderer, const AffineTransform& transform, std::uint32_t flags) override;

protected:
    void releaseUpEvent() override;

private:
    WidgetImage _bg, _bgSelected, _cross, _bgDisabled, _crossDisabled;
    bool _selected = false;
};

}  // namespace eng
