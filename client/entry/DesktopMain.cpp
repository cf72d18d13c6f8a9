// The desktop build's process entry: settings, folders, renderer, audio and HTTP, then the
// entry's protected start and the main loop (optionally walking a script).
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "client/app/MyApp.h"
#include "client/config.h"
#include "client/main.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/audio/SdlMixerBackend.h"
#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/driver/DesktopLoop.h"
#include "engine/driver/ScriptRunner.h"
#include "engine/platform/CredentialStore.h"
#include "engine/platform/CurlHttpClient.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Platform.h"
#include "engine/platform/UserDefault.h"
#include "engine/render/OffscreenRenderer.h"
#include "engine/render/WindowRenderer.h"

#ifndef HALL_DEFAULT_PACKAGE_DIR
// Used when the build defines no folder; being relative, it is looked up from the working
// directory.
#define HALL_DEFAULT_PACKAGE_DIR "package"
#endif

namespace {

// The values here hold for options not given. An empty `data` is filled in after parsing, an empty
// `script` means none, and a `maxSeconds` of 0 means no limit was asked for.
struct Args {
    std::string data;
    std::string settings;
    std::string package = HALL_DEFAULT_PACKAGE_DIR;
    std::string script;
    std::string shots = "shots";
    bool headless = false;
    double maxSeconds = 0;
};

const char* kUsage =
    "usage: hallclient [--data DIR] [--settings FILE] [--package DIR] [--headless]\n"
    "                  [--script FILE] [--shots DIR] [--max-seconds N] [--help]\n";

// Printed after kUsage for --help; a bad command line shows kUsage alone.
const char* kHelp =
    "  --data DIR         the writable folder (default ~/.local/share/hallclient)\n"
    "  --settings FILE    a JSON file laid over the build's settings (hosts, platform, ...)\n"
    "  --package DIR      the installed package (default: the build's package/ folder)\n"
    "  --headless         draw offscreen, without a window (also when there is no display)\n"
    "  --script FILE      walk the steps of FILE with the scripted driver\n"
    "  --shots DIR        where the script's screenshots go (default shots)\n"
    "  --max-seconds N    end the run after N seconds\n"
    "Close the window or press Ctrl-C to quit.\n";

namespace fs = std::filesystem;

// main turns Help into exit code 0 and Error into 2; only Run goes on.
enum class Parsed { Run, Help, Error };

// A variable that is set but empty counts as unset; otherwise the path would begin at the root, as
// "/hallclient". With neither variable, the folder is relative to the working directory.
std::string defaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/hallclient";
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/hallclient";
    return "hallclient-data";
}

// Reads the options from left to right, and a repeated option overwrites the earlier value.
// `error` is filled in only when Error is returned.
Parsed parseArgs(int argc, char** argv, Args& a, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        std::string k = argv[i];
        // Moves `i` on to the value, so the loop does not read it again as an option. The next
        // argument is taken as it stands, even if it begins with dashes.
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) {
                error = k + " needs a value";
                return false;
            }
            out = argv[++i];
            return true;
        };
        // Ends the parsing at once, so later options are not checked; a bad option before it is
        // still an error.
        if (k == "--help" || k == "-h") return Parsed::Help;
        if (k == "--headless") a.headless = true;
        else if (k == "--data") {
            if (!value(a.data)) return Parsed::Error;
        } else if (k == "--settings") {
            if (!value(a.settings)) return Parsed::Error;
        } else if (k == "--package") {
            if (!value(a.package)) return Parsed::Error;
        } else if (k == "--script") {
            if (!value(a.script)) return Parsed::Error;
        } else if (k == "--shots") {
            if (!value(a.shots)) return Parsed::Error;
        } else if (k == "--max-seconds") {
            std::string v;
            if (!value(v)) return Parsed::Error;
            char* end = nullptr;
            // strtod leaves `end` at the first character it did not read: "10s" stops at "s" and
            // is refused below. Zero is refused too, so 0 can only mean that the option was not
            // given.
            a.maxSeconds = std::strtod(v.c_str(), &end);
            // nan and inf read as numbers, but a run bounded by them never ends.
            if (v.empty() || !end || *end || !std::isfinite(a.maxSeconds) || a.maxSeconds <= 0) {
                error = "--max-seconds needs a positive number of seconds, not \"" + v + "\"";
                return Parsed::Error;
            }
        } else {
            error = "unknown option " + k;
            return Parsed::Error;
        }
    }
    // Done after the loop, so an empty text given to --data also gets the default folder.
    if (a.data.empty()) a.data = defaultDataDir();
    return Parsed::Run;
}

