/*
 * Tests how views are found, created and entered as scenes: a name is looked up under a list of
 * root prefixes in the module registry, and the result carries either a view or an error text,
 * where an empty text means success. The fixture fills the process-wide registry before each test
 * and collects log lines. Probe views leave what they were given in one shared record, which the
 * tests read back afterwards.
 */
#include <gtest/gtest.h>

#include "client/app/MyApp.h"
#include "client/packages/mvc/RegisterView.h"
#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/platform/ModuleRegistry.h"
#include "engine/scene/Scene.h"

namespace {

struct Seen {
    std::string name;
    eng::Value info;
    int creations = 0;
};
// Views are built inside registry factories, so they report through this global; it has to be
// cleared before each test or creation counts would add up.
Seen g_seen;

class ProbeView : public ViewBase {
protected:
    void onCreate(const eng::Value& info) override {
        g_seen.name = getName();
        g_seen.info = info;
        ++g_seen.creations;
    }
};

// The path is compared letter for letter in a test below, so its spelling must stay as it is.
class LayoutView : public ViewBase {
    HALL_VIEW_RESOURCE(LayoutView, "platfrom/scene/LoadScene")
};
// Inherits the layout declaration but makes none of its own, which is the case the own-class
// lookup has to tell apart.
class SubOfLayoutView : public LayoutView {};

class BrokenView : public ViewBase {
    HALL_VIEW_RESOURCE(BrokenView, "no/such/layout")
};

class AppBaseTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Director::resetForTests();
        g_seen = {};
        auto& reg = eng::ModuleRegistry::instance();
        // The registry outlives a test. The null factory that one test adds under
        // "broken.views.LoginScene" would otherwise still be there for the next.
        for (const char* p : {"app.views.LoginScene", "hall.HallScene", "broken.views.LoginScene", "app.views.Broken"})
            reg.unregisterModule(p);
        registerView<ProbeView>("app.views.LoginScene");
        registerView<ProbeView>("hall/HallScene");
        registerView<BrokenView>("app.views.Broken");
        // The sink captures this fixture, so TearDown must remove it before the fixture is
        // destroyed. Each line arrives as a view and is copied into a string to outlast the call.
        eng::log::setSink([this](eng::log::Level, std::string_view l) { logged.emplace_back(l); });
    }
    void TearDown() override { eng::log::setSink(nullptr); }
    std::vector<std::string> logged;
};

}  // namespace

TEST_F(AppBaseTest, EnterSceneByNameCreatesTheViewUnderTheViewsRootWithoutInfo) {
    MyApp app;
    app.init();
    auto r = app.enterScene("LoginScene");
    ASSERT_EQ(r.error, "");
    // ASSERT rather than EXPECT, since the view is dereferenced below.
    ASSERT_TRUE(r.view);
    EXPECT_EQ(g_seen.name, "LoginScene");
    EXPECT_TRUE(g_seen.info.is_null());
    EXPECT_EQ(r.view->getApp(), &app);
    eng::Director::instance().stepManual(1.0 / 60);
    auto* scene = eng::Director::instance().getRunningScene();
    ASSERT_TRUE(scene);
    EXPECT_EQ(scene->getName(), "LoginScene");
}

TEST_F(AppBaseTest, EnterAnySceneHandsTheInfoToOnCreateAndNamesTheSceneByPath) {
    MyApp app;
    auto r = app.enterAnyScene("hall/HallScene", eng::Value{{"from", "game"}});
    ASSERT_EQ(r.error, "");
    EXPECT_EQ(g_seen.name, "hall/HallScene");
    EXPECT_EQ(g_seen.info["from"], "game");
    eng::Director::instance().stepManual(1.0 / 60);
    EXPECT_EQ(eng::Director::instance().getRunningScene()->getName(), "hall/HallScene");
}

