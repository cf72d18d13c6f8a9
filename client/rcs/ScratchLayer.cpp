/*
 * Draws cover pictures into one render target and erases them along the finger's path, while a
 * separate grid calculation estimates how much of each picture is gone. create only stores the
 * inputs; setScratchSize must follow, as it builds the target, the cell boxes, the brush and the
 * touch listener. Moves go through scratchAt, which records the point and erases, and getPercents
 * works from the recorded points, not from pixels. After onExit, scratching stops until
 * setScratchSize runs again.
 */
#include "client/rcs/ScratchLayer.h"

#include <cmath>
#include <set>
#include <utility>

#include "client/base/WeakCall.h"
#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/scene/Scale9Sprite.h"
#include "engine/scene/Sprite.h"

std::shared_ptr<ScratchLayer> ScratchLayer::create(std::vector<std::string> pictures, std::vector<eng::Vec2> positions,
                                                   std::optional<std::vector<eng::Size>> sizes,
                                                   std::optional<std::vector<eng::Rect>> capInsets,
                                                   std::function<void()> onDone) {
    auto layer = std::make_shared<ScratchLayer>();
    layer->m_png = std::move(pictures);
    layer->m_p = std::move(positions);
    layer->m_size = std::move(sizes);
    layer->m_rect = std::move(capInsets);
    layer->m_callfunc = std::move(onDone);
    layer->setIgnoreAnchorPointForPosition(true);
    layer->setContentSize(eng::Director::instance().getVisibleSize());
    return layer;
}

void ScratchLayer::setScratchSize(float radius, std::vector<double> shares, bool checkOnEnd) {
    // The radius is also the cell size and a divisor below, so zero or less becomes 1.
    _radius = radius > 0 ? radius : 1;
    _over = std::move(shares);
    _checkOnEnd = checkOnEnd;

    auto& director = eng::Director::instance();
    eng::Size visible = director.getVisibleSize();
    eng::Vec2 origin = director.getVisibleOrigin();
    if (_target) _target->removeFromParent();
    _target = eng::RenderTexture::create(static_cast<int>(visible.width), static_cast<int>(visible.height));
    if (_target) {
        _target->setPosition(origin.x + visible.width / 2, origin.y + visible.height / 2);
        addChild(_target);
    }

    // Nine-slice needs both lists; a picture past the end of either falls back to a plain sprite.
    bool nineSlice = m_size && m_rect;
    bool drawing = _target && _target->begin();
    m_boxs.clear();
    for (std::size_t i = 0; i < m_png.size(); ++i) {
        std::shared_ptr<eng::Node> pic;
        if (nineSlice && i < m_size->size() && i < m_rect->size()) {
            auto s9 = eng::Scale9Sprite::createWithSpriteFrameName(m_png[i], (*m_rect)[i]);
            if (s9) s9->setContentSize((*m_size)[i]);
            pic = s9;
        } else {
            pic = eng::Sprite::createWithSpriteFrameName(m_png[i]);
        }
        CellBox box;
        if (pic) {
            pic->setPosition(i < m_p.size() ? m_p[i] : eng::Vec2{});
            // The picture is drawn into the target but not added as a child, so its bounding box
            // stays in the coordinates of m_p. With radius 20, a left edge at 50 and a width of 90
            // give x 2 and width 5.
            if (drawing) _target->visitNode(*pic);
            eng::Rect bb = pic->getBoundingBox();
            box.x = static_cast<int>(std::floor(bb.origin.x / _radius));
            box.y = static_cast<int>(std::floor(bb.origin.y / _radius));
            box.width = static_cast<int>(std::ceil(bb.size.width / _radius));
            box.height = static_cast<int>(std::ceil(bb.size.height / _radius));
        } else {
            eng::log::error("ScratchLayer: no sprite frame " + m_png[i]);
        }
        // A missing frame still adds a zero box, so indexes keep matching m_png and _over.
        m_boxs.push_back(box);
    }
    if (drawing) _target->end();

    _brush = eng::DrawNode::create();
    _brush->drawSolidCircle({0, 0}, _radius, 30, {255, 255, 255, 255});
    _brush->setBlendMode(eng::BlendMode::Erase);

    if (_listener) director.getEventDispatcher().removeEventListener(_listener);
    _listener = eng::EventListenerTouchOneByOne::create();
    _listener->onTouchBegan = weakCall(this, [](ScratchLayer& self) { return !self._scratchOver; });
    _listener->onTouchMoved = weakCall(
        this, [](ScratchLayer& self, eng::Touch* touch, eng::Event*) { self.scratchAt(touch->getLocation()); });
    _listener->onTouchEnded = weakCall(this, [](ScratchLayer& self) {
        if (self._checkOnEnd && !self._scratchOver) self.getPercents(true);
    });
    director.getEventDispatcher().addEventListenerWithSceneGraphPriority(_listener, this);
}

void ScratchLayer::scratchAt(eng::Vec2 point) {
    if (_scratchOver || !_brush) return;
    // Recorded even without a target, since the shares need only the points.
    ps.push_back(point);
    if (!_target) return;
    _brush->setPosition(_target->convertToNodeSpace(point));
    if (_target->begin()) {
        _target->visitNode(*_brush);
        _target->end();
    }
}

std::vector<double> ScratchLayer::getPercents(bool check) {
    if (ps.empty()) return {};
    // Sets keep a cell from counting twice when points lie close together.
    std::vector<std::set<std::pair<int, int>>> scratched(m_boxs.size());
    for (const auto& p : ps) {
        int cx = static_cast<int>(std::floor(p.x / _radius));
        int cy = static_cast<int>(std::floor(p.y / _radius));
        for (std::size_t i = 0; i < m_boxs.size(); ++i) {
            if (!m_boxs[i].contains(cx, cy)) continue;
            // Each point marks its own cell and the four beside it; neighbours outside the box are
            // left out when counting.
            for (auto [dx, dy] : {std::pair{0, 0}, {-1, 0}, {1, 0}, {0, 1}, {0, -1}})
                scratched[i].insert({cx + dx, cy + dy});
        }
    }
    std::vector<double> shares;
    bool reached = true;
    for (std::size_t i = 0; i < m_boxs.size(); ++i) {
        const CellBox& box = m_boxs[i];
        // One point well inside a 5 by 5 box marks 5 cells; with the starting 1 the share is 6 /
        // (4 * 4) = 0.375.
        int count = 1;
        for (const auto& [cx, cy] : scratched[i])
            if (box.contains(cx, cy)) ++count;
        // A box one cell wide or high has no area to measure: callers use larger pictures,
        // and such a picture counts as a single cell rather than dividing by zero.
        int area = (box.width - 1) * (box.height - 1);
        double share = static_cast<double>(count) / (area > 0 ? area : 1);
        shares.push_back(share);
        // Pictures without an entry in _over do not hold back the end.
        if (i < _over.size() && share < _over[i]) reached = false;
    }
    // Once over, the callback has had its one call.
    if (reached && check && m_callfunc && !_scratchOver) {
        // Set before the call, so a callback that calls getPercents again does not start itself a
        // second time. The copy keeps the function alive even if the callback releases the layer.
        _scratchOver = true;
        auto done = m_callfunc;
        done();
    }
    return shares;
}

void ScratchLayer::onExit() {
    if (_listener) {
        eng::Director::instance().getEventDispatcher().removeEventListener(_listener);
        _listener.reset();
    }
    // Without a brush, scratchAt ignores later points.
    _brush.reset();
    eng::Node::onExit();
}
