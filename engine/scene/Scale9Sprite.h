#pragma once
// A nine-slice picture: the corners keep their size, the edges stretch along one axis and
// the centre in both, so a small frame fills any preferred size. Cap insets give the centre
// rectangle in the frame's pixels (origin top-left); none means the middle third.
#include <memory>
#include <string>

#include "engine/core/VisibleChange.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"
#include "engine/scene/SpriteFrame.h"

namespace eng {

class Scale9Sprite : public Node {
public:
    Scale9Sprite();

    static std::shared_ptr<Scale9Sprite> create();
    // A picture file, or "#name" for a sprite frame. nullptr when it cannot be loaded.
    static std::shared_ptr<Scale9Sprite> create(const std::string& file, const Rect& capInsets = {});
    static std::shared_ptr<Scale9Sprite> createWithSpriteFrame(std::shared_ptr<SpriteFrame> frame,
                                                               const Rect& capInsets = {});
    static std::shared_ptr<Scale9Sprite> createWithSpriteFrameName(const std::string& name, const Rect& capInsets = {});

    // Keeps the current size when one was set; otherwise takes the frame's size.
    void setSpriteFrame(std::shared_ptr<SpriteFrame> frame);
    bool setTexture(const std::string& file);  // a file or "#name"; false leaves it unchanged
    const std::shared_ptr<SpriteFrame>& getSpriteFrame() const { return _frame; }

    void setCapInsets(const Rect& insets) { setDrawn(_capInsets, insets); }
    const Rect& getCapInsets() const { return _capInsets; }
    void setPreferredSize(Size size);
    Size getPreferredSize() const { return getContentSize(); }
    Size getOriginalSize() const { return _frame ? _frame->getRect().size : Size(); }
    // Off: the picture is simply stretched to the size.
    void setScale9Enabled(bool enabled) { setDrawn(_scale9, enabled); }
    bool isScale9Enabled() const { return _scale9; }

    void setBlendMode(BlendMode mode) { setDrawn(_blend, mode); }

    void draw(Renderer& renderer, const AffineTransform& transform, std::uint32_t flags) override;

private:
    std::shared_ptr<SpriteFrame> _frame;
    Rect _capInsets;
    bool _scale9 = true;
    bool _sizeSet = false;
    BlendMode _blend = BlendMode::Normal;
};

}  // namespace eng
