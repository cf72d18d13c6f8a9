/*
 * Defines the node types a layout file can name: the keys each accepts, its anchor, and the
 * functions that build the node, attach its children and finish it. makeKinds fills the table on
 * the first lookup and layoutKind finds an entry by name. Build functions read the already checked
 * props and call the new node's setters, sharing the apply helpers where types have keys in
 * common. Many keys are applied only when present, so the widget's own default stands otherwise.
 * Finish functions hold the steps that depend on the node's children or replace its common
 * properties.
 */
#include "engine/layout/LayoutKinds.h"

#include <initializer_list>
#include <map>

#include "engine/anim/Armature.h"
#include "engine/cache/SpriteFrameCache.h"
#include "engine/core/Log.h"
#include "engine/math/Numeric.h"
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

using Keys = std::vector<KeySpec>;

// Concatenates the shared lists in the order given, then the type's own keys. The pointers are
// read only during the call, so makeKinds can pass its locals. Duplicates are not removed: a key
// named in two lists would appear twice.
Keys join(std::initializer_list<const Keys*> parts, Keys own = {}) {
    Keys out;
    for (const Keys* p : parts) out.insert(out.end(), p->begin(), p->end());
    out.insert(out.end(), own.begin(), own.end());
    return out;
}

constexpr Vec2 kCorner{0, 0};
constexpr Vec2 kCentre{0.5f, 0.5f};

// An absent key reads as an empty string and falls through to Left, so "left" needs no test of its
// own.
TextHAlignment hAlign(const std::string& s) {
    if (s == "center") return TextHAlignment::Center;
    if (s == "right") return TextHAlignment::Right;
    return TextHAlignment::Left;
}

// Works like hAlign, with Top as the fallback for "top" and for an absent key.
TextVAlignment vAlign(const std::string& s) {
    if (s == "center") return TextVAlignment::Center;
    if (s == "bottom") return TextVAlignment::Bottom;
    return TextVAlignment::Top;
}

// Shared by the panel, scroll view, list view and page view builders, which all pass their node as
// a Layout. backgroundOpacity counts only together with backgroundColor, and scale9 and capInsets
// only together with backgroundImage.
void applyPanel(Layout& p, const LayoutNodeData& d) {
    if (d.has("backgroundColor")) {
        p.setBackGroundColor(d.color3("backgroundColor"));
        // Held to 0..255 like a node's own opacity.
        p.setBackGroundColorOpacity(clampToInteger<std::uint8_t>(d.number("backgroundOpacity", 255)));
    }
    if (d.has("backgroundImage")) {
        p.setBackGroundImageScale9Enabled(d.flag("scale9"));
        p.setBackGroundImageCapInsets(d.rect("capInsets"));
        p.setBackGroundImage(d.image("backgroundImage"));
    }
    if (d.has("clipping")) p.setClippingEnabled(d.flag("clipping"));
}

// An absent direction gives vertical. Page views don't come through here: their direction falls
// back to horizontal, and their schema has no bounce or scrollBar.
void applyScroll(ScrollView& s, const LayoutNodeData& d) {
    std::string dir = d.text("direction");
    s.setDirection(dir == "horizontal" ? ScrollView::Direction::HORIZONTAL
                   : dir == "both"     ? ScrollView::Direction::BOTH
                                       : ScrollView::Direction::VERTICAL);
    if (d.has("bounce")) s.setBounceEnabled(d.flag("bounce"));
    if (d.has("scrollBar")) s.setScrollBarEnabled(d.flag("scrollBar"));
}

// Also used for edit boxes, which are passed as a TextField. The typed text's colour is not set
// here but in finishTextField.
void applyTextField(TextField& f, const LayoutNodeData& d) {
    if (d.has("font")) f.setFontName(d.text("font"));
    if (d.has("fontSize")) f.setFontSize(d.number("fontSize"));
    if (d.has("placeholderColor")) f.setPlaceHolderColor(d.color3("placeholderColor"));
    // A maxLength of 12 switches the limit on with 12; zero or a negative number switches it off.
    if (d.has("maxLength")) {
        int n = d.integer("maxLength");
        f.setMaxLengthEnabled(n > 0);
        f.setMaxLength(n);
    }
    if (d.has("passwordChar")) f.setPasswordStyleText(d.text("passwordChar"));
    // These three are set without a presence check, so an absent key means no password mode or an
    // empty string. The text goes in last, once the length limit and password settings have been
    // made.
    f.setPasswordEnabled(d.flag("password"));
    f.setPlaceHolder(d.text("placeholder"));
    f.setString(d.text("text"));
}

