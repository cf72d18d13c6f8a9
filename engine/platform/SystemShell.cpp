/*
 * Holds the addresses and the clipboard text that the app hands to the system, in one shared
 * object. An accepted address joins a list that grows until reset. Clipboard text is kept in a
 * member and, under a real SDL video driver, also goes to the system clipboard, which reads then
 * prefer.
 */
#include "engine/platform/SystemShell.h"

#include <SDL.h>

#include "engine/core/Log.h"

namespace eng {

SystemShell& SystemShell::instance() {
    static SystemShell shell;
    return shell;
}

bool SystemShell::openUrl(std::string_view url) {
    std::string u(url);
    if (u.rfind("http://", 0) != 0 && u.rfind("https://", 0) != 0) {
        log::warn("not opened (not a web address): " + log::withoutQuery(u));
        return false;
    }
    // The desktop build has no browser to hand to: the address is kept for tests and the log.
    log::info("open in browser: " + log::withoutQuery(u));
    _opened.push_back(std::move(u));
    return true;
}

void SystemShell::setClipboardText(std::string_view text) {
    _clipboard = std::string(text);
    if (SDL_WasInit(SDL_INIT_VIDEO) && SDL_GetCurrentVideoDriver() &&
        std::string_view(SDL_GetCurrentVideoDriver()) != "offscreen" &&
        std::string_view(SDL_GetCurrentVideoDriver()) != "dummy") {
        SDL_SetClipboardText(_clipboard.c_str());
    }
}

std::string SystemShell::clipboardText() const {
    if (SDL_WasInit(SDL_INIT_VIDEO) && SDL_GetCurrentVideoDriver() &&
        std::string_view(SDL_GetCurrentVideoDriver()) != "offscreen" &&
        std::string_view(SDL_GetCurrentVideoDriver()) != "dummy" && SDL_HasClipboardText()) {
        char* text = SDL_GetClipboardText();
        std::string out = text ? text : "";
        // SDL allocated this text, so SDL must free it, after the copy into out.
        SDL_free(text);
        return out;
    }
    return _clipboard;
}

void SystemShell::reset() {
    _opened.clear();
    _clipboard.clear();
}

}  // namespace eng
