/*
 * Plays the timeline of a layout file on a node tree as an Action. startWithTarget resolves each
 * track's target name to a node once; afterwards step moves the playhead and apply writes the
 * sampled values to the bound nodes. The goto calls and play move the same playhead and apply at
 * once, so the tree shows the new frame without waiting for a step. Bound nodes are held weakly,
 * so a player does not keep them alive.
 */
#include "engine/layout/TimelinePlayer.h"

#include "engine/core/Log.h"
#include "engine/math/Numeric.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/ImageView.h"

namespace eng {

namespace {

// The first node of that name, depth first in child order, as the layout lists them;
// unnamed containers (a scroll view's inner container) are looked through.
Node* findNamed(Node& at, std::string_view name) {
    for (const auto& c : at.getChildren()) {
        if (c->getName() == name) return c.get();
        if (Node* n = findNamed(*c, name)) return n;
    }
    return nullptr;
}

// The built tree can hold unnamed containers that the layout does not list, so these count as
// transparent. Direct children are all tried first, and one of them wins over a match inside an
// unnamed container listed earlier.
Node* childNamed(Node& at, std::string_view name) {
    for (const auto& c : at.getChildren())
        if (c->getName() == name) return c.get();
    for (const auto& c : at.getChildren())
        if (c->getName().empty())
            if (Node* n = childNamed(*c, name)) return n;
    return nullptr;
}

Node* resolve(Node& root, const std::string& target) {
    if (target.empty()) return &root;
    if (target.find('/') == std::string::npos) return findNamed(root, target);
    Node* at = &root;
    std::size_t start = 0;
    while (at) {
        std::size_t end = target.find('/', start);
        std::string part = target.substr(start, end == std::string::npos ? std::string::npos : end - start);
        // Empty parts are skipped, so "a//b" finds the same node as "a/b".
        if (!part.empty()) at = childNamed(*at, part);
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return at;
}

// Keys far beyond a float's range interpolate to NaN; that must not reach the cast.
std::uint8_t byte(float v) { return clampToInteger<std::uint8_t>(v + 0.5f); }

}  // namespace

// A null file or one without a timeline gives empty data, and the player then has no tracks to
// bind.
TimelinePlayer::TimelinePlayer(std::shared_ptr<const LayoutFile> file)
    : _file(std::move(file)), _data(_file && _file->timeline ? *_file->timeline : TimelineData{}), _head(_data) {}

std::shared_ptr<TimelinePlayer> TimelinePlayer::create(std::shared_ptr<const LayoutFile> file) {
    return std::make_shared<TimelinePlayer>(std::move(file));
}

// The copy shares the file but takes over neither the playhead's position nor the bound nodes and
// callbacks.
std::shared_ptr<Action> TimelinePlayer::clone() const { return create(_file); }

void TimelinePlayer::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    // Bindings of an earlier start are dropped first, or a restart would apply each track twice.
    _bound.clear();
    if (!target) return;
    for (const TimelineTrack& t : _data.tracks) {
        Node* n = resolve(*target, t.target);
        if (n) {
            // The weak pointer is empty unless a shared_ptr owns the node, and apply would then
            // skip it; this holds for the target itself too.
            _bound.push_back({&t, n->weak_from_this(), {}});
        } else {
            log::warn("timeline target not found: " + t.target);
        }
    }
    apply();
}

void TimelinePlayer::stop() {
    _bound.clear();
    Action::stop();
}

void TimelinePlayer::gotoFrameAndPlay(int start, int end, bool loop) {
    _head.gotoFrameAndPlay(start, end, loop);
    apply();
}

void TimelinePlayer::gotoFrameAndPause(int frame) {
    _head.gotoFrameAndPause(frame);
    apply();
}

bool TimelinePlayer::isAnimationInfoExists(const std::string& name) const {
    for (const auto& a : _data.animations)
        if (a.name == name) return true;
    return false;
}

// The first animation of that name is used. An unknown name returns false and leaves the playhead
// as it was.
bool TimelinePlayer::play(const std::string& name, bool loop) {
    for (const auto& a : _data.animations)
        if (a.name == name) {
            gotoFrameAndPlay(a.start, a.end, loop);
            return true;
        }
    return false;
}

void TimelinePlayer::apply() {
    float f = _head.currentFrame();
    for (Bound& b : _bound) {
        auto node = b.node.lock();
        // The node has been destroyed since the start; the other tracks go on.
        if (!node) continue;
        TimelineKey k = TimelinePlayhead::sample(*b.track, f);
        switch (b.track->property) {
            case TimelineProperty::Position: node->setPosition(k.v[0], k.v[1]); break;
            case TimelineProperty::Scale:
                node->setScaleX(k.v[0]);
                node->setScaleY(k.v[1]);
                break;
            case TimelineProperty::Rotation: node->setRotation(k.v[0]); break;
            case TimelineProperty::Opacity: node->setOpacity(byte(k.v[0])); break;
            case TimelineProperty::Color: node->setColor({byte(k.v[0]), byte(k.v[1]), byte(k.v[2])}); break;
            case TimelineProperty::Visible: node->setVisible(k.on); break;
            case TimelineProperty::Image: {
                // Loads only when the sampled path changes, not on each step.
                if (k.image.path == b.shownImage) break;
                b.shownImage = k.image.path;
                if (auto* iv = dynamic_cast<ImageView*>(node.get())) {
                    iv->loadTexture(k.image);
                } else if (auto* sp = dynamic_cast<Sprite*>(node.get())) {
                    if (k.image.isFrame) {
                        sp->setSpriteFrame(k.image.path);
                    } else {
                        sp->setTexture(k.image.path);
                    }
                }
                break;
            }
        }
    }
}

void TimelinePlayer::step(float dt) {
    if (!_head.isPlaying()) return;
    // A callback may release the last outside reference to this player, so one is held until the
    // step ends.
    auto self = shared_from_this();
    auto result = _head.advance(dt);
    // Applied before the callbacks, so that they see the nodes at the new frame.
    apply();
    for (const TimelineEvent* e : result.events) {
        if (!_onFrameEvent) break;
        // Called through a copy, because the handler may replace or clear _onFrameEvent while it
        // runs. The test above is repeated per event, so clearing it stops the remaining ones.
        auto cb = _onFrameEvent;
        cb(e->name, e->frame);
    }
    // One call for each end reached: a count of 3 gives three calls unless the handler is cleared
    // in between.
    for (int i = 0; i < result.endsReached && _onLastFrame; ++i) {
        auto cb = _onLastFrame;
        cb();
    }
}

}  // namespace eng
