/*
 * Draws nodes into an offscreen texture and shows the result through a child sprite. begin() makes
 * _texture the renderer's target and keeps that renderer in _active; visitNode() and end() work
 * through _active and do nothing while it is null. Reading pixels back uses the active renderer,
 * or else the one renderer() finds.
 */
#include "engine/scene/RenderTexture.h"

#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/core/VisibleChange.h"
#include "engine/render/Renderer.h"

namespace eng {

RenderTexture::RenderTexture() { setAnchorPoint({0.5f, 0.5f}); }

std::shared_ptr<RenderTexture> RenderTexture::create(int width, int height) {
    auto texture = Texture::createRenderTarget(width, height);
    if (!texture) return nullptr;
    auto rt = std::make_shared<RenderTexture>();
    rt->_texture = texture;
    rt->_sprite = Sprite::createWithTexture(texture);
    rt->_sprite->setPosition(width / 2.0f, height / 2.0f);
    rt->addChild(rt->_sprite);
    rt->setContentSize({static_cast<float>(width), static_cast<float>(height)});
    return rt;
}

Renderer* RenderTexture::renderer() const {
    if (_renderer) return _renderer;
    Director* d = Director::peekInstance();
    return d ? d->getRenderer() : nullptr;
}

bool RenderTexture::begin() {
    Renderer* r = renderer();
    if (!r) {
        log::warn("RenderTexture: no renderer to draw with");
        return false;
    }
    // A second begin() closes the open pass first, so beginTarget() and endTarget() stay paired.
    if (_active) end();
    if (!r->beginTarget(_texture)) return false;
    // Set only once the target is open, so a failed begin() leaves visitNode() and end() without
    // effect. A setRenderer() call in between does not change which renderer closes the pass.
    _active = r;
    return true;
}

bool RenderTexture::beginWithClear(Color4B color) {
    if (!begin()) return false;
    _active->clearCurrent(color);
    return true;
}

void RenderTexture::visitNode(Node& node) {
    if (!_active) return;
    node.visit(*_active, AffineTransform::identity());
}

void RenderTexture::end() {
    if (!_active) return;
    _active->endTarget();
    _active = nullptr;
    // The picture on screen is this texture.
    markVisibleChange();
}

void RenderTexture::clear(Color4B color) {
    if (beginWithClear(color)) end();
}

std::optional<Image> RenderTexture::newImage() {
    Renderer* r = _active ? _active : renderer();
    if (!r) return std::nullopt;
    return r->readTexture(_texture);
}

bool RenderTexture::saveToFile(const std::string& path) {
    auto img = newImage();
    bool ok = img && img->savePng(path);
    if (!ok) log::warn("RenderTexture: not saved: " + path);
    return ok;
}

}  // namespace eng
