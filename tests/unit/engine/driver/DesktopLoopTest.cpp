// The desktop loop redraws a still window when the window system may have lost its picture.
#include <gtest/gtest.h>

#include <SDL.h>

#include "engine/core/Director.h"
#include "engine/driver/DesktopLoop.h"
#include "engine/render/NullRenderer.h"
#include "engine/scene/Scene.h"

using namespace eng;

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
