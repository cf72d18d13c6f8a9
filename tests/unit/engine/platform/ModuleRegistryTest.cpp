/*
 * Checks how a module name leads to a creator, first for modules registered in the process and
 * then for those that pack libraries bring in on demand. The fixture writes real shared libraries
 * into a temporary tree, so a lookup goes from the name to a file under one of two roots, through
 * the library's entry point and on to a view. A view's name carries the variant of the build that
 * made it, which lets a test tell two builds of the same pack apart. Tests stage a download by
 * copying a library into the writable root between lookups.
 */
#include "engine/platform/ModuleRegistry.h"

#include <gtest/gtest.h>

#include "TempFolder.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Node.h"

using eng::LookupStatus;
using eng::ModuleOrigin;
using eng::ModuleRegistry;

namespace {

// Lays out an installed root and a writable folder, each with its build of the pack "alpha".
class PackFolders : public ::testing::Test {
protected:
    void SetUp() override {
        files.setInstalledRoot(tmp / "installed");
        files.setWritablePath(tmp / "writable");
        // A pack sits at src/<pack>/<pack>.so below a root, and the first part of a module name
        // picks the pack: "alpha/layer/AlphaLayer" leads to src/alpha/alpha.so.
        copyPack("installed", tmp / "installed/src/alpha/alpha.so");
        // The roots depend on both paths set above, and the next line relies on their order:
        // writable first, installed second. Swapped, the origins would be mislabelled.
        auto roots = files.moduleRoots();
        registry.setPackFolders({{roots[0], ModuleOrigin::Writable}, {roots[1], ModuleOrigin::Installed}});
    }
    // A fatal assertion leaves only this helper, so a test that calls it runs on after a failed
    // copy.
    void copyPack(const std::string& variant, const std::string& to) {
        auto bytes = eng::FileUtils().readBytes(std::string(TEST_PACKS_DIR) + "/" + variant + "/alpha/alpha.so");
        ASSERT_TRUE(bytes) << variant;
        ASSERT_TRUE(eng::FileUtils::writeFile(to, *bytes));
    }
    // The name of the view the pack made: "<variant>:<name>:<tag>".
    std::string made(const std::string& path, const eng::Value& info = eng::Value::object()) {
        // The check below is an EXPECT because a fatal assertion cannot be used in a function that
        // returns a value; a missing view becomes a readable text instead of a null access.
        auto creation = registry.create(path, std::any(), info);
        EXPECT_TRUE(creation.ok()) << path << " " << creation.error;
        return creation.view ? creation.view->getName() : "<no view>";
    }
    // Declared first and so destroyed last: the registry is gone before the folder its packs were
    // loaded from is removed.
    TempFolder tmp;
    eng::FileUtils files;
    ModuleRegistry registry;
};

}  // namespace

TEST(ModuleRegistry, DotsAndSlashesNameTheSameModule) {
    ModuleRegistry registry;
    int calls = 0;
    registry.registerModule("hall/layer/ShopLayer",
                            [&](const std::any& app, const std::string& name, const eng::Value& info) {
                                ++calls;
                                EXPECT_EQ(name, "hall.layer.ShopLayer");
                                EXPECT_EQ(std::any_cast<int>(app), 7);
                                EXPECT_EQ(info["httpData"], 1);
                                return eng::Node::create();
                            });
    EXPECT_TRUE(registry.find("hall.layer.ShopLayer").found());
    EXPECT_TRUE(registry.find("hall/layer/ShopLayer").found());
    EXPECT_TRUE(registry.create("hall.layer.ShopLayer", std::any(7), {{"httpData", 1}}).ok());
    // Two finds and one create ran the creator once, so find() only looks the module up.
    EXPECT_EQ(calls, 1);
    registry.registerModule("hall.layer.Empty", [](const std::any&, const std::string&, const eng::Value&) {
        return std::shared_ptr<eng::Node>();
    });
    // Found speaks of the name alone; ok() also needs a view, and this creator returns null.
    auto empty = registry.create("hall/layer/Empty", {}, nullptr);
    EXPECT_EQ(empty.status, LookupStatus::Found);
    EXPECT_FALSE(empty.ok());
    EXPECT_EQ(registry.find("hall.layer.Missing").status, LookupStatus::NotFound);
    // Names are listed sorted and in dotted form, whatever order or spelling they were registered
    // with.
    EXPECT_EQ(registry.registeredModules(), (std::vector<std::string>{"hall.layer.Empty", "hall.layer.ShopLayer"}));
    registry.unregisterModule("hall.layer.ShopLayer");
    EXPECT_EQ(registry.find("hall/layer/ShopLayer").status, LookupStatus::NotFound);
    EXPECT_EQ(registry.registeredModules(), std::vector<std::string>{"hall.layer.Empty"});
}

