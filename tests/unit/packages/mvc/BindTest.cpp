/*
 * Checks how widgets are looked up by name in a layout: a hit gives a typed pointer, while a miss
 * gives null and, for a required widget, one error line naming the layout. BoundView does its
 * lookups in onCreate and keeps the results in _n, so the first test sets its log sink before
 * creating the view and reads both afterwards. The second test calls the free functions on a small
 * hand-built tree and passes the layout name itself.
 */
#include "client/packages/mvc/Bind.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/packages/mvc/RegisterView.h"
#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/platform/ModuleRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

namespace {

#define BOUND_LAYOUT HALL_SOURCE_DIR "/tests/unit/packages/mvc/fixtures/Bound"

class BoundView : public ViewBase {
    HALL_VIEW_LAYOUT(BoundView, "test/mvc/BoundView", BOUND_LAYOUT)
public:
    // onCreate assigns each of these, so a null read by the test is the result of a lookup and not
    // a leftover default.
    struct {
        eng::Node* panel = nullptr;
        eng::Slider* slider_music = nullptr;
        eng::Button* btn_close = nullptr;
        eng::Button* deep_close = nullptr;
        eng::Slider* txt_title = nullptr;     // a Text in the layout
        eng::Button* btn_missing = nullptr;   // not in the layout
        eng::Button* btn_repair = nullptr;    // optional, not in the layout
        eng::Slider* opt_mistyped = nullptr;  // optional, a Text in the layout
        eng::Node* under_nothing = nullptr;
    } _n;

protected:
    void onCreate(const eng::Value&) override {
        eng::Node* root = getResourceNode();
        // Bound first because most of the lookups below start from this node instead of the root.
        _n.panel = bind(root, "panel_content");
        _n.slider_music = bind<eng::Slider>(_n.panel, "slider_music");
        _n.btn_close = bind<eng::Button>(root, "btn_close");
        _n.deep_close = bind<eng::Button>(root, "panel_content/btn_close");
        _n.txt_title = bind<eng::Slider>(_n.panel, "txt_title");
        _n.btn_missing = bind<eng::Button>(_n.panel, "btn_missing");
        _n.btn_repair = bindOptional<eng::Button>(_n.panel, "btn_repair");
        // Finds the same Text as the txt_title lookup above. Being optional silences only an
        // absent widget; one of the wrong type is still logged.
        _n.opt_mistyped = bindOptional<eng::Slider>(_n.panel, "txt_title");
        // A null parent gives null without a log line: the list the test expects has no entry for
        // "anything".
        _n.under_nothing = bind(nullptr, "anything");
    }
};
HALL_REGISTER_VIEW(BoundView);

}  // namespace

TEST(Bind, TypedWidgetsByNameAndOneLinePerMiss) {
    eng::Director::resetForTests();
    std::vector<std::string> lines;
    eng::log::setSink([&](eng::log::Level level, std::string_view l) {
        if (level == eng::log::Level::Error) lines.emplace_back(l);
    });
    // Built through the registry, under the module path the class declares once.
    auto made = eng::ModuleRegistry::instance().create("test.mvc.BoundView", std::any(), std::string(), nullptr);
    // The sink holds a reference to the local lines, so it is removed before the first ASSERT can
    // return from the test.
    eng::log::setSink(nullptr);
    ASSERT_TRUE(made.ok()) << made.error;
    auto* view = dynamic_cast<BoundView*>(made.view.get());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->modulePath(), "test/mvc/BoundView");
    EXPECT_EQ(view->layoutPath(), BOUND_LAYOUT);

    const auto& n = view->_n;
    ASSERT_NE(n.panel, nullptr);
    ASSERT_NE(n.slider_music, nullptr);
    EXPECT_EQ(n.slider_music->getName(), "slider_music");
    // The nearest of two widgets of one name wins; a path reaches the farther one.
    ASSERT_NE(n.btn_close, nullptr);
    EXPECT_EQ(n.btn_close->getParent(), view->getResourceNode());
    ASSERT_NE(n.deep_close, nullptr);
    // The button's parent is "deep" and not panel_content, so the last step of a path also finds
    // widgets further down.
    EXPECT_EQ(n.deep_close->getParent()->getName(), "deep");
    EXPECT_EQ(n.txt_title, nullptr);
    EXPECT_EQ(n.btn_missing, nullptr);
    EXPECT_EQ(n.btn_repair, nullptr);
    EXPECT_EQ(n.opt_mistyped, nullptr);
    EXPECT_EQ(n.under_nothing, nullptr);

    const std::string layout = "layout \"" BOUND_LAYOUT "\": ";
    // The order is that of the bind calls in onCreate. txt_title appears twice, once for the
    // required lookup and once for the optional one.
    EXPECT_EQ(lines, (std::vector<std::string>{
                         layout + "widget \"txt_title\" is not a eng::Slider",
                         layout + "widget \"btn_missing\" not found",
                         layout + "widget \"txt_title\" is not a eng::Slider",
                     }));
    eng::Director::resetForTests();
}

TEST(Bind, TheFreeFormNamesTheLayoutItsCallerGives) {
    auto root = eng::Node::create();
    auto text = eng::Text::create("x", "", 20);
    text->setName("txt");
    root->addChild(text);
    std::vector<std::string> lines;
    // Keeps lines of all levels, so the comparison below also proves that the hit and the optional
    // miss log nothing.
    eng::log::setSink([&](eng::log::Level, std::string_view l) { lines.emplace_back(l); });
    EXPECT_EQ(mvc::bind<eng::Text>(root.get(), "txt", "hall/node/Row"), text.get());
    EXPECT_EQ(mvc::bind<eng::Text>(root.get(), "txt_gone", "hall/node/Row"), nullptr);
    EXPECT_EQ(mvc::bindOptional<eng::Text>(root.get(), "txt_gone", "hall/node/Row"), nullptr);
    eng::log::setSink(nullptr);
    EXPECT_EQ(lines, (std::vector<std::string>{"layout \"hall/node/Row\": widget \"txt_gone\" not found"}));
}
