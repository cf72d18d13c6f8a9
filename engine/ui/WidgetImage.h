#pragma once
// One picture of a widget (a file or an atlas frame), drawn whole, nine-sliced or cut to a
// share of its width. Widgets draw their pictures themselves so that their look follows
// their own size and state without a tree of sprites.
#include <memory>

#include "engine/core/VisibleChange.h"
#include "engine/layout/LayoutData.h"
#include "engine/render/Renderer.h"
#include "engine/scene/SpriteFrame.h"

namespace eng {

class WidgetImage {
public:
    // False (and the picture empty) when the file or frame is missing.
    bool load(const ImageRef& ref);
    bool loadFile(const std::string& path) { return load(ImageRef{path, false, {}}); }
    bool loadFrame(const std::string& name) { return load(ImageRef{name, true, {}}); }
    void setFrame(std::shared_ptr<SpriteFrame> frame) { setDrawn(_frame, std::move(frame)); }
    void clear() {
        setDrawn(_frame, nullptr);
        _ref = {};
    }

    bool empty() const { return !_frame; }
    const ImageRef& ref() const { return _ref; }
    const std::shared_ptr<SpriteFrame>& frame() const { return _frame; }
    // The picture's own size (untrimmed).
    Size naturalSize() const;

    // Draws it over the box (0,0)-(size) of the frame `t` maps to world space.
    // scale9: stretched with fixed corners; capInsets in picture pixels (x, y from the top-left,
    // w, h the stretched middle); an empty rect takes the middle third.
    // share < 1 keeps that part of the width, from the left (or from the right when fromRight).
    void draw(Renderer& r, const AffineTransform& t, Size size, Color4B color, bool scale9 = false, Rect capInsets = {},
              float share = 1, bool fromRight = false) const;

private:
    std::shared_ptr<SpriteFrame> _frame;
    ImageRef _ref;
};

}  // namespace eng
