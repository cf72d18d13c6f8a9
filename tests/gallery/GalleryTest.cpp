// Every registered view opened headless with the parameter its area's fixture gives, drawn
// on the offscreen renderer and saved as <build>/gallery/<module>.png. The fixtures live in
// tests/gallery/fixtures/*.json, one file per area (see README.md there).
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "client/app/manager/GameManager.h"
#include "client/app/manager/UiManager.h"
#include "client/base/UIBase.h"
#include "client/common/update/LocalManifest.h"
#include "client/main.h"
#include "client/packages/mvc/AppBase.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/cache/SpriteFrameCache.h"
#include "engine/cache/TextureCache.h"
#include "engine/core/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/ModuleRegistry.h"
#include "engine/platform/Platform.h"
#include "engine/platform/UserDefault.h"
#include "engine/render/OffscreenRenderer.h"
#include "engine/scene/Scene.h"
#include "tests/doubles/FakeHttpClient.h"

namespace {

namespace fs = std::filesystem;

// One scripted reply, given to the fake client before the view is built. An entry with only a url
// answers 200 with an empty body.
struct HttpScript {
    std::string url;  // without query; a trailing "*" matches every address that starts so
    long status = 200;
    std::string body;
};

// Everything needed for one picture. module is the key used to create the view, picture the name
// of the saved file; they differ only for variants. An unset platform is drawn as Desktop.
struct Fixture {
    std::string module;   // normalised
    std::string picture;  // the module, or "<module>.<variant>"
    std::string file;     // the fixture file it came from
    eng::Value param;
    eng::Vec2 position;
    double seconds = 0.5;
    std::optional<eng::TargetPlatform> platform;
    std::vector<HttpScript> http;
};

// Problems are collected rather than thrown, so one run reports them all. Only FixtureFilesRead
// turns errors into failures; the other tests work with the entries that could be read.
struct Fixtures {
    std::map<std::string, std::vector<Fixture>> byModule;
    std::vector<std::string> errors;
};

// One entry: a parameter, or {"$gallery": {...}, "param": ...}.
Fixture readEntry(const std::string& module, const std::string& picture, const std::string& file,
                  const eng::Value& value, std::vector<std::string>& errors) {
    Fixture f;
    f.module = eng::ModuleRegistry::normalise(module);
    f.picture = picture;
    f.file = file;
    f.param = value;
    // Without "$gallery" the whole value is the view's parameter. With it, {"$gallery":
    // {"seconds": 2}, "param": 5} gives param 5 and a 2 second run, and leaving out "param" gives
    // null.
    if (value.is_object() && value.contains("$gallery")) {
        const auto& o = value["$gallery"];
        f.param = value.value("param", eng::Value());
        if (o.contains("position") && o["position"].is_array() && o["position"].size() == 2)
            f.position = {o["position"][0].get<float>(), o["position"][1].get<float>()};
        if (o.contains("seconds") && o["seconds"].is_number()) f.seconds = o["seconds"].get<double>();
        if (o.contains("platform")) {
            // A platform that is not a string and a name that does not parse both end up empty
            // here, so one check reports both. The entry is still returned.
            f.platform = o["platform"].is_string() ? eng::Platform::parse(o["platform"].get<std::string>())
                                                   : std::nullopt;
            if (!f.platform) errors.push_back(file + ": " + picture + ": unknown platform");
        }
        for (const auto& h : o.value("http", eng::Value::array())) {
            if (!h.is_object() || !h.contains("url") || !h["url"].is_string()) {
                errors.push_back(file + ": " + picture + ": an http entry needs a url");
                // Only the bad reply is dropped; the entry keeps its other ones.
                continue;
            }
            f.http.push_back({h["url"].get<std::string>(), h.value("status", 200L), h.value("body", std::string())});
        }
    }
    return f;
}

Fixtures readFixtures() {
    Fixtures out;
    const fs::path dir = fs::path(HALL_SOURCE_DIR) / "tests/gallery/fixtures";
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().extension() == ".json") files.push_back(e.path());
    // Directory iteration has no fixed order. Sorting settles which file counts as first when two
    // name the same module, so the messages stay the same from run to run.
    std::sort(files.begin(), files.end());
    for (const auto& path : files) {
        const std::string name = path.filename().string();
        auto text = eng::FileUtils::readFile(path.string());
        // Parsing without exceptions yields a discarded value for bad JSON, and an unreadable file
        // yields null. Neither is an object, so both get the error below.
        eng::Value doc = text ? eng::Value::parse(*text, nullptr, false) : eng::Value();
        if (!doc.is_object()) {
            out.errors.push_back(name + ": not a JSON object of module path -> parameter");
            continue;
        }
        for (const auto& [module, value] : doc.items()) {
            const std::string normalised = eng::ModuleRegistry::normalise(module);
            // The first entry wins and later ones are reported. Comparing normalised names also
            // catches two spellings of one module, even within a single file.
            if (auto it = out.byModule.find(normalised); it != out.byModule.end()) {
                out.errors.push_back(module + ": in both " + it->second.front().file + " and " + name);
                continue;
            }
            std::vector<Fixture> shots;
            // Each variant becomes its own picture: variant "vip" of a module normalised to "a.b"
            // is saved as a.b.vip.png. A "$variants" that is not an object is treated as part of
            // an ordinary parameter.
            if (value.is_object() && value.contains("$variants") && value["$variants"].is_object()) {
                for (const auto& [variant, entry] : value["$variants"].items())
                    shots.push_back(readEntry(module, normalised + "." + variant, name, entry, out.errors));
            } else {
                shots.push_back(readEntry(module, normalised, name, value, out.errors));
            }
            // Happens only for an empty "$variants". Refusing it keeps every stored list
            // non-empty, which the front() calls on these lists rely on.
            if (shots.empty()) {
                out.errors.push_back(name + ": " + module + ": no variants");
                continue;
            }
            out.byModule.emplace(normalised, std::move(shots));
        }
    }
    return out;
}

