#include "engine/layout/LayoutLoader.h"

#include <map>

#include "engine/anim/Armature.h"
#include "engine/cache/SpriteFrameCache.h"
#include "engine/core/Log.h"
#include "engine/layout/ResFileReader.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/EditBox.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/ListView.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/PageView.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextAtlas.h"
#include "engine/ui/TextField.h"

namespace eng {

namespace {

constexpr int kMaxIncludeDepth = 8;

std::map<std::string, std::shared_ptr<const LayoutFile>>& cache() {
    static std::map<std::string, std::shared_ptr<const LayoutFile>> c;
    return c;
}

bool anchoredAtCorner(const std::string& type) {
    return type == "Node" || type == "Panel" || type == "Layout" || type == "ScrollView" || type == "ListView" ||
           type == "PageView" || type == "Include";
}

TextHAlignment hAlign(const std::string& s) {
    if (s == "center") return TextHAlignment::Center;
    if (s == "right") return TextHAlignment::Right;
    return TextHAlignment::Left;
}

TextVAlignment vAlign(const std::string& s) {
    if (s == "center") return TextVAlignment::Center;
    if (s == "bottom") return TextVAlignment::Bottom;
    return TextVAlignment::Top;
}

void applyPanel(Layout& p, const LayoutNodeData& d) {
    if (d.has("backgroundColor")) {
        p.setBackGroundColor(d.color3("backgroundColor"));
        p.setBackGroundColorOpacity(static_cast<std::uint8_t>(d.number("backgroundOpacity", 255)));
    }
    if (d.has("backgroundImage")) {
        p.setBackGroundImageScale9Enabled(d.flag("scale9"));
        p.setBackGroundImageCapInsets(d.rect("capInsets"));
        p.setBackGroundImage(d.image("backgroundImage"));
    }
    if (d.has("clipping")) p.setClippingEnabled(d.flag("clipping"));
}

void applyScroll(ScrollView& s, const LayoutNodeData& d, ScrollView::Direction def) {
    std::string dir = d.text("direction");
    s.setDirection(dir == "horizontal" ? ScrollView::Direction::HORIZONTAL
                   : dir == "both"     ? ScrollView::Direction::BOTH
                   : dir == "vertical" ? ScrollView::Direction::VERTICAL
                                       : def);
    if (d.has("bounce")) s.setBounceEnabled(d.flag("bounce"));
    if (d.has("scrollBar")) s.setScrollBarEnabled(d.flag("scrollBar"));
}

void applyTextField(TextField& f, const LayoutNodeData& d) {
    if (d.has("font")) f.setFontName(d.text("font"));
    if (d.has("fontSize")) f.setFontSize(d.number("fontSize"));
    if (d.has("placeholderColor")) f.setPlaceHolderColor(d.color3("placeholderColor"));
    if (d.has("maxLength")) {
        int n = static_cast<int>(d.number("maxLength"));
        f.setMaxLengthEnabled(n > 0);
        f.setMaxLength(n);
    }
    if (d.has("passwordChar")) f.setPasswordStyleText(d.text("passwordChar"));
    f.setPasswordEnabled(d.flag("password"));
    f.setPlaceHolder(d.text("placeholder"));
    f.setString(d.text("text"));
}

struct Builder {
    std::string error;
    int depth = 0;

