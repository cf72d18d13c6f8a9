// Layout files arrive by hot update: any text builds a tree or is refused with a reason.
// What builds is then drawn, and its timeline (when it has one) played for a few frames,
// since the numbers a layout holds are used there.
#include "engine/core/Director.h"
#include "engine/layout/LayoutLoader.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/NullRenderer.h"
#include "engine/scene/Scene.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLog();
    // Pictures, fonts and included layouts come from the installed package, as in the client.
    eng::FileUtils::instance().setInstalledRoot(HALL_PACKAGE_DIR);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto loaded = eng::LayoutLoader::loadFromText(fuzz::text(data, size), "fuzz.json");
    if (!loaded != !loaded.error.empty()) fuzz::broken();
    if (!loaded) return 0;

    eng::Director::resetForTests();
    auto& director = eng::Director::instance();
    eng::NullRenderer renderer;
    director.setRenderer(&renderer);
    auto scene = eng::Scene::create();
    scene->addChild(loaded.node);
    director.runWithScene(scene);
    if (loaded.timeline) {
        loaded.node->runAction(loaded.timeline);
        loaded.timeline->gotoFrameAndPlay(0, true);
    }
    director.stepManual(0.1, 1.0 / 30);
    loaded.node->visit(renderer, eng::AffineTransform{});
    director.setRenderer(nullptr);
    eng::Director::resetForTests();
    return 0;
}
