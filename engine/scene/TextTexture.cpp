/*
 * Moves laid-out pixels into a texture the caller holds, and draws it in the node's displayed
 * colour and opacity.
 */
#include "engine/scene/TextTexture.h"

#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/scene/Node.h"

namespace eng {

void storeTextImage(std::shared_ptr<Texture>& texture, Image&& image) {
    if (image.empty()) {
        texture.reset();
    } else if (texture) {
        // The Texture object stays the same, so pointers to it remain valid.
        texture->setImage(std::move(image));
    } else {
        texture = Texture::createWithImage(std::move(image));
    }
}

void drawTextTexture(Renderer& renderer, const AffineTransform& transform, Texture& texture, const Node& node) {
    TexturedQuad q;
    q.texture = &texture;
    q.size = texture.getContentSize();
    // Pixels 30 high in a box 50 high move up by 20, leaving the spare space below.
    q.transform = transform * AffineTransform{1, 0, 0, 1, 0, node.getContentSize().height - q.size.height};
    Color3B c = node.getDisplayedColor();
    q.color = {c.r, c.g, c.b, node.getDisplayedOpacity()};
    renderer.drawQuad(q);
}

}  // namespace eng