std::string pngPath(const std::string& module) {
    return (fs::path(HALL_BINARY_DIR) / "gallery" / (module + ".png")).string();
}

// The views depend on process-wide singletons, so SetUp points these at a temporary folder and
// test doubles. One test may call shoot many times, so shoot itself resets what must not carry
// over from picture to picture.
class Gallery : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = "/tmp/hall_gallery_XXXXXX";
        // mkdtemp replaces the X characters in place, so pattern holds the real path only after
        // this call.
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
        // savePng is later given paths inside this folder, and pngPath only builds the name.
        fs::create_directories(fs::path(HALL_BINARY_DIR) / "gallery");
        // The store as the first start leaves it, and the game registry as the start-up road
        // leaves it for the windows.
        hallmain::runStartupKeySteps(eng::UserDefault::instance(), tmp);
        GameManager::Instance().initManager();
    }
    void TearDown() override {
        UiManager::Instance().resetForTests();
        eng::Director::resetForTests();
        eng::HttpClient::setShared(nullptr);
        eng::AudioEngine::instance().setBackend(nullptr);
        // The writable path is cleared before the folder it names is removed.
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
        // Every picture is drawn at one fixed moment (2026-12-01 12:00 in Beijing), so that
        // countdowns and dates do not change with the day the gallery is drawn.
        UiManager::Instance().hooks.wallClockSeconds = [] { return std::int64_t{1796097600}; };
        // Each picture has its own scripted replies and platform, and reads the manifest afresh.
        http = std::make_shared<eng::FakeHttpClient>();
        eng::HttpClient::setShared(http);
        for (const auto& h : f.http) http->script(h.url, eng::HttpResponse{true, h.status, h.body, {}});
        // The hook captures the fixture, not the client, so it polls whichever client the http
        // member holds at that moment.
        eng::Director::instance().addPreUpdateHook([this] { http->poll(); });
        eng::Platform::setTarget(f.platform.value_or(eng::TargetPlatform::Desktop));
        LocalManifest::drop();
        // Restores Desktop on every way out of shoot, including the early error returns below.
        struct PlatformBack {
            ~PlatformBack() { eng::Platform::setTarget(eng::TargetPlatform::Desktop); }
        } platformBack;
        // std::any matches on the exact type, so the null pointer is cast: a bare nullptr would be
        // stored as std::nullptr_t and not be found as an AppBase*.
        auto made = eng::ModuleRegistry::instance().create(f.module, std::any(static_cast<AppBase*>(nullptr)),
                                                           std::string(), f.param);
        if (!made.ok()) return "cannot be built" + (made.error.empty() ? std::string() : ": " + made.error);
        // A UIBase is opened through its own show(), which takes the scene and position; any other
        // view is added and placed by hand.
        if (auto* ui = dynamic_cast<UIBase*>(made.view.get())) ui->show(scene.get(), f.position);
        else {
            scene->addChild(made.view);
            made.view->setPosition(f.position);
        }
        made.view->setLocalZOrder(UiManager::SCENE_LAYER::ALERT_UI);
        // Gives opening animations and scripted replies time to take effect before drawing. The
        // default 0.5 s at 1/60 s per step is about 30 frames.
        eng::Director::instance().stepManual(f.seconds, 1.0 / 60.0);

        // Also the reference for the blank check below: a sampled pixel equal to this colour
        // counts as background.
        const eng::Color4B clear{12, 34, 56, 255};
        renderer->beginFrame(clear);
        scene->visit(*renderer, eng::AffineTransform::identity());
        auto image = renderer->readPixels();
        renderer->endFrame();
        // Done before the checks, so the early returns below have dropped this picture's cached
        // textures as well.
        eng::TextureCache::instance().removeAllTextures();
        if (!image) return "the picture could not be read back";
        // Saved before the blank check, so a picture that fails it can still be looked at.
        if (!image->savePng(pngPath(f.picture))) return "cannot write " + pngPath(f.picture);
        // Samples every fourth pixel in both directions, 284 x 160 = 45440 points at 1136 x 640. A
        // solid 16 x 16 block covers 16 of them and still counts as nothing; a 20 x 20 block
        // covers 25 and passes.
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
    // With no fixtures at all, EveryViewOpensAndIsSaved would loop over nothing and pass, so
    // emptiness has to fail here.
    EXPECT_FALSE(fixtures.byModule.empty());
}