TEST_F(PackFolders, AnInstalledPackLoadsOnFirstLookup) {
    EXPECT_FALSE(registry.isPackLoaded("alpha"));
    // The creator is handed the name as the caller spelled it, here with slashes, although lookup
    // treats both spellings alike.
    EXPECT_EQ(made("alpha/layer/AlphaLayer", {{"tag", "t1"}}), "installed:alpha/layer/AlphaLayer:t1");
    EXPECT_TRUE(registry.isPackLoaded("alpha"));
    EXPECT_EQ(registry.find("alpha.layer.AlphaLayer").origin, ModuleOrigin::Installed);
    // A loaded pack that lacks the module and a pack with no file at all give the same NotFound.
    EXPECT_EQ(registry.find("alpha.layer.Nothing").status, LookupStatus::NotFound);
    EXPECT_EQ(registry.find("beta.layer.X").status, LookupStatus::NotFound);
}

TEST_F(PackFolders, APackInTheWritableFolderShadowsTheInstalledOne) {
    copyPack("writable", tmp / "writable/src/alpha/alpha.so");
    // No tag was passed, so the name ends in a bare colon.
    EXPECT_EQ(made("alpha.layer.AlphaLayer"), "writable:alpha.layer.AlphaLayer:");
    EXPECT_EQ(registry.find("alpha/layer/AlphaLayer").origin, ModuleOrigin::Writable);
    // Modules only the installed build has are still found.
    EXPECT_EQ(made("alpha.only.installed"), "installed:only");
    EXPECT_EQ(made("alpha.only.writable"), "writable:only");
}

TEST_F(PackFolders, AnInstalledPackLoadedFirstIsStillShadowedByALaterDownload) {
    EXPECT_EQ(made("alpha.layer.AlphaLayer"), "installed:alpha.layer.AlphaLayer:");
    copyPack("writable", tmp / "writable/src/alpha/alpha.so");  // downloaded meanwhile
    // The earlier answer from the installed build must not be kept for good: a lookup has to
    // notice a writable library that appeared since.
    EXPECT_EQ(made("alpha.layer.AlphaLayer"), "writable:alpha.layer.AlphaLayer:");
}

TEST_F(PackFolders, ABrokenPackIsToldApartFromAMissingModule) {
    ASSERT_TRUE(eng::FileUtils::writeFile(tmp / "writable/src/gamma/gamma.so", "not a shared library"));
    auto lookup = registry.find("gamma.layer.WaitLayer");
    EXPECT_EQ(lookup.status, LookupStatus::LoadFailed);
    EXPECT_FALSE(lookup.error.empty());
    auto creation = registry.create("gamma/layer/WaitLayer", {}, eng::Value::object());
    EXPECT_EQ(creation.status, LookupStatus::LoadFailed);
    EXPECT_FALSE(creation.ok());

    // A library without the entry point fails too: the engine itself is one.
    auto load = registry.loadPack(std::string(HALL_BINARY_DIR) + "/lib/libengine.so", ModuleOrigin::Writable);
    EXPECT_FALSE(load.ok);
    EXPECT_FALSE(load.error.empty());
}

TEST_F(PackFolders, WithoutFoldersSetPacksComeFromTheProcessFileRoots) {
    copyPack("writable", tmp / "writable/src/alpha/alpha.so");
    auto& global = eng::FileUtils::instance();
    auto savedRoot = global.installedRoot();
    auto savedWritable = global.writablePath();
    global.setInstalledRoot(tmp / "installed");
    global.setWritablePath(tmp / "writable");
    ModuleRegistry fresh;
    auto lookup = fresh.find("alpha.layer.AlphaLayer");
    // Restored before any assertion, since a fatal one would return early and leave later tests
    // with roots in a deleted folder.
    global.setInstalledRoot(savedRoot);
    global.setWritablePath(savedWritable);
    ASSERT_TRUE(lookup.found());
    EXPECT_EQ(lookup.origin, ModuleOrigin::Writable);
}
