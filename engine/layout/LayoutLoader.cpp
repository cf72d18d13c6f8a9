/*
 * Turns a layout name or text into a live node tree in two stages: the document is parsed into
 * plain data, then Builder walks that data recursively and creates the nodes. load, createTimeline
 * and the includes met during a build all go through readFile and so share one cache of parsed
 * files. A Builder serves a single build and carries the error text, include depth and node count
 * through the recursion. A null node at any level gives up the whole tree, and the error then
 * travels back in the result.
 */
#include "engine/layout/LayoutLoader.h"

#include <map>

#include "engine/core/Log.h"
#include "engine/layout/LayoutKinds.h"
#include "engine/layout/ResFileReader.h"
#include "engine/ui/Widget.h"

namespace eng {

namespace {

constexpr int kMaxIncludeDepth = 8;

std::map<std::string, std::shared_ptr<const LayoutFile>>& cache() {
    static std::map<std::string, std::shared_ptr<const LayoutFile>> c;
    return c;
}

struct Builder {
    std::string error;
    int depth = 0;
    int built = 0;  // nodes made so far in this load, includes counted as often as they are placed

    std::shared_ptr<Node> make(const LayoutKind& kind, const LayoutNodeData& d) {
        if (!kind.include) return kind.build(d);
        // Depth is 0 in the file being built, so eight includes may nest and the ninth is refused.
        // A file that includes itself ends here instead of recursing without end.
        if (depth >= kMaxIncludeDepth) {
            error = "includes nest too deep at \"" + d.text("file") + "\"";
            return nullptr;
        }
        auto parsed = LayoutLoader::readFile(d.text("file"));
        if (!parsed) {
            error = parsed.error;
            return nullptr;
        }
        ++depth;
        auto n = node(parsed.file->root);
        --depth;
        return n;
    }

    // Builds one node and its children.
    std::shared_ptr<Node> node(const LayoutNodeData& d) {
        const LayoutKind* kind = layoutKind(d.type);
        if (!kind) {
            error = "unknown node type \"" + d.type + "\"";
            return nullptr;
        }
        // An Include is not counted itself, because the root it brings in is counted by its own
        // call. Node 10000 is still built and the next one fails.
        if (!kind->include && ++built > LayoutLoader::kMaxNodes) {
            error = "more than " + std::to_string(LayoutLoader::kMaxNodes) + " nodes in one layout";
            return nullptr;
        }
        auto n = make(*kind, d);
        if (!n) return nullptr;
        if (kind->include) return n;  // the include node's own keys are applied by its parent
        n->setAnchorPoint(d.anchor.value_or(kind->anchor));
        common(*n, *kind, d);
        for (const LayoutNodeData& c : d.children) {
            auto child = node(c);
            if (!child) return nullptr;
            // Done before attaching, so that attach or addChild gets the child with the Include's
            // name, size and position already set.
            if (const LayoutKind* ck = layoutKind(c.type); ck->include) includedRoot(*child, *ck, c);
            if (kind->attach) kind->attach(*n, child, c.zOrder);
            else n->addChild(child, c.zOrder);
        }
        if (kind->finish) kind->finish(*n, d);
        return n;
    }

    // An included root takes the keys of the Include node that placed it.
    static void includedRoot(Node& root, const LayoutKind& include, const LayoutNodeData& d) {
        if (d.anchor) root.setAnchorPoint(*d.anchor);
        common(root, include, d);
    }

    // Runs twice on an included root, first with the root's own data and then with the Include's.
    // Name, size and the widget flags change only when given; tag, position, scale and the rest
    // are set each time, so for those the Include's defaults win too.
    static void common(Node& n, const LayoutKind& kind, const LayoutNodeData& d) {
        if (!d.name.empty()) n.setName(d.name);
        n.setTag(d.tag);
        if (d.size && kind.sized) n.setContentSize(*d.size);
        n.setPosition(d.position);
        n.setScaleX(d.scaleX);
        n.setScaleY(d.scaleY);
        n.setRotation(d.rotation);
        n.setVisible(d.visible);
        n.setOpacity(d.opacity);
        n.setColor(d.color);
        if (auto* w = dynamic_cast<Widget*>(&n)) {
            if (d.has("touchEnabled")) w->setTouchEnabled(d.flag("touchEnabled"));
            if (d.has("swallowTouches")) w->setSwallowTouches(d.flag("swallowTouches"));
            if (d.has("enabled")) w->setEnabled(d.flag("enabled"));
            if (d.has("bright")) w->setBright(d.flag("bright"));
        }
    }
};

}  // namespace

LayoutParseResult LayoutLoader::readFile(const std::string& name) {
    auto found = ResFileReader::readAny(name);
    if (!found) return {nullptr, "layout file \"" + name + "\" not found"};
    auto& c = cache();
    // The key is the path that was read, so "a/b" and "a/b.json" share one entry. Failures are not
    // stored and are tried again on the next call.
    if (auto it = c.find(found->path); it != c.end()) return {it->second, {}};
    auto parsed = LayoutParser::parse(found->text);
    if (!parsed) return {nullptr, "layout file \"" + found->path + "\": " + parsed.error};
    c[found->path] = parsed.file;
    return parsed;
}

void LayoutLoader::clearCache() { cache().clear(); }

LayoutLoadResult LayoutLoader::build(const LayoutFile& file) {
    Builder b;
    auto root = b.node(file.root);
    if (!root) return {nullptr, nullptr, b.error};
    // The outermost node has no parent that would apply its Include keys, so that happens here.
    if (const LayoutKind* kind = layoutKind(file.root.type); kind->include)
        Builder::includedRoot(*root, *kind, file.root);
    return {root, nullptr, {}};
}

LayoutLoadResult LayoutLoader::load(const std::string& name) {
    auto parsed = readFile(name);
    if (!parsed) {
        log::warn(parsed.error);
        return {nullptr, nullptr, parsed.error};
    }
    auto r = build(*parsed.file);
    if (!r) {
        r.error = "layout file \"" + name + "\": " + r.error;
        log::warn(r.error);
        return r;
    }
    if (parsed.file->timeline) r.timeline = TimelinePlayer::create(parsed.file);
    return r;
}

// Unlike load, this returns a failure without logging it, and the parsed text does not enter the
// cache.
LayoutLoadResult LayoutLoader::loadFromText(std::string_view text, const std::string& source) {
    auto parsed = LayoutParser::parse(text);
    if (!parsed) return {nullptr, nullptr, source + ": " + parsed.error};
    auto r = build(*parsed.file);
    if (!r) {
        r.error = source + ": " + r.error;
        return r;
    }
    if (parsed.file->timeline) r.timeline = TimelinePlayer::create(parsed.file);
    return r;
}

std::shared_ptr<TimelinePlayer> LayoutLoader::createTimeline(const std::string& name) {
    auto parsed = readFile(name);
    if (!parsed || !parsed.file->timeline) return nullptr;
    return TimelinePlayer::create(parsed.file);
}

}  // namespace eng
