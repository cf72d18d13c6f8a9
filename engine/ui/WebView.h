#pragma once
// The desktop stand-in of a web view: it keeps the address it was asked to show, draws a grey
// panel, and reports a finished load when told (tests and the driver do; there is no browser).
#include "engine/ui/Widget.h"

namespace eng {

class WebView : public Widget {
public:
    using LoadCallback = std::function<void(WebView* sender, const std::string& url)>;

    WebView();
    static std::shared_ptr<WebView> create();

    void loadURL(const std::string& url);
    const std::string& getURL() const { return _url; }
    bool isLoading() const { return _loading; }
    void reload() { loadURL(_url); }
    void setScalesPageToFit(bool on) { _fit = on; }
    void setOnDidFinishLoading(LoadCallback cb) { _onFinished = std::move(cb); }
    void setOnDidFailLoading(LoadCallback cb) { _onFailed = std::move(cb); }
    void setOnShouldStartLoading(std::function<bool(WebView*, const std::string&)> cb) {
        _onShouldStart = std::move(cb);
    }
    // Ends the pending load as the page would.
    void finishLoading();
    void failLoading();

    void draw(Renderer& renderer, const AffineTransform& transform, std::uint32_t flags) override;

private:
    std::string _url;
    bool _loading = false;
    bool _fit = false;
    LoadCallback _onFinished, _onFailed;
    std::function<bool(WebView*, const std::string&)> _onShouldStart;
};

}  // namespace eng
