// One frame of a busy scene: actions stepped, then everything drawn. Offscreen runs the
// software rasteriser; the null renderer isolates the scene walk and vertex building.
#include <benchmark/benchmark.h>

#include "engine/action/MoveBy.h"
#include "engine/action/RepeatForever.h"
#include "engine/action/RotateBy.h"
#include "engine/core/Director.h"
#include "engine/core/ManualClock.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/OffscreenRenderer.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

using namespace eng;

namespace {

std::shared_ptr<Scene> busyScene(int sprites, int labels) {
    auto scene = Scene::create();
    Image img(32, 32, {200, 120, 40, 255});
    auto texture = Texture::createWithImage(img);
    for (int i = 0; i < sprites; ++i) {
        auto s = Sprite::createWithTexture(texture);
        s->setPosition(static_cast<float>((i * 37) % 1136), static_cast<float>((i * 53) % 640));
        s->setOpacity(static_cast<std::uint8_t>(128 + i % 128));
        if (i % 4 == 0) s->runAction(RepeatForever::create(RotateBy::create(1, 90)));
        scene->addChild(s);
    }
    for (int i = 0; i < labels; ++i) {
        auto l = Label::createWithTTF("金豆 " + std::to_string(i * 1000), "font/ccyt.TTF", 22);
        l->setPosition(static_cast<float>((i * 97) % 1136), static_cast<float>((i * 31) % 640));
        scene->addChild(l);
    }
    return scene;
}

void runFrames(benchmark::State& state, Renderer& renderer) {
    Director::resetForTests();
    FileUtils::instance().setInstalledRoot(HALL_PACKAGE_DIR);
    auto& director = Director::instance();
    director.setRenderer(&renderer);
    director.runWithScene(busyScene(static_cast<int>(state.range(0)), static_cast<int>(state.range(1))));
    director.mainLoop();  // labels rasterised once, outside the timing
    for (auto _ : state) {
        director.getManualClock()->advance(1.0 / 60);
        director.mainLoop();
    }
    state.counters["draws"] = renderer.getDrawCallsLastFrame();
    director.setRenderer(nullptr);
    Director::resetForTests();
}

void BM_FrameOffscreen(benchmark::State& state) {
    auto renderer = OffscreenRenderer::create(1136, 640);
    if (!renderer) {
        state.SkipWithError("no offscreen renderer");
        return;
    }
    runFrames(state, *renderer);
}

void BM_FrameNull(benchmark::State& state) {
    NullRenderer renderer;
    runFrames(state, renderer);
}

}  // namespace

BENCHMARK(BM_FrameOffscreen)->Args({2000, 200})->Args({4000, 400})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameNull)->Args({2000, 200})->Args({4000, 400})->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
