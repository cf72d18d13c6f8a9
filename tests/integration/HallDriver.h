#pragma once
// The hall windows walked by the scripted driver against the stand-in hall web server, opened the
// way the lobby opens them: the window class's pre-fetch, then openWindow with the data. The real
// HTTP client answers on the main loop; screenshots go to <build>/gallery as
// "<module>@<state>.png" beside the gallery's own. Test programs that use it depend on localhall.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "client/app/manager/DataManager.h"
#include "client/app/manager/UiManager.h"
#include "client/app/models/gameConfig.h"
#include "engine/core/Director.h"
#include "engine/driver/ScriptRunner.h"
#include "engine/platform/CurlHttpClient.h"
#include "engine/render/Image.h"
#include "engine/render/OffscreenRenderer.h"
#include "tests/support/LocalHall.h"
#include "tests/unit/hall/layer/RewardsFixture.h"

namespace halldriver {

namespace fs = std::filesystem;
using testsupport::LocalHall;

using Fetch = void (*)(UIBase*, const SendFn&, std::function<void(const eng::Value&)>);

class Fixture : public rewardstest::Fixture {
protected:
    void SetUp() override {
        rewardstest::Fixture::SetUp();
        ASSERT_TRUE(hall.started()) << hall.error();
        renderer = eng::OffscreenRenderer::create();
        ASSERT_NE(renderer, nullptr);
        eng::Director::instance().setRenderer(renderer.get());
        eng::HttpClient::setShared(std::make_shared<eng::CurlHttpClient>());
        pollHook = eng::Director::instance().addPreUpdateHook([] { eng::HttpClient::instance().poll(); });
        gameConfig::gameConfig().pointAtHallServer("127.0.0.1", hall.webPort);
        DataManager::Instance().getMySelf()->setUid("10001");
    }
    void TearDown() override {
        eng::Director::instance().removePreUpdateHook(pollHook);
        eng::Director::instance().setRenderer(nullptr);
        rewardstest::Fixture::TearDown();
    }

    // Runs the script frame by frame on the game clock; the stand-in answers in real time, so a
    // frame waits a little while a request is out. Bounded by the script's own waits and 30 s.
    std::string walk(const std::string& script) {
        auto parsed = eng::driver::parseScript(script);
        if (!parsed.error.empty()) return parsed.error;
        eng::driver::ScriptRunner runner(parsed.steps, shots);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!runner.finished() && std::chrono::steady_clock::now() < deadline) {
            runner.tick();
            if (eng::HttpClient::instance().pending() > 0)
                eng::HttpClient::instance().wait(std::chrono::milliseconds(2));
            eng::Director::instance().stepManual(1.0 / 30, 1.0 / 30);
        }
        if (!runner.finished()) return "the script did not finish within 30 s";
        return runner.error();
    }
    // The lobby's road into a window: its pre-fetch, then openWindow with the data.
    void openFetched(Fetch fetch, std::string module) {
        fetch(nullptr, UIBase::getSendFn(), [module](const eng::Value& data) {
            UiManager::Instance().openWindow(module, {{"httpData", data}});
        });
    }
    std::vector<eng::Value> sentData(std::string_view cmd) const {
        std::vector<eng::Value> v;
        for (const auto& s : sent)
            if (s.cmd == cmd) v.push_back(s.data);
        return v;
    }
    static void expectShot(const std::string& file) {
        auto image = eng::Image::load((fs::path(HALL_BINARY_DIR) / "gallery" / file).string());
        ASSERT_TRUE(image) << file;
        EXPECT_EQ(image->width, 1136);
    }

    LocalHall hall;
    const std::string shots = (fs::path(HALL_BINARY_DIR) / "gallery").string();
    std::unique_ptr<eng::OffscreenRenderer> renderer;
    eng::HookHandle pollHook = 0;
};

}  // namespace halldriver