// A view added without a fixture fails here, named, until its area's fixture file has it.
TEST_F(Gallery, EveryRegisteredViewHasAFixture) {
    auto fixtures = readFixtures();
    for (const auto& module : eng::ModuleRegistry::instance().registeredModules())
        if (!fixtures.byModule.count(module))
            ADD_FAILURE() << "module " << module << " has no gallery fixture (tests/gallery/fixtures/<area>.json)";
    // The reverse check finds fixtures left behind when a module is renamed or removed.
    for (const auto& [module, shots] : fixtures.byModule)
        if (!eng::ModuleRegistry::instance().find(module).found())
            ADD_FAILURE() << shots.front().file << ": module " << module << " is not registered";
}

TEST_F(Gallery, EveryViewOpensAndIsSaved) {
    auto fixtures = readFixtures();
    for (const auto& [module, shots] : fixtures.byModule) {
        if (!eng::ModuleRegistry::instance().find(module).found()) continue;  // reported above
        for (const auto& f : shots) {
            // shoot returns its error as text instead of asserting, so one broken view is reported
            // by name and the remaining ones are still drawn.
            std::string error = shoot(f);
            EXPECT_TRUE(error.empty()) << f.picture << " (" << f.file << "): " << error;
        }
    }
}

}  // namespace
