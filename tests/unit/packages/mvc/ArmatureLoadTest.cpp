/*
 * Creates the same view twice and checks each time that the layout's "anim" node comes out as an
 * eng::Armature. ArmView supplies the resource table that names the animation data, the layout
 * JSON is written to a temporary writable folder, and the installed root is pointed at
 * HALL_PACKAGE_DIR. Both roots are set on the shared FileUtils instance, so the old values are
 * saved first and put back at the end.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>

#include "client/packages/mvc/ViewBase.h"
#include "engine/anim/Armature.h"
#include "engine/anim/ArmatureDataStore.h"
#include "engine/core/Director.h"
#include "engine/layout/LayoutLoader.h"
#include "engine/platform/FileUtils.h"

namespace fs = std::filesystem;

namespace {

class ArmView : public ViewBase {
    HALL_VIEW_RESOURCE(ArmView, "test/ArmView")

public:
    ResList armatureTable() const override {
        return {{"armatrue-json", "", "", "hall/move/TLY_DT.json"}, {"image", "x.png", "", ""}};
    }
};

}  // namespace

TEST(ViewArmatures, TheTablesAnimationsAreRegisteredBeforeTheLayoutIsBuiltOnEveryCreation) {
    eng::Director::resetForTests();
    const fs::path writable = fs::temp_directory_path() / ("hall-armview-" + std::to_string(::getpid()));
    fs::create_directories(writable / "res" / "test");
    std::ofstream(writable / "res" / "test" / "ArmView.json")
        << R"({"version":1,"root":{"type":"Node","name":"root","children":[
              {"type":"Armature","name":"anim","armature":"TLY_DT","animation":"play","loop":true}]}})";
    auto& files = eng::FileUtils::instance();
    const auto oldInstalled = files.installedRoot();
    const auto oldWritable = files.writablePath();
    files.setInstalledRoot(HALL_PACKAGE_DIR);
    files.setWritablePath(writable.string());
    eng::LayoutLoader::clearCache();

    // The layout cache is cleared once, ahead of the loop, but the data store is emptied on each
    // pass. The second creation therefore needs the table registered again even though this layout
    // has been loaded before.
    for (int creation = 0; creation < 2; ++creation) {
        eng::ArmatureDataStore::instance().clear();
        auto made = ViewBase::create<ArmView>(nullptr, "", nullptr);
        ASSERT_TRUE(made.view) << made.error;
        auto* anim = made.view->getResourceNode()->getChildByName("anim");
        EXPECT_NE(dynamic_cast<eng::Armature*>(anim), nullptr) << "creation " << creation;
    }

    files.setInstalledRoot(oldInstalled);
    files.setWritablePath(oldWritable);
    fs::remove_all(writable);
}