// Empty when the folder holds an installed package; otherwise what is wrong with it.
std::string packageProblem(const std::string& folder) {
    std::error_code ec;
    if (folder.empty()) return "the package folder is missing: --package names no folder";
    // With the error code, a folder that is missing or cannot be examined gives false instead of
    // an exception.
    if (!fs::is_directory(folder, ec)) return "the package folder " + folder + " is missing";
    if (!fs::is_directory(fs::path(folder) / "res", ec))
        return "the package folder " + folder + " is missing its files (no res/ in it)";
    return {};
}

// Reads the script file; a folder or an unreadable file is an error, not an empty script.
bool readScript(const std::string& path, std::string& text, std::string& error) {
    std::error_code ec;
    // A folder may open as a stream and fail only when read, so it is tested by itself.
    if (fs::is_directory(path, ec)) {
        error = "--script " + path + " is a folder, not a script file";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    std::stringstream all;
    // Copying an empty file sets the fail state on `all`, not on `in`, so an empty script passes
    // the test below as an empty text.
    if (in) all << in.rdbuf();
    if (!in || in.bad()) {
        error = "cannot read script " + path;
        return false;
    }
    text = all.str();
    return true;
}

// `headless` goes in as the wish and comes out as what was really made. main chooses audio, window
// events and the time limit by it, so each fallback must set it.
std::unique_ptr<eng::Renderer> makeRenderer(bool& headless) {
    if (!headless) {
        // Asked before a window is tried, so that the message can give the reason.
        if (auto reason = eng::driver::noDisplayReason(); !reason.empty()) {
            std::fprintf(stderr, "hallclient: no display (%s): running headless\n", reason.c_str());
            headless = true;
            return eng::OffscreenRenderer::create();
        }
        // A null window is not an error: control falls through to the offscreen renderer.
        if (auto w = eng::WindowRenderer::create("hallclient")) return w;
        eng::log::warn("no window could be opened: running headless");
        headless = true;
    }
    return eng::OffscreenRenderer::create();
}

}  // namespace