// A field's "color" is its typed text's colour, as a text's is, not a tint: the placeholder keeps
// its own colour, and an edit box made from the field takes the text colour it copies.
void finishTextField(Node& n, const LayoutNodeData& d) {
    // The cast is unchecked. It holds because makeKinds gives this function only to TextField and
    // EditBox, and both builders create a TextField or a class derived from it.
    auto& f = static_cast<TextField&>(n);
    f.setTextColor({d.color.r, d.color.g, d.color.b, 255});
    // White is the neutral tint, so the colour set just above shows as given.
    f.setColor({255, 255, 255});
}

// Scroll views keep their children in the inner container, which is sized after them.
void finishScroll(Node& n, const LayoutNodeData& d) {
    // The cast is unchecked, so only ScrollView and types derived from it may name this function
    // in the table; at present those are ScrollView and ListView.
    auto& s = static_cast<ScrollView&>(n);
    if (d.has("innerSize")) s.setInnerContainerSize(d.size2("innerSize"));
    // Must follow the resize, so that the view jumps to the top of the container at its final
    // size.
    s.jumpToTop();
}

// Returns a sprite in every case. A picture that can't be found is only logged, so one bad path
// doesn't stop the rest of the layout from being built.
std::shared_ptr<Node> buildSprite(const LayoutNodeData& d) {
    auto s = Sprite::create();
    ImageRef img = d.image("image");
    if (!img.empty()) {
        if (img.isFrame) {
            // The atlas has to be loaded before the frame is looked up by name in the next step.
            if (!img.plist.empty()) SpriteFrameCache::instance().addSpriteFramesWithFile(img.plist);
            // If no frame has this name, the same string is tried as a texture file. The warning
            // comes only when both fail.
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

std::shared_ptr<Node> buildImageView(const LayoutNodeData& d) {
    auto v = ImageView::create();
    v->setScale9Enabled(d.flag("scale9"));
    v->setCapInsets(d.rect("capInsets"));
    // A size given in the layout must win over the picture's own size, so adapting to the content
    // is turned off. Without a size the view keeps its default behaviour.
    if (d.size) v->ignoreContentAdaptWithSize(false);
    if (d.has("image")) v->loadTexture(d.image("image"));
    return v;
}

// Each picture is loaded only if its key is present, so a button may have just a normal picture.
// The title is always set, and is empty when absent.
std::shared_ptr<Node> buildButton(const LayoutNodeData& d) {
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

std::shared_ptr<Node> buildText(const LayoutNodeData& d) {
    auto x = Text::create();
    if (d.has("font")) x->setFontName(d.text("font"));
    if (d.has("fontSize")) x->setFontSize(d.number("fontSize"));
    x->setTextHorizontalAlignment(hAlign(d.text("hAlign")));
    x->setTextVerticalAlignment(vAlign(d.text("vAlign")));
    if (d.has("areaSize")) x->setTextAreaSize(d.size2("areaSize"));
    // outlineSize has an effect only when outlineColor is present, and is 1 if left out. Layout
    // colours have no alpha, so the outline is made opaque with 255.
    if (d.has("outlineColor")) {
        Color3B c = d.color3("outlineColor");
        x->enableOutline({c.r, c.g, c.b, 255}, clampToInteger<int>(d.number("outlineSize", 1)));
    }
    x->setString(d.text("text"));
    return x;
}

// All settings go in at creation. A missing itemWidth or itemHeight is passed as 0, while a
// missing startChar becomes the character "0".
std::shared_ptr<Node> buildTextAtlas(const LayoutNodeData& d) {
    return TextAtlas::create(d.text("text"), d.text("charMap"), d.number("itemWidth"), d.number("itemHeight"),
                             d.text("startChar", "0"));
}

std::shared_ptr<Node> buildLoadingBar(const LayoutNodeData& d) {
    auto b = LoadingBar::create();
    b->setScale9Enabled(d.flag("scale9"));
    b->setCapInsets(d.rect("capInsets"));
    if (d.has("image")) b->loadTexture(d.image("image"));
    // A bar without a percent starts full, whereas a slider without one starts at 0.
    b->setPercent(d.number("percent", 100));
    b->setDirection(d.text("direction") == "right" ? LoadingBar::Direction::RIGHT : LoadingBar::Direction::LEFT);
    return b;
}

// Unlike the button builder, this one makes the load calls even for absent picture keys, so those
// functions receive whatever image() yields for a missing key.
std::shared_ptr<Node> buildSlider(const LayoutNodeData& d) {
    auto s = Slider::create();
    s->loadBarTexture(d.image("bar"));
    s->loadProgressBarTexture(d.image("progressBar"));
    s->loadSlidBallTextures(d.image("ball"), d.image("ballPressed"), d.image("ballDisabled"));
    s->setPercent(d.number("percent"));
    return s;
}

std::shared_ptr<Node> buildCheckBox(const LayoutNodeData& d) {
    auto c = CheckBox::create();
    // The order is that of loadTextures: both disabled pictures come last, after the cross, and
    // not next to their enabled counterparts. All five are ImageRefs, so the compiler won't notice
    // a swap.
    c->loadTextures(d.image("background"), d.image("backgroundSelected"), d.image("cross"),
                    d.image("backgroundDisabled"), d.image("crossDisabled"));
    c->setSelected(d.flag("selected"));
    return c;
}

std::shared_ptr<Node> buildTextField(const LayoutNodeData& d) {
    auto f = TextField::create();
    applyTextField(*f, d);
    return f;
}

std::shared_ptr<Node> buildEditBox(const LayoutNodeData& d) {
    auto e = std::make_shared<EditBox>();
    e->setBackground(d.image("background"));
    e->setBackgroundCapInsets(d.rect("capInsets"));
    applyTextField(*e, d);
    return e;
}

// Serves two table entries, "Panel" and "Layout", which therefore behave alike.
std::shared_ptr<Node> buildPanel(const LayoutNodeData& d) {
    auto p = Layout::create();
    applyPanel(*p, d);
    return p;
}

std::shared_ptr<Node> buildScrollView(const LayoutNodeData& d) {
    auto s = ScrollView::create();
    applyPanel(*s, d);
    applyScroll(*s, d);
    return s;
}

std::shared_ptr<Node> buildListView(const LayoutNodeData& d) {
    auto l = ListView::create();
    applyPanel(*l, d);
    applyScroll(*l, d);
    if (d.has("itemsMargin")) l->setItemsMargin(d.number("itemsMargin"));
    if (d.has("gravity")) {
        static const std::map<std::string, ListView::Gravity> g = {
            {"left", ListView::Gravity::LEFT},
            {"right", ListView::Gravity::RIGHT},
            {"centerHorizontal", ListView::Gravity::CENTER_HORIZONTAL},
            {"top", ListView::Gravity::TOP},
            {"bottom", ListView::Gravity::BOTTOM},
            {"centerVertical", ListView::Gravity::CENTER_VERTICAL}};
        // at() throws std::out_of_range for a name not in the map. The schema's gravity list in
        // makeKinds has the same six names, so a name added there must be added here too.
        l->setGravity(g.at(d.text("gravity")));
    }
    return l;
}

std::shared_ptr<Node> buildPageView(const LayoutNodeData& d) {
    auto p = PageView::create();
    applyPanel(*p, d);
    // Anything but "vertical", an absent key included, gives horizontal, the reverse of
    // applyScroll's fallback.
    p->setDirection(d.text("direction") == "vertical" ? ScrollView::Direction::VERTICAL
                                                      : ScrollView::Direction::HORIZONTAL);
    return p;
}

std::shared_ptr<Node> buildArmature(const LayoutNodeData& d) {
    std::string name = d.text("armature");
    auto a = Armature::create(name);
    if (!a) {
        // Like a missing picture: the window still opens, the animation is not shown.
        log::warn("layout armature not registered: " + name);
        // An empty node stands in, so the caller still gets something to position and to attach
        // children to.
        return Node::create();
    }
    std::string motion = d.text("animation");
    // Without an animation name nothing is played. An absent loop reads as false and passes 0.
    if (!motion.empty()) a->getAnimation()->play(motion, -1, d.flag("loop") ? 1 : 0);
    return a;
}

// Going through ScrollView makes its own addChild take the child, which then lands in the inner
// container.
void attachToScroll(Node& parent, const std::shared_ptr<Node>& child, int z) {
    static_cast<ScrollView&>(parent).addChild(child, z);
}

void attachToList(Node& parent, const std::shared_ptr<Node>& child, int z) {
    static_cast<ListView&>(parent).pushBackCustomItem(child);
    // The item is pushed without a z order, so it is set afterwards. A z of 0 is the layout's
    // default and leaves the child's order as it is.
    if (z != 0) child->setLocalZOrder(z);
}

// Pages are added in call order; the z order argument is ignored.
void attachToPages(Node& parent, const std::shared_ptr<Node>& child, int) {
    static_cast<PageView&>(parent).addPage(child);
}

// Builds the whole table. A key has to be listed here under the very name its build, apply or
// finish function reads, so rename both together.
std::vector<LayoutKind> makeKinds() {
    const Keys widget = {{"touchEnabled", KeyKind::Bool},
                         {"swallowTouches", KeyKind::Bool},
                         {"enabled", KeyKind::Bool},
                         {"bright", KeyKind::Bool}};
    const Keys scale9 = {{"scale9", KeyKind::Bool}, {"capInsets", KeyKind::Rect}};
    // maxLength is an Integer because applyTextField reads it with integer(), which relies on the
    // schema for that.
    const Keys textField = {
        {"text", KeyKind::Text},     {"placeholder", KeyKind::Text}, {"placeholderColor", KeyKind::Color},
        {"font", KeyKind::Text},     {"fontSize", KeyKind::Number},  {"maxLength", KeyKind::Integer},
        {"password", KeyKind::Bool}, {"passwordChar", KeyKind::Text}};
    // applyPanel also reads scale9 and capInsets, so a type that joins this list must join scale9
    // as well.
    const Keys panel = {{"backgroundColor", KeyKind::Color},
                        {"backgroundOpacity", KeyKind::Number},
                        {"backgroundImage", KeyKind::Image},
                        {"clipping", KeyKind::Bool}};
    // innerSize is declared as a Vec2 and read as a Size. This list and page both define
    // direction, so a type should join only one of them.
    const Keys scroll = {{"direction", KeyKind::Enum, {"vertical", "horizontal", "both"}},
                         {"innerSize", KeyKind::Vec2},
                         {"bounce", KeyKind::Bool},
                         {"scrollBar", KeyKind::Bool}};
    const Keys list = {
        {"itemsMargin", KeyKind::Number},
        {"gravity", KeyKind::Enum, {"left", "right", "centerHorizontal", "top", "bottom", "centerVertical"}}};
    const Keys page = {{"direction", KeyKind::Enum, {"horizontal", "vertical"}}};

    // Designated initializers must keep LayoutKind's declaration order, and a field left out keeps
    // its default. Sprite, Text and TextAtlas set sized to false. Types without attach or finish
    // need no special step there. Include has no build function at all, only its include flag, so
    // a caller has to test that flag before building.
    return {
        {.type = "Node", .anchor = kCorner, .build = [](const LayoutNodeData&) { return Node::create(); }},
        {.type = "Sprite",
         .keys = {{"image", KeyKind::Image}, {"flipX", KeyKind::Bool}, {"flipY", KeyKind::Bool}},
         .anchor = kCentre,
         .sized = false,
         .build = buildSprite},
        {.type = "ImageView",
         .keys = join({&widget, &scale9}, {{"image", KeyKind::Image}}),
         .anchor = kCentre,
         .build = buildImageView},
        {.type = "Button",
         .keys = join({&widget, &scale9}, {{"normal", KeyKind::Image},
                                           {"pressed", KeyKind::Image},
                                           {"disabled", KeyKind::Image},
                                           {"title", KeyKind::Text},
                                           {"titleColor", KeyKind::Color},
                                           {"titleFontSize", KeyKind::Number},
                                           {"titleFont", KeyKind::Text},
                                           {"pressZoom", KeyKind::Number}}),
         .anchor = kCentre,
         .build = buildButton},
        {.type = "Text",
         .keys = join({&widget}, {{"text", KeyKind::Text},
                                  {"font", KeyKind::Text},
                                  {"fontSize", KeyKind::Number},
                                  {"hAlign", KeyKind::Enum, {"left", "center", "right"}},
                                  {"vAlign", KeyKind::Enum, {"top", "center", "bottom"}},
                                  {"areaSize", KeyKind::Vec2},
                                  {"outlineColor", KeyKind::Color},
                                  {"outlineSize", KeyKind::Number}}),
         .anchor = kCentre,
         .sized = false,
         .build = buildText},
        {.type = "TextAtlas",
         .keys = join({&widget}, {{"text", KeyKind::Text},
                                  {"charMap", KeyKind::Text},
                                  {"itemWidth", KeyKind::Number},
                                  {"itemHeight", KeyKind::Number},
                                  {"startChar", KeyKind::Text}}),
         .anchor = kCentre,
         .sized = false,
         .build = buildTextAtlas},
        {.type = "LoadingBar",
         .keys = join({&widget, &scale9}, {{"image", KeyKind::Image},
                                           {"percent", KeyKind::Number},
                                           {"direction", KeyKind::Enum, {"left", "right"}}}),
         .anchor = kCentre,
         .build = buildLoadingBar},
        {.type = "Slider",
         .keys = join({&widget}, {{"bar", KeyKind::Image},
                                  {"progressBar", KeyKind::Image},
                                  {"ball", KeyKind::Image},
                                  {"ballPressed", KeyKind::Image},
                                  {"ballDisabled", KeyKind::Image},
                                  {"percent", KeyKind::Number}}),
         .anchor = kCentre,
         .build = buildSlider},
        {.type = "CheckBox",
         .keys = join({&widget}, {{"background", KeyKind::Image},
                                  {"backgroundSelected", KeyKind::Image},
                                  {"cross", KeyKind::Image},
                                  {"backgroundDisabled", KeyKind::Image},
                                  {"crossDisabled", KeyKind::Image},
                                  {"selected", KeyKind::Bool}}),
         .anchor = kCentre,
         .build = buildCheckBox},
        {.type = "TextField",
         .keys = join({&widget, &textField}),
         .anchor = kCentre,
         .build = buildTextField,
         .finish = finishTextField},
        {.type = "EditBox",
         .keys = join({&widget, &textField, &scale9}, {{"background", KeyKind::Image}}),
         .anchor = kCentre,
         .build = buildEditBox,
         .finish = finishTextField},
        {.type = "Panel", .keys = join({&widget, &panel, &scale9}), .anchor = kCorner, .build = buildPanel},
        {.type = "Layout", .keys = join({&widget, &panel, &scale9}), .anchor = kCorner, .build = buildPanel},
        {.type = "ScrollView",
         .keys = join({&widget, &panel, &scale9, &scroll}),
         .anchor = kCorner,
         .build = buildScrollView,
         .attach = attachToScroll,
         .finish = finishScroll},
        {.type = "ListView",
         .keys = join({&widget, &panel, &scale9, &scroll, &list}),
         .anchor = kCorner,
         .build = buildListView,
         .attach = attachToList,
         .finish = finishScroll},
        {.type = "PageView",
         .keys = join({&widget, &panel, &scale9, &page}),
         .anchor = kCorner,
         .build = buildPageView,
         .attach = attachToPages},
        {.type = "Armature",
         .keys = {{"armature", KeyKind::Text}, {"animation", KeyKind::Text}, {"loop", KeyKind::Bool}},
         .anchor = kCentre,
         .build = buildArmature},
        {.type = "Include", .keys = {{"file", KeyKind::Text}}, .anchor = kCorner, .include = true},
    };
}

}  // namespace

// The table is built once, on the first call, and never changes, so a returned pointer stays valid
// for the rest of the run. Names must match exactly: "Panel" is found, while "panel" gives
// nullptr, which the caller must check.
const LayoutKind* layoutKind(std::string_view type) {
    static const std::vector<LayoutKind> kinds = makeKinds();
    for (const LayoutKind& k : kinds)
        if (k.type == type) return &k;
    return nullptr;
}

}  // namespace eng
