// Every registered view opened headless with the parameter its area's fixture gives, drawn
// on the offscreen renderer and saved as <build>/gallery/<module>.png. The fixtures live in
// tests/gallery/fixtures/*.json, one file per area (see README.md there).
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "client/app/manager/UiManager.h"
#include "client/base/UIBase.h"
#include "client/packages/mvc/AppBase.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/cache/SpriteFrameCache.h"
#include "engine/cache/TextureCache.h"
#include "engine/core/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/ModuleRegistry.h"
#include "engine/platform/UserDefault.h"
#include "engine/render/OffscreenRenderer.h"
#include "engine/scene/Scene.h"
#include "tests/doubles/FakeHttpClient.h"

namespace {

namespace fs = std::filesystem;

struct Fixture {
    std::string module;  // normalised
    std::string file;    // the fixture file it came from
    eng::Value param;
    eng::Vec2 position;
    double seconds = 0.5;
};

struct Fixtures {
    std::map<std::string, Fixture> byModule;
    std::vector<std::string> errors;
};

Fixtures readFixtures() {
    Fixtures out;
    const fs::path dir = fs::path(HALL_SOURCE_DIR) / "tests/gallery/fixtures";
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().extension() == ".json") files.push_back(e.path());
    std::sort(files.begin(), files.end());
    for (const auto& path : files) {
        const std::string name = path.filename().string();
        auto text = eng::FileUtils::readFile(path.string());
        eng::Value doc = text ? eng::Value::parse(*text, nullptr, false) : eng::Value();
        if (!doc.is_object()) {
            out.errors.push_back(name + ": not a JSON object of module path -> parameter");
            continue;
        }
        for (const auto& [module, value] : doc.items()) {
            Fixture f;
            f.module = eng::ModuleRegistry::normalise(module);
            f.file = name;
            f.param = value;
            if (value.is_object() && value.contains("$gallery")) {
                const auto& o = value["$gallery"];
                f.param = value.value("param", eng::Value());
                if (o.contains("position") && o["position"].is_array() && o["position"].size() == 2)
                    f.position = {o["position"][0].get<float>(), o["position"][1].get<float>()};
                if (o.contains("seconds") && o["seconds"].is_number()) f.seconds = o["seconds"].get<double>();
            }
            if (auto it = out.byModule.find(f.module); it != out.byModule.end()) {
                out.errors.push_back(module + ": in both " + it->second.file + " and " + name);
                continue;
            }
            out.byModule.emplace(f.module, std::move(f));
        }
    }
    return out;
}

std::string pngPath(const std::string& module) {
    return (fs::path(HALL_BINARY_DIR) / "gallery" / (module + ".png")).string();
}

class Gallery : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = "/tmp/hall_gallery_XXXXXX";
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        tmp = pattern;
        auto& files = eng::FileUtils::instance();
        files.setInstalledRoot(HALL_PACKAGE_DIR);
        files.setWritablePath(tmp);
        files.resetSearchPaths();
        eng::UserDefault::instance().open(tmp + "/store.json");
        eng::HttpClient::setShared(http);
        eng::AudioEngine::instance().setBackend(std::make_shared<eng::RecordingAudioBackend>());
        // Test packs whose views the fixtures name (tests/gallery/extra.cmake builds them).
        eng::ModuleRegistry::instance().setPackFolders({{GALLERY_PACKS_DIR, eng::ModuleOrigin::Installed}});
        fs::create_directories(fs::path(HALL_BINARY_DIR) / "gallery");
    }
    void TearDown() override {
        UiManager::Instance().resetForTests();
        eng::Director::resetForTests();
        eng::HttpClient::setShared(nullptr);
        eng::AudioEngine::instance().setBackend(nullptr);
        eng::FileUtils::instance().setWritablePath("");
        eng::FileUtils::remove(tmp);
    }

    // Builds the view on a fresh scene, runs the clock, draws and saves it. Empty on success.
    std::string shoot(const Fixture& f) {
        eng::Director::resetForTests();
        auto renderer = eng::OffscreenRenderer::create(1136, 640);
        if (!renderer) return "no offscreen renderer";
        auto scene = eng::Scene::create();
        eng::Director::instance().runWithScene(scene);
        UiManager::Instance().resetForTests();
        auto made = eng::ModuleRegistry::instance().create(f.module, std::any(static_cast<AppBase*>(nullptr)),
                                                           std::string(), f.param);
        if (!made.ok()) return "cannot be built" + (made.error.empty() ? std::string() : ": " + made.error);
        if (auto* ui = dynamic_cast<UIBase*>(made.view.get())) ui->show(scene.get(), f.position);
        else {
            scene->addChild(made.view);
            made.view->setPosition(f.position);
        }
        made.view->setLocalZOrder(UiManager::SCENE_LAYER::ALERT_UI);
        eng::Director::instance().stepManual(f.seconds, 1.0 / 60.0);

        const eng::Color4B clear{12, 34, 56, 255};
        renderer->beginFrame(clear);
        scene->visit(*renderer, eng::AffineTransform::identity());
        auto image = renderer->readPixels();
        renderer->endFrame();
        eng::TextureCache::instance().removeAllTextures();
        if (!image) return "the picture could not be read back";
        if (!image->savePng(pngPath(f.module))) return "cannot write " + pngPath(f.module);
        int inked = 0;
        for (int y = 0; y < image->height; y += 4)
            for (int x = 0; x < image->width; x += 4)
                if (!(image->at(x, y) == clear)) ++inked;
        if (inked < 20) return "draws nothing";
        return {};
    }

    std::shared_ptr<eng::FakeHttpClient> http = std::make_shared<eng::FakeHttpClient>();
    std::string tmp;
};

TEST_F(Gallery, FixtureFilesRead) {
    auto fixtures = readFixtures();
    for (const auto& e : fixtures.errors) ADD_FAILURE() << e;
    EXPECT_FALSE(fixtures.byModule.empty());
}

// A view added without a fixture fails here, named, until its area's fixture file has it.
TEST_F(Gallery, EveryRegisteredViewHasAFixture) {
    auto fixtures = readFixtures();
    for (const auto& module : eng::ModuleRegistry::instance().registeredModules())
        if (!fixtures.byModule.count(module))
            ADD_FAILURE() << "module " << module << " has no gallery fixture (tests/gallery/fixtures/<area>.json)";
    for (const auto& [module, f] : fixtures.byModule)
        if (!eng::ModuleRegistry::instance().find(module).found())
            ADD_FAILURE() << f.file << ": module " << module << " is not registered";
}

TEST_F(Gallery, EveryViewOpensAndIsSaved) {
    auto fixtures = readFixtures();
    for (const auto& [module, f] : fixtures.byModule) {
        if (!eng::ModuleRegistry::instance().find(module).found()) continue;  // reported above
        std::string error = shoot(f);
        EXPECT_TRUE(error.empty()) << module << " (" << f.file << "): " << error;
    }
}

}  // namespace
