#pragma once
// What text nodes (labels, rich text) share: their laid-out pixels kept in one texture, and
// that texture drawn from the top of the node's content box.
#include <cstdint>
#include <memory>

#include "engine/math/Geometry.h"

namespace eng {

class Node;
class Renderer;
class Texture;
struct Image;

// Replaces the texture's pixels with image (an empty image drops the texture).
void storeTextImage(std::shared_ptr<Texture>& texture, Image&& image);
// Draws the text's texture; the content box may be taller than the pixels.
void drawTextTexture(Renderer& renderer, const AffineTransform& transform, Texture& texture, const Node& node);

}  // namespace eng
