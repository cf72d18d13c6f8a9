#pragma once
// A node showing a texture that is drawn into: begin(), visit nodes into it, end().
// Nodes visited into it are placed by their own transform from the target's bottom-left
// corner (a node at (10, 20) lands 10 right, 20 up), whatever the render texture's place.
// The node shows the picture centred on its position (anchor 0.5, 0.5), content size w x h.
// Drawing goes through the director's renderer at the moment of the call.
#include <memory>
#include <optional>
#include <string>

#include "engine/render/Texture.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"

namespace eng {

class Renderer;

class RenderTexture : public Node {
public:
    RenderTexture();

    // nullptr for a size below 1 x 1.
    static std::shared_ptr<RenderTexture> create(int width, int height);

    // False (and nothing is drawn until end) when there is no renderer or it cannot.
    bool begin();
    bool beginWithClear(Color4B color);
    // Draws a node (and its children) into the target; only between begin and end.
    void visitNode(Node& node);
    void end();
    // Fills the whole target at once (outside begin/end).
    void clear(Color4B color);

    std::optional<Image> newImage();
    // PNG; false when the pixels cannot be read or the file cannot be written.
    bool saveToFile(const std::string& path);

    const std::shared_ptr<Texture>& getTexture() const { return _texture; }
    const std::shared_ptr<Sprite>& getSprite() const { return _sprite; }
    // Renderer used for begin/end; the director's when none is set (tests may set one).
    void setRenderer(Renderer* renderer) { _renderer = renderer; }

private:
    Renderer* renderer() const;
    std::shared_ptr<Texture> _texture;
    std::shared_ptr<Sprite> _sprite;
    Renderer* _renderer = nullptr;
    Renderer* _active = nullptr;  // between begin and end
};

}  // namespace eng
