#pragma once
// The hall windows on the reward windows' fixture (package, store, HTTP fake, hall addresses, own
// player), with a recording native shell (as on a phone), requests answered by endpoint and
// delivered at the start of a frame as the desktop loop does, and windows opened past their pop-in.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "client/app/manager/UiManager.h"
#include "client/app/models/UtilsCall.h"
#include "client/base/layer/AlertBaseLayer.h"
#include "engine/platform/Platform.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextField.h"
#include "tests/doubles/FakeNativeBridge.h"
#include "tests/support/RegistrySnapshot.h"
#include "tests/unit/hall/layer/HallConfigFixture.h"

namespace hallwin {

class Fixture : public rewardstest::Fixture {
protected:
    void SetUp() override {
        rewardstest::Fixture::SetUp();
        registry = std::make_unique<testsupport::RegistrySnapshot>();
        eng::NativeBridge::setShared(bridge);
        UtilsCall::setInstallVersion(3060);
        eng::Platform::setTarget(eng::TargetPlatform::IPhone);
        // As the desktop loop does: finished requests are delivered at the start of a frame.
        d().addPreUpdateHook([http = http] { http->poll(); });
    }
    void TearDown() override {
        eng::Platform::setTarget(eng::TargetPlatform::Desktop);
        eng::NativeBridge::setShared(nullptr);
        rewardstest::Fixture::TearDown();
        registry.reset();  // stand-ins a test put in place of windows go again
    }

    // Opens the window and lets its pop-in end, so taps land where the player sees buttons.
    template <class T>
    T* open(std::string_view module, const eng::Value& param = {}) {
        auto* w = dynamic_cast<T*>(UiManager::Instance().openWindow(module, param).get());
        EXPECT_NE(w, nullptr) << module;
        step(AlertBaseLayer::POP_IN_TIME + 0.05);
        return w;
    }
    // The node at a path below a view's layout root.
    template <class T = eng::Node>
    static T* at(const ViewBase* view, std::string_view path) {
        auto* n = view ? dynamic_cast<T*>(view->getResourceNode()->findByPath(path)) : nullptr;
        EXPECT_NE(n, nullptr) << path;
        return n;
    }
    static std::string textOf(const ViewBase* view, std::string_view path) {
        auto* t = at<eng::Text>(view, path);
        return t ? t->getString() : std::string();
    }
    static void type(eng::TextField* field, const std::string& text) {
        ASSERT_NE(field, nullptr);
        field->attachWithIME();
        while (!field->getString().empty()) field->deleteBackward();
        if (!text.empty()) field->insertText(text);
        field->detachWithIME();
    }

    // Requests whose address starts with the hall endpoint, in order.
    std::vector<std::string> asked(const std::string& endpoint) const {
        std::vector<std::string> v;
        for (const auto& r : http->requests())
            if (r.url.starts_with(hallcfg::at(endpoint))) v.push_back(r.url);
        return v;
    }
    // Answers the oldest pending request to the endpoint, then runs a frame.
    bool answer(const std::string& endpoint, const std::string& body, long status = 200) {
        for (const auto& r : http->requests()) {
            if (r.finished || !r.url.starts_with(hallcfg::at(endpoint))) continue;
            http->reply(r.id, status, body);
            frame();
            return true;
        }
        ADD_FAILURE() << "no pending request to " << endpoint;
        return false;
    }
    // The same for the newest pending request (a window opened again asks anew).
    bool answerNewest(const std::string& endpoint, const std::string& body) {
        const auto& all = http->requests();
        for (auto it = all.rbegin(); it != all.rend(); ++it) {
            if (it->finished || !it->url.starts_with(hallcfg::at(endpoint))) continue;
            http->reply(it->id, 200, body);
            frame();
            return true;
        }
        ADD_FAILURE() << "no pending request to " << endpoint;
        return false;
    }
    bool failTransport(const std::string& endpoint) {
        for (const auto& r : http->requests()) {
            if (r.finished || !r.url.starts_with(hallcfg::at(endpoint))) continue;
            http->failTransport(r.id);
            frame();
            return true;
        }
        ADD_FAILURE() << "no pending request to " << endpoint;
        return false;
    }
    std::string lastToast() const {
        auto all = toasts();
        return all.empty() ? std::string("(no toast)") : all.back();
    }
    std::vector<std::string> nativeMethods() const { return bridge->methods(); }
    bool sentEvent(std::string_view name) const {
        return std::any_of(sent.begin(), sent.end(), [&](const sharedui::Sent& s) { return s.cmd == name; });
    }

    std::shared_ptr<eng::FakeNativeBridge> bridge = std::make_shared<eng::FakeNativeBridge>();
    std::unique_ptr<testsupport::RegistrySnapshot> registry;
};

}  // namespace hallwin
