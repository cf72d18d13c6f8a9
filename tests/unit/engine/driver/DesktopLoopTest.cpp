// The desktop loop: redraws a still window when the window system may have lost its picture,
// ends on Ctrl-C or SIGTERM, and tells a missing display apart.
#include <SDL.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <optional>
#include <string>

#include "engine/core/Director.h"
#include "engine/driver/DesktopLoop.h"
#include "engine/render/NullRenderer.h"
#include "engine/scene/Scene.h"

using namespace eng;

namespace {

// Sets or clears an environment variable for one test, then puts the old value back.
class EnvVar {
public:
    EnvVar(const char* name, const char* value) : _name(name) {
        if (const char* old = std::getenv(name)) _old = old;
        if (value) ::setenv(name, value, 1);
        else ::unsetenv(name);
    }
    ~EnvVar() {
        if (_old) ::setenv(_name, _old->c_str(), 1);
        else ::unsetenv(_name);
    }

private:
    const char* _name;
    std::optional<std::string> _old;
};

// The probe starts SDL's video, which keeps process-wide state (libdbus never gives its
// connection back), so it runs in a child that reports and leaves at once.
std::string probeInChild() {
    int fds[2];
    if (::pipe(fds) != 0) return "no pipe";
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        const std::string reason = driver::noDisplayReason();
        (void)!::write(fds[1], reason.data(), reason.size());
        ::_exit(0);
    }
    ::close(fds[1]);
    std::string out;
    char buf[256];
    for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;) out.append(buf, std::size_t(n));
    ::close(fds[0]);
    ::waitpid(pid, nullptr, 0);
    return out;
}

}  // namespace

TEST(DesktopLoopTest, ExposeAndResizeRedrawAStillWindowOtherWindowEventsDoNot) {
    Director::resetForTests();
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
    auto& d = Director::instance();
    NullRenderer null;
    d.setRenderer(&null);
    d.runWithScene(Scene::create());
    d.stepManual(0.1);

    struct Row {
        SDL_WindowEventID event;
        int framesDrawn;
    };
    for (Row row : {Row{SDL_WINDOWEVENT_NONE, 0}, Row{SDL_WINDOWEVENT_EXPOSED, 1}, Row{SDL_WINDOWEVENT_SHOWN, 1},
                    Row{SDL_WINDOWEVENT_RESTORED, 1}, Row{SDL_WINDOWEVENT_SIZE_CHANGED, 1},
                    Row{SDL_WINDOWEVENT_MOVED, 0}, Row{SDL_WINDOWEVENT_FOCUS_GAINED, 0}}) {
        SCOPED_TRACE(static_cast<int>(row.event));
        if (row.event != SDL_WINDOWEVENT_NONE) {
            SDL_Event e{};
            e.type = SDL_WINDOWEVENT;
            e.window.event = row.event;
            e.window.data1 = 568;
            e.window.data2 = 320;
            ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
        }
        const int before = null.getFramesDrawn();
        EXPECT_EQ(driver::runDesktopLoop({}, [] { return false; }), driver::LoopEnd::StoppedByCaller);
        EXPECT_EQ(null.getFramesDrawn() - before, row.framesDrawn);
    }
    EXPECT_EQ(d.getFrameSize(), (Size{568, 320}));

    d.setRenderer(nullptr);
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
    Director::resetForTests();
}

TEST(DesktopLoopTest, CtrlCOrTermEndsTheLoopAndTheProcessLivesOn) {
    for (int sig : {SIGINT, SIGTERM}) {
        Director::resetForTests();
        driver::LoopOptions options;
        options.pollWindowEvents = false;
        int frames = 0;
        auto end = driver::runDesktopLoop(options, [&] {
            if (++frames == 3) std::raise(sig);
            return frames < 100;
        });
        EXPECT_EQ(end, driver::LoopEnd::Interrupted) << sig;
        EXPECT_EQ(frames, 3) << sig;
    }
    // The loop's handlers are gone with it: the process's own come back.
    struct sigaction now {};
    sigaction(SIGINT, nullptr, &now);
    EXPECT_EQ(now.sa_handler, SIG_DFL);
}

TEST(DesktopLoopTest, NoDisplayIsToldApart) {
    const EnvVar driver("SDL_VIDEODRIVER", nullptr);
    const EnvVar wayland("WAYLAND_DISPLAY", nullptr);
    {
        const EnvVar display("DISPLAY", nullptr);
        EXPECT_EQ(driver::noDisplayReason(), "DISPLAY is not set");
    }
    {
        // SDL falls back to a driver that draws nowhere; that is no display either.
        const EnvVar display("DISPLAY", ":4711");
        EXPECT_EQ(probeInChild(), "the display \":4711\" does not answer");
    }
}
