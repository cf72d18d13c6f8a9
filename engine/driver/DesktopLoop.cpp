/*
 * Drives the director from SDL window input at a steady pace. Each pass polls events, runs one
 * frame and then idles or sleeps until the next is due; mouse and Back input goes into the
 * dispatcher's queue, while typed text goes straight to TextField. Signals just set a flag that
 * the loop reads between these stages, and the returned LoopEnd tells the caller which condition
 * ended the run. A separate probe starts SDL video briefly to explain why no window could be seen.
 */
#include "engine/driver/DesktopLoop.h"

#include <SDL.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <thread>

#include "engine/core/Director.h"
#include "engine/ui/TextField.h"

namespace eng::driver {
namespace {

// volatile sig_atomic_t is the kind of object a signal handler may write to; the handler does
// nothing else, and the loop acts on the flag later.
volatile std::sig_atomic_t g_interrupted = 0;

extern "C" void onStopSignal(int) { g_interrupted = 1; }

// Ctrl-C and SIGTERM end the loop instead of the process, so the caller can still flush the
// store; the handlers the process had before come back when the loop ends.
class StopSignals {
public:
    StopSignals() {
        // A signal left over from an earlier run would otherwise end the new loop before its first
        // frame.
        g_interrupted = 0;
        struct sigaction on {};
        on.sa_handler = onStopSignal;
        sigemptyset(&on.sa_mask);
        // The third argument saves the handler in force until now, which the destructor puts back.
        sigaction(SIGINT, &on, &_oldInt);
        sigaction(SIGTERM, &on, &_oldTerm);
    }
    ~StopSignals() {
        sigaction(SIGINT, &_oldInt, nullptr);
        sigaction(SIGTERM, &_oldTerm, nullptr);
    }
    // A copy would restore the saved handlers a second time when it is destroyed, perhaps while
    // the loop still needs its own.
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;
    static bool raised() { return g_interrupted != 0; }

private:
    struct sigaction _oldInt {};
    struct sigaction _oldTerm {};
};

// Window input as the phone would give it: the mouse is the one finger, Escape is Back.
bool pumpWindowEvents(Director& director) {
    auto& events = director.getEventDispatcher();
    SDL_Event e;
    // Drains what SDL has waiting, so several events can reach one frame. A quit returns at once
    // and leaves later events unread.
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT: return false;
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.button == SDL_BUTTON_LEFT)
                    events.queueTouch(EventTouch::Phase::Began,
                                      director.convertWindowToDesign({float(e.button.x), float(e.button.y)}));
                break;
            case SDL_MOUSEMOTION:
                // Motion counts just while the left button is held: a phone has no finger that
                // hovers.
                if (e.motion.state & SDL_BUTTON_LMASK)
                    events.queueTouch(EventTouch::Phase::Moved,
                                      director.convertWindowToDesign({float(e.motion.x), float(e.motion.y)}));
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.button == SDL_BUTTON_LEFT)
                    events.queueTouch(EventTouch::Phase::Ended,
                                      director.convertWindowToDesign({float(e.button.x), float(e.button.y)}));
                break;
            case SDL_TEXTINPUT: TextField::typeText(e.text.text); break;
            case SDL_KEYDOWN:
                // Backspace produces no SDL_TEXTINPUT event, so it has to be picked up as a key
                // press.
                if (e.key.keysym.sym == SDLK_BACKSPACE) TextField::typeBackspace();
                break;
            case SDL_KEYUP:
                // Acts on release, so holding the key does not repeat Back; queueBackKey then
                // supplies both the press and the release.
                if (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK) events.queueBackKey();
                break;
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                        director.setFrameSize({float(e.window.data1), float(e.window.data2)});
                        break;
                    // The window system may have lost what the window showed.
                    case SDL_WINDOWEVENT_EXPOSED:
                    case SDL_WINDOWEVENT_SHOWN:
                    case SDL_WINDOWEVENT_RESTORED:
                    case SDL_WINDOWEVENT_MAXIMIZED: director.markVisibleChange(); break;
                    default: break;
                }
                break;
            case SDL_RENDER_TARGETS_RESET:
            case SDL_RENDER_DEVICE_RESET: director.markVisibleChange(); break;
            default: break;
        }
    }
    return true;
}

}  // namespace

LoopEnd runDesktopLoop(const LoopOptions& options, const std::function<bool()>& keepGoing) {
    using clock = std::chrono::steady_clock;
    auto& director = Director::instance();
    // Lives for the whole function, so every return below puts the former signal handlers back.
    const StopSignals signals;
    const auto start = clock::now();
    auto next = start;
    while (true) {
        if (director.isEnding()) return LoopEnd::DirectorEnded;
        // Polled ahead of mainLoop so that this pass's input is already queued when the frame
        // runs.
        if (options.pollWindowEvents && !pumpWindowEvents(director)) return LoopEnd::WindowClosed;
        if (StopSignals::raised()) return LoopEnd::Interrupted;
        director.mainLoop();
        if (!keepGoing()) return LoopEnd::StoppedByCaller;
        // Asked again after the frame so that a signal raised during it does not first wait out
        // the idle time.
        if (StopSignals::raised()) return LoopEnd::Interrupted;
        // Checked after a frame, so even a tiny limit lets one frame run.
        if (options.maxSeconds > 0 && std::chrono::duration<double>(clock::now() - start).count() > options.maxSeconds)
            return LoopEnd::TimedOut;
        // Counts from the previous due time, not from now, so the frame's own work does not add up
        // as drift: at 1/60 s, a frame that took 5 ms leaves about 11.7 ms to wait.
        next += std::chrono::duration_cast<clock::duration>(
            std::chrono::duration<double>(director.getAnimationInterval()));
        auto now = clock::now();
        if (next > now) {
            if (options.idle) options.idle(next);
            else std::this_thread::sleep_until(next);
        } else {
            // With a frame due at 100 ms and the clock at 250 ms, the next one counts from 250
            // instead of running the missed ones back to back.
            next = now;  // fell behind: do not try to catch up in a burst
        }
    }
}

std::string noDisplayReason() {
    auto set = [](const char* name) {
        const char* v = std::getenv(name);
        return v && *v;
    };
    // Nothing to ask SDL then (its probes would only print noise); SDL_VIDEODRIVER means the
    // user chose a driver, which SDL then judges.
    if (!set("DISPLAY") && !set("WAYLAND_DISPLAY") && !set("SDL_VIDEODRIVER")) return "DISPLAY is not set";
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return std::string("no video: ") + SDL_GetError();
    const char* chosen = SDL_GetCurrentVideoDriver();
    // Copied before SDL_QuitSubSystem, since the pointer belongs to SDL's video state.
    const std::string driver = chosen ? chosen : "";
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    // An empty result means a real driver started; the lines below handle SDL's fallback to one
    // that draws nowhere.
    if (!driver.empty() && driver != "offscreen" && driver != "dummy") return {};
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) return "DISPLAY is not set";
    return std::string("the display \"") + display + "\" does not answer";
}

}  // namespace eng::driver