TEST_F(AppBaseTest, RootsAreTriedInOrderAndAFailingOneIsLogged) {
    // Of the three roots, "missing.views" has no such module, "broken.views" has a factory that
    // yields null and "app.views" succeeds. Two roots give no view, yet just one log line is
    // expected.
    eng::ModuleRegistry::instance().registerModule(
        "broken.views.LoginScene", [](const std::any&, const std::string&, const eng::Value&) { return nullptr; });
    MyApp app(eng::Value{{"viewsRoot", eng::Value::array({"missing.views", "broken.views", "app.views"})}});
    auto r = app.createView("LoginScene");
    ASSERT_TRUE(r.view);
    EXPECT_EQ(g_seen.creations, 1);
    ASSERT_EQ(logged.size(), 1u);
    // With start position 0, rfind can match only at the beginning, so this is a prefix check.
    EXPECT_EQ(logged[0].rfind("load view error: ", 0), 0u) << logged[0];
}

TEST_F(AppBaseTest, NoRootYieldingTheViewIsAnErrorNamingTheRoots) {
    MyApp app(eng::Value{{"viewsRoot", eng::Value::array({"app.views", "other.views"})}});
    auto r = app.createView("Nowhere");
    EXPECT_FALSE(r.view);
    EXPECT_EQ(r.error, "AppBase:createView() - not found view \"Nowhere\" in search paths \"app.views,other.views\"");
}

// A view that exists but whose layout fails answers with that failure, not "not found", and
// no later root is tried.
TEST_F(AppBaseTest, AViewWhoseLayoutFailsAnswersWithTheCreationFailure) {
    const std::string failure = "ViewBase:createResourceNode() - load resouce node from file \"no/such/layout\" failed";
    // A working view under the later root acts as a trap: had the search gone on after the layout
    // failure, creations would be 1 instead of 0.
    registerView<ProbeView>("other.views.Broken");
    MyApp app(eng::Value{{"viewsRoot", eng::Value::array({"app.views", "other.views"})}});
    auto r = app.createView("Broken");
    EXPECT_FALSE(r.view);
    EXPECT_EQ(r.error, failure);
    EXPECT_EQ(g_seen.creations, 0);
    EXPECT_EQ(app.enterAnyScene("app.views.Broken").error, failure);
    // The next creation starts clean.
    EXPECT_EQ(app.createView("LoginScene").error, "");
    // SetUp does not clear this name, so the test removes it itself.
    eng::ModuleRegistry::instance().unregisterModule("other.views.Broken");
}

TEST_F(AppBaseTest, ConfigsMergeOverTheDefaultsAndASingleRootBecomesAList) {
    // The root is given as a plain string and expected back as a list of one; "extra" has no
    // default and must survive the merge.
    MyApp app(eng::Value{{"viewsRoot", "my.views"}, {"extra", 1}});
    EXPECT_EQ(app.configs()["defaultSceneName"], "UpdateScene");
    EXPECT_EQ(app.configs()["viewsRoot"], eng::Value::array({"my.views"}));
    EXPECT_EQ(app.configs()["modelsRoot"], eng::Value::array({"app.models"}));
    EXPECT_EQ(app.configs()["extra"], 1);
}

TEST_F(AppBaseTest, TheLayoutFileIsReadFromTheViewsOwnClassOnly) {
    EXPECT_EQ(ownResourceFilename<LayoutView>(), "platfrom/scene/LoadScene");
    EXPECT_EQ(ownResourceFilename<SubOfLayoutView>(), "");
    EXPECT_EQ(ownResourceFilename<ProbeView>(), "");
    auto sub = ViewBase::create<SubOfLayoutView>(nullptr, "", nullptr);
    ASSERT_TRUE(sub.view);
    EXPECT_EQ(sub.view->getResourceNode(), nullptr);
}

TEST_F(AppBaseTest, ALayoutThatCannotBeBuiltFailsTheCreationWithTheFileNamed) {
    auto made = ViewBase::create<BrokenView>(nullptr, "", nullptr);
    EXPECT_FALSE(made.view);
    EXPECT_EQ(made.error, "ViewBase:createResourceNode() - load resouce node from file \"no/such/layout\" failed");
    // Built directly instead of through create, so it has no resource node and binding must answer
    // with an error text.
    ProbeView plain;
    EXPECT_EQ(plain.createResourceBinding({}), "ViewBase:createResourceBinding() - not load resource node");
}
