// What frames cost. A busy scene's drawn frame (offscreen: the software rasteriser; null: the
// scene walk and vertex building alone); one drawn frame of each client scene; a still
// screen's CPU per second of wall time on the real loop, and the driver's road, each before
// (every frame drawn) and after (drawn when changed, or headless when read) in one run.
//
// The still-screen window row is meant for an X display: run the program under Xvfb
// (`xvfb-run -a build/ci/bin/bench_frame`). The log line "WindowRenderer: x11, ..." names the
// video driver; without a display SDL may take its offscreen one, or the row is skipped.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "client/app/MyApp.h"
#include "client/app/manager/UiManager.h"
#include "client/main.h"
#include "client/packages/mvc/AppBase.h"
#include "engine/action/MoveBy.h"
#include "engine/action/RepeatForever.h"
#include "engine/action/RotateBy.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/cache/TextureCache.h"
#include "engine/core/Director.h"
#include "engine/core/ManualClock.h"
#include "engine/core/SteadyClock.h"
#include "engine/driver/DesktopLoop.h"
#include "engine/driver/ScriptRunner.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/ModuleRegistry.h"
#include "engine/platform/UserDefault.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/OffscreenRenderer.h"
#include "engine/render/WindowRenderer.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

using namespace eng;
namespace fs = std::filesystem;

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
    renderer.setRedrawPolicy(RedrawPolicy::EveryFrame);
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

// The client started as the desktop entry starts it, on a scratch data folder, drawing
// through `renderer`; on the real clock unless `manualClock`.
class Client {
public:
    Client(Renderer& renderer, bool manualClock) {
        std::string pattern = (fs::temp_directory_path() / "hall_bench_frame_XXXXXX").string();
        if (::mkdtemp(pattern.data())) _data = pattern;
        auto& files = FileUtils::instance();
        files.setInstalledRoot(HALL_PACKAGE_DIR);
        files.setWritablePath(_data);
        hallmain::setupSearchPaths(files);
        UserDefault::instance().open(_data + "/" + UserDefault::kFileName);
        hallmain::runStartupKeySteps(UserDefault::instance(), files.writablePath());
        AudioEngine::instance().setBackend(std::make_shared<RecordingAudioBackend>());
        Director::resetForTests();
        if (!manualClock) Director::instance().setClock(std::make_shared<SteadyClock>());
        Director::instance().setRenderer(&renderer);
        app = std::make_shared<MyApp>();
        app->init();
    }
    ~Client() {
        Director::instance().setRenderer(nullptr);
        UiManager::Instance().resetForTests();
        Director::resetForTests();
        TextureCache::instance().removeAllTextures();
        AudioEngine::instance().setBackend(nullptr);
        FileUtils::instance().setWritablePath("");
        std::error_code ec;
        if (!_data.empty()) fs::remove_all(_data, ec);
    }
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    const std::string& data() const { return _data; }
    std::shared_ptr<MyApp> app;

private:
    std::string _data;
};

double processCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

struct Use {
    double wall = 0, cpu = 0;  // seconds
    double core() const { return wall > 0 ? cpu / wall : 0; }
};

template <class F>
Use measure(F&& body) {
    const double cpu = processCpuSeconds();
    const auto wall = std::chrono::steady_clock::now();
    body();
    return {std::chrono::duration<double>(std::chrono::steady_clock::now() - wall).count(), processCpuSeconds() - cpu};
}

// The update scene on the real loop, left alone for `seconds` after a settling moment.
Use stillScreen(Renderer& renderer, bool window, RedrawPolicy policy, double seconds) {
    Client client(renderer, false);
    renderer.setRedrawPolicy(policy);
    client.app->run();
    driver::LoopOptions loop;
    loop.pollWindowEvents = window;
    loop.maxSeconds = 0.5;
    driver::runDesktopLoop(loop, [] { return true; });
    loop.maxSeconds = seconds;
    return measure([&] { driver::runDesktopLoop(loop, [] { return true; }); });
}

std::unique_ptr<Renderer> makeRenderer(bool window) {
    if (window) return WindowRenderer::create("bench_frame");
    return OffscreenRenderer::create(1136, 640);
}

// CPU share of one core, as percentages; "ratio" is before over after.
void BM_StillScreen(benchmark::State& state, bool window) {
    constexpr double kSeconds = 3;
    for (auto _ : state) {
        auto renderer = makeRenderer(window);
        if (!renderer) {
            state.SkipWithError(window ? "no display: run under Xvfb" : "no offscreen renderer");
            return;
        }
        const RedrawPolicy after = renderer->getRedrawPolicy();
        Use before = stillScreen(*renderer, window, RedrawPolicy::EveryFrame, kSeconds);
        Use now = stillScreen(*renderer, window, after, kSeconds);
        state.SetIterationTime(before.wall + now.wall);
        state.counters["before_pct"] = before.core() * 100;
        state.counters["after_pct"] = now.core() * 100;
        state.counters["ratio"] = now.core() > 0 ? before.core() / now.core() : 0;
    }
}