int main(int argc, char** argv) {
    Args args;
    std::string error;
    // Exit code 2 is for bad input: options, package, settings or script. Failures of set-up or of
    // the run itself give 1.
    switch (parseArgs(argc, argv, args, error)) {
        case Parsed::Help: std::printf("%s%s", kUsage, kHelp); return 0;
        case Parsed::Error: std::fprintf(stderr, "hallclient: %s\n%s", error.c_str(), kUsage); return 2;
        case Parsed::Run: break;
    }
    // This and the other input checks come before the data folder is made, so a mistyped command
    // leaves nothing on the disk.
    if (auto problem = packageProblem(args.package); !problem.empty()) {
        std::fprintf(stderr, "hallclient: %s\n", problem.c_str());
        return 2;
    }

    if (!args.settings.empty()) {
        auto loaded = config::loadSettingsFile(args.settings);
        if (!loaded.error.empty()) {
            // The loader puts one problem on a line; splitting them gives each its own program
            // name.
            std::istringstream lines(loaded.error);
            for (std::string line; std::getline(lines, line);) std::fprintf(stderr, "hallclient: %s\n", line.c_str());
            return 2;
        }
        config::setSettings(std::move(loaded.settings));
    }
    const auto& settings = config::settings();
    // The loader has already refused unknown platform names; the fallback covers settings that did
    // not come from a file.
    eng::Platform::setTarget(eng::Platform::parse(settings.platform).value_or(eng::TargetPlatform::Desktop));

    // The script is read and parsed early, so a mistake in it shows before a window opens; the
    // steps wait here until the start has succeeded.
    std::vector<eng::driver::Step> steps;
    if (!args.script.empty()) {
        std::string text;
        if (!readScript(args.script, text, error)) {
            std::fprintf(stderr, "hallclient: %s\n", error.c_str());
            return 2;
        }
        auto parsed = eng::driver::parseScript(text);
        if (!parsed.error.empty()) {
            std::fprintf(stderr, "hallclient: %s: %s\n", args.script.c_str(), parsed.error.c_str());
            return 2;
        }
        steps = std::move(parsed.steps);
    }

    // The folder must exist before the store opens its file in it. This failure ends the run,
    // while a store that does not open only gives a warning.
    if (auto made = eng::FileUtils::makeFolders(args.data); !made) {
        std::fprintf(stderr, "hallclient: cannot make the data folder: %s\n", made.error.c_str());
        return 1;
    }
    auto& files = eng::FileUtils::instance();
    // Both roots are set before the protected start below, which builds the search paths and the
    // key steps on `files`.
    files.setInstalledRoot(args.package);
    files.setWritablePath(args.data);
    auto& store = eng::UserDefault::instance();
    if (auto opened = store.open(args.data + "/" + eng::UserDefault::kFileName); !opened)
        eng::log::warn("device store: " + opened.error);
    // The key of the sealed records lies beside the store it protects: the default data folder
    // gives the default key file, and every other folder is a device of its own.
    eng::CredentialStore::instance().setKeyFilePath(args.data + "/credential.key");

    // A copy, since makeRenderer may change it.
    bool headless = args.headless;
    auto renderer = makeRenderer(headless);
    if (!renderer) {
        std::fprintf(stderr, "hallclient: no renderer could be made\n");
        return 1;
    }
    auto& director = eng::Director::instance();
    // The director gets a plain pointer and main keeps the ownership, so `renderer` has to outlive
    // the loop. Being declared before the app and the script runner, it is destroyed after them.
    director.setRenderer(renderer.get());

    std::shared_ptr<eng::AudioBackend> audio;
    // A headless run does not touch the sound device. Without a usable mixer the recording backend
    // takes its place, so the engine gets a backend in every case.
    if (!headless) {
        auto mixer = std::make_shared<eng::SdlMixerBackend>();
        if (mixer->available()) audio = mixer;
    }
    if (!audio) audio = std::make_shared<eng::RecordingAudioBackend>();
    eng::AudioEngine::instance().setBackend(audio);
    eng::AudioEngine::instance().setFileUtils(&files);

    eng::HttpSettings http;
    http.connectTimeout = std::chrono::milliseconds(settings.httpConnectTimeoutMs);
    http.totalTimeout = std::chrono::milliseconds(settings.httpTotalTimeoutMs);
    eng::HttpClient::setShared(std::make_shared<eng::CurlHttpClient>(http));
    // Lets the HTTP client do its work once in each frame, before the update.
    director.addPreUpdateHook([] { eng::HttpClient::instance().poll(); });

    auto app = std::make_shared<MyApp>();
    // The function returns an error text, empty for success. The order matters: search paths, then
    // key steps, then the app; an error in the key steps keeps the app from being initialised.
    const bool started = hallmain::runProtected([&]() -> std::string {
        hallmain::setupSearchPaths(files);
        auto keys = hallmain::runStartupKeySteps(store, files.writablePath());
        if (!keys.error.empty()) return keys.error;
        app->init();
        return app->run().error;
    });
    if (!started) return 1;

    // Declared outside the block because the hook and the loop's condition hold it by reference.
    // It is made only after a successful start, so no step runs before the app does. A script
    // without steps makes no runner and counts as no script.
    std::unique_ptr<eng::driver::ScriptRunner> runner;
    if (!steps.empty()) {
        runner = std::make_unique<eng::driver::ScriptRunner>(std::move(steps), args.shots);
        director.addPreUpdateHook([&runner] { runner->tick(); });
    }
    eng::driver::LoopOptions loop;
    loop.pollWindowEvents = !headless;
    loop.maxSeconds = args.maxSeconds;
    // Between frames the HTTP service finishes transfers and hands them over at once, so a
    // download of many small files is not held to one file per frame.
    loop.idle = [](std::chrono::steady_clock::time_point next) { eng::HttpClient::instance().serviceUntil(next); };
    // Tests `headless` as makeRenderer left it, so a run that fell back for want of a display is
    // bounded too. A limit from the command line stays: 30 remains 30, and only an absent one
    // becomes 10.
    if (headless && !runner && loop.maxSeconds <= 0) {  // nothing to walk: show, then end
        loop.maxSeconds = 10;
        std::fprintf(stderr, "hallclient: headless with no script: the run ends after 10 s\n");
    }
    // The condition is true while the run should go on. Without a runner it stays true, so the
    // loop ends only for its own reasons, such as the time limit or an interrupt.
    auto end = eng::driver::runDesktopLoop(loop, [&] { return !runner || !runner->finished(); });

    // 130 is the shell's convention for a run ended by Ctrl-C: 128 plus signal number 2. The store
    // is flushed first to keep what was changed.
    if (end == eng::driver::LoopEnd::Interrupted) {
        store.flush();
        std::fprintf(stderr, "hallclient: interrupted\n");
        return 130;
    }
    // Asked before the test for unfinished steps, so a failed step is reported with its own error.
    if (runner && runner->failed()) {
        std::fprintf(stderr, "hallclient: script failed: %s\n", runner->error().c_str());
        return 1;
    }
    // The loop ended for another reason, such as the time limit, with steps left. One is added so
    // that index 0 is shown as step 1.
    if (runner && !runner->finished()) {
        std::fprintf(stderr, "hallclient: script did not finish (stopped at step %zu)\n", runner->currentStep() + 1);
        return 1;
    }
    store.flush();
    // Reaching the time limit is the normal end of a run without a script and gives 0; with a
    // script it gives 1.
    return end == eng::driver::LoopEnd::TimedOut && runner ? 1 : 0;
}
