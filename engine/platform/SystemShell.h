#pragma once
// The system around the app: its browser and its clipboard. On the desktop an address is only
// recorded and logged (without its query); nothing is ever handed to a shell.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class SystemShell {
public:
    static SystemShell& instance();

    // Opens the address in the system browser (desktop: recorded). Only http and https
    // addresses are accepted; false otherwise.
    bool openUrl(std::string_view url);
    const std::vector<std::string>& openedUrls() const { return _opened; }

    // The desktop clipboard (SDL's when a window system runs, else in-process).
    void setClipboardText(std::string_view text);
    std::string clipboardText() const;

    void reset();

private:
    std::vector<std::string> _opened;
    std::string _clipboard;
};

}  // namespace eng