    std::shared_ptr<Node> make(const LayoutNodeData& d) {
        const std::string& t = d.type;
        if (t == "Node") return Node::create();
        if (t == "Sprite") {
            auto s = Sprite::create();
            ImageRef img = d.image("image");
            if (!img.empty()) {
                if (img.isFrame) {
                    if (!img.plist.empty()) SpriteFrameCache::instance().addSpriteFramesWithFile(img.plist);
                    if (!s->setSpriteFrame(img.path) && !s->setTexture(img.path))
                        log::warn("layout picture not found: " + img.path);
                } else if (!s->setTexture(img.path)) {
                    log::warn("layout picture not found: " + img.path);
                }
            }
            s->setFlippedX(d.flag("flipX"));
            s->setFlippedY(d.flag("flipY"));
            return s;
        }
        if (t == "ImageView") {
            auto v = ImageView::create();
            v->setScale9Enabled(d.flag("scale9"));
            v->setCapInsets(d.rect("capInsets"));
            if (d.size) v->ignoreContentAdaptWithSize(false);
            if (d.has("image")) v->loadTexture(d.image("image"));
            return v;
        }
        if (t == "Button") {
            auto b = Button::create();
            b->setScale9Enabled(d.flag("scale9"));
            b->setCapInsets(d.rect("capInsets"));
            if (d.has("normal")) b->loadTextureNormal(d.image("normal"));
            if (d.has("pressed")) b->loadTexturePressed(d.image("pressed"));
            if (d.has("disabled")) b->loadTextureDisabled(d.image("disabled"));
            if (d.has("titleFont")) b->setTitleFontName(d.text("titleFont"));
            if (d.has("titleFontSize")) b->setTitleFontSize(d.number("titleFontSize"));
            if (d.has("titleColor")) b->setTitleColor(d.color3("titleColor"));
            b->setTitleText(d.text("title"));
            if (d.has("pressZoom")) b->setZoomScale(d.number("pressZoom"));
            return b;
        }
        if (t == "Text") {
            auto x = Text::create();
            if (d.has("font")) x->setFontName(d.text("font"));
            if (d.has("fontSize")) x->setFontSize(d.number("fontSize"));
            x->setTextHorizontalAlignment(hAlign(d.text("hAlign")));
            x->setTextVerticalAlignment(vAlign(d.text("vAlign")));
            if (d.has("areaSize")) x->setTextAreaSize(d.size2("areaSize"));
            if (d.has("outlineColor")) {
                Color3B c = d.color3("outlineColor");
                x->enableOutline({c.r, c.g, c.b, 255}, static_cast<int>(d.number("outlineSize", 1)));
            }
            x->setString(d.text("text"));
            return x;
        }
        if (t == "TextAtlas") {
            return TextAtlas::create(d.text("text"), d.text("charMap"), d.number("itemWidth"), d.number("itemHeight"),
                                     d.text("startChar", "0"));
        }
        if (t == "LoadingBar") {
            auto b = LoadingBar::create();
            b->setScale9Enabled(d.flag("scale9"));
            b->setCapInsets(d.rect("capInsets"));
            if (d.has("image")) b->loadTexture(d.image("image"));
            b->setPercent(d.number("percent", 100));
            b->setDirection(d.text("direction") == "right" ? LoadingBar::Direction::RIGHT
                                                           : LoadingBar::Direction::LEFT);
            return b;
        }
        if (t == "Slider") {
            auto s = Slider::create();
            s->loadBarTexture(d.image("bar"));
            s->loadProgressBarTexture(d.image("progressBar"));
            s->loadSlidBallTextures(d.image("ball"), d.image("ballPressed"), d.image("ballDisabled"));
            s->setPercent(d.number("percent"));
            return s;
        }
        if (t == "CheckBox") {
            auto c = CheckBox::create();
            c->loadTextures(d.image("background"), d.image("backgroundSelected"), d.image("cross"),
                            d.image("backgroundDisabled"), d.image("crossDisabled"));
            c->setSelected(d.flag("selected"));
            return c;
        }
        if (t == "TextField") {
            auto f = TextField::create();
            applyTextField(*f, d);
            return f;
        }
        if (t == "EditBox") {
            auto e = std::make_shared<EditBox>();
            e->setBackground(d.image("background"));
            e->setBackgroundCapInsets(d.rect("capInsets"));
            applyTextField(*e, d);
            return e;
        }
        if (t == "Panel" || t == "Layout") {
            auto p = Layout::create();
            applyPanel(*p, d);
            return p;
        }
        if (t == "ScrollView") {
            auto s = ScrollView::create();
            applyPanel(*s, d);
            applyScroll(*s, d, ScrollView::Direction::VERTICAL);
            return s;
        }
        if (t == "ListView") {
            auto l = ListView::create();
            applyPanel(*l, d);
            applyScroll(*l, d, ScrollView::Direction::VERTICAL);
            if (d.has("itemsMargin")) l->setItemsMargin(d.number("itemsMargin"));
            if (d.has("gravity")) {
                static const std::map<std::string, ListView::Gravity> g = {
                    {"left", ListView::Gravity::LEFT},
                    {"right", ListView::Gravity::RIGHT},
                    {"centerHorizontal", ListView::Gravity::CENTER_HORIZONTAL},
                    {"top", ListView::Gravity::TOP},
                    {"bottom", ListView::Gravity::BOTTOM},
                    {"centerVertical", ListView::Gravity::CENTER_VERTICAL}};
                l->setGravity(g.at(d.text("gravity")));
            }
            return l;
        }
        if (t == "PageView") {
            auto p = PageView::create();
            applyPanel(*p, d);
            p->setDirection(d.text("direction") == "vertical" ? ScrollView::Direction::VERTICAL
                                                              : ScrollView::Direction::HORIZONTAL);
            return p;
        }
        if (t == "Armature") {
            std::string name = d.text("armature");
            auto a = Armature::create(name);
            if (!a) {
                // Like a missing picture: the window still opens, the animation is not shown.
                log::warn("layout armature not registered: " + name);
                return Node::create();
            }
            std::string motion = d.text("animation");
            if (!motion.empty()) a->getAnimation()->play(motion, -1, d.flag("loop") ? 1 : 0);
            return a;
        }
        if (t == "Include") {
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
        error = "unknown node type \"" + t + "\"";
        return nullptr;
    }

    // Builds one node and its children.
    std::shared_ptr<Node> node(const LayoutNodeData& d) {
        auto n = make(d);
        if (!n) return nullptr;
        if (d.type == "Include") return n;  // the include node's own keys are applied by its parent
        n->setAnchorPoint(d.anchor.value_or(anchoredAtCorner(d.type) ? Vec2{0, 0} : Vec2{0.5f, 0.5f}));
        common(*n, d);
        for (const LayoutNodeData& c : d.children) {
            auto child = node(c);
            if (!child) return nullptr;
            if (c.type == "Include") {
                if (c.anchor) child->setAnchorPoint(*c.anchor);
                common(*child, c);
            }
            attach(*n, d.type, child, c.zOrder);
        }
        if (d.type == "ScrollView" || d.type == "ListView") {
            auto* s = static_cast<ScrollView*>(n.get());
            if (d.has("innerSize")) s->setInnerContainerSize(d.size2("innerSize"));
            s->jumpToTop();
        }
        return n;
    }

    static void attach(Node& parent, const std::string& type, const std::shared_ptr<Node>& child, int z) {
        if (type == "ListView") {
            static_cast<ListView&>(parent).pushBackCustomItem(child);
            if (z != 0) child->setLocalZOrder(z);
        } else if (type == "PageView") {
            static_cast<PageView&>(parent).addPage(child);
        } else if (type == "ScrollView") {
            static_cast<ScrollView&>(parent).addChild(child, z);
        } else {
            parent.addChild(child, z);
        }
    }

    static void common(Node& n, const LayoutNodeData& d) {
        if (!d.name.empty()) n.setName(d.name);
        n.setTag(d.tag);
        if (d.size && d.type != "Text" && d.type != "Sprite" && d.type != "TextAtlas") n.setContentSize(*d.size);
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
    if (file.root.type == "Include") {
        if (file.root.anchor) root->setAnchorPoint(*file.root.anchor);
        Builder::common(*root, file.root);
    }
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