// One drawn frame of a client scene offscreen (the timers and actions of the frame included).
// Each scene of the road gets a row here under its own name.
void BM_DrawnFrame(benchmark::State& state, const char* sceneName) {
    auto renderer = OffscreenRenderer::create(1136, 640);
    if (!renderer) {
        state.SkipWithError("no offscreen renderer");
        return;
    }
    renderer->setRedrawPolicy(RedrawPolicy::EveryFrame);
    Client client(*renderer, true);
    // A scene of the application's views ("UpdateScene") or one entered by module path ("hall/HallScene").
    const bool byPath = std::string_view(sceneName).find('/') != std::string_view::npos;
    auto entered = byPath ? client.app->enterAnyScene(sceneName) : client.app->enterScene(sceneName);
    if (!entered.error.empty()) {
        state.SkipWithError(entered.error.c_str());
        return;
    }
    auto& director = Director::instance();
    director.stepManual(1.0);  // entered, its entry animation over, laid out, texts rasterised
    for (auto _ : state) {
        director.getManualClock()->advance(1.0 / 60);
        director.mainLoop();
    }
    state.counters["draws"] = renderer->getDrawCallsLastFrame();
}

// The headless run's road (scripts/main-road.script) in the client, start to last step.
Use road(RedrawPolicy policy, const std::vector<driver::Step>& steps, std::string& error) {
    auto renderer = OffscreenRenderer::create(1136, 640);
    if (!renderer) {
        error = "no offscreen renderer";
        return {};
    }
    renderer->setRedrawPolicy(policy);
    Client client(*renderer, false);
    driver::ScriptRunner runner(steps, client.data() + "/shots");
    Use use = measure([&] {
        client.app->run();
        Director::instance().addPreUpdateHook([&runner] { runner.tick(); });
        driver::LoopOptions loop;
        loop.pollWindowEvents = false;
        loop.maxSeconds = 60;
        driver::runDesktopLoop(loop, [&runner] { return !runner.finished(); });
    });
    if (runner.failed()) error = runner.error();
    else if (!runner.finished()) error = "the road did not finish";
    return use;
}

void BM_Road(benchmark::State& state) {
    std::ifstream in(std::string(HALL_SOURCE_DIR) + "/scripts/main-road.script");
    std::stringstream text;
    text << in.rdbuf();
    auto parsed = driver::parseScript(text.str());
    if (!in || !parsed.error.empty()) {
        state.SkipWithError("scripts/main-road.script does not read");
        return;
    }
    for (auto _ : state) {
        std::string error;
        Use before = road(RedrawPolicy::EveryFrame, parsed.steps, error);
        Use now = road(RedrawPolicy::WhenRead, parsed.steps, error);
        if (!error.empty()) {
            state.SkipWithError(error.c_str());
            return;
        }
        state.SetIterationTime(before.wall + now.wall);
        state.counters["wall_before_s"] = before.wall;
        state.counters["cpu_before_s"] = before.cpu;
        state.counters["wall_after_s"] = now.wall;
        state.counters["cpu_after_s"] = now.cpu;
        state.counters["cpu_ratio"] = now.cpu > 0 ? before.cpu / now.cpu : 0;
    }
}

// The mahjong test pack's table with all four seats full (hands, melds, discards, a win, the
// turn timer and both waiting panels), one drawn frame offscreen.
void BM_MjTableFrame(benchmark::State& state) {
    auto renderer = OffscreenRenderer::create(1136, 640);
    if (!renderer) {
        state.SkipWithError("no offscreen renderer");
        return;
    }
    renderer->setRedrawPolicy(RedrawPolicy::EveryFrame);
    Director::resetForTests();
    auto& files = FileUtils::instance();
    files.setInstalledRoot(HALL_PACKAGE_DIR);
    files.resetSearchPaths();
    AudioEngine::instance().setBackend(std::make_shared<RecordingAudioBackend>());
    UiManager::Instance().resetForTests();
    ModuleRegistry::instance().setPackFolders({{MJTEST_PACKS_DIR, ModuleOrigin::Installed}});
    auto& director = Director::instance();
    director.setRenderer(renderer.get());
    auto scene = Scene::create();
    director.runWithScene(scene);
    auto made = ModuleRegistry::instance().create("mjtest/MjTestTable", std::any(static_cast<AppBase*>(nullptr)),
                                                  Value{{"showcase", true}});
    if (!made.ok()) {
        state.SkipWithError(("the test table does not open: " + made.error).c_str());
        director.setRenderer(nullptr);
        return;
    }
    scene->addChild(made.view);
    director.stepManual(1.5);  // laid out, texts rasterised, the enlarged discards gone
    for (auto _ : state) {
        director.getManualClock()->advance(1.0 / 60);
        director.mainLoop();
    }
    state.counters["draws"] = renderer->getDrawCallsLastFrame();
    director.setRenderer(nullptr);
    UiManager::Instance().resetForTests();
    Director::resetForTests();
    AudioEngine::instance().setBackend(nullptr);
}

}  // namespace

BENCHMARK(BM_FrameOffscreen)->Args({2000, 200})->Args({4000, 400})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameNull)->Args({2000, 200})->Args({4000, 400})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DrawnFrame, update, "UpdateScene")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DrawnFrame, lobby, "hall/HallScene")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_StillScreen, offscreen, false)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_StillScreen, window, true)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_Road)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

BENCHMARK(BM_MjTableFrame)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
