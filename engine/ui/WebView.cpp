/*
 * Tracks the state of a page load: loadURL starts one, and finishLoading or failLoading ends it
 * and tells the matching callback.
 */
#include "engine/ui/WebView.h"

#include "engine/core/Log.h"
#include "engine/render/Renderer.h"

namespace eng {

WebView::WebView() { setTouchEnabled(true); }

std::shared_ptr<WebView> WebView::create() { return std::make_shared<WebView>(); }

void WebView::loadURL(const std::string& url) {
    // A refusal leaves the previous address and loading state as they were.
    if (_onShouldStart && !_onShouldStart(this, url)) return;
    _url = url;
    _loading = true;
    log::info("webview: " + log::withoutQuery(url));
}

void WebView::finishLoading() {
    // Without a pending load nothing is reported, so a second call is silent.
    if (!_loading) return;
    _loading = false;
    if (_onFinished) {
        // The callback may release the view or bind a new callback; the lock and the copy keep
        // both alive until it returns.
        auto keep = weak_from_this().lock();
        auto cb = _onFinished;
        cb(this, _url);
    }
}

void WebView::failLoading() {
    if (!_loading) return;
    _loading = false;
    if (_onFailed) {
        auto keep = weak_from_this().lock();
        auto cb = _onFailed;
        cb(this, _url);
    }
}

void WebView::draw(Renderer& renderer, const AffineTransform& t, std::uint32_t) {
    Size s = getContentSize();
    renderer.drawSolidRect({0, 0, s.width, s.height}, {200, 200, 200, getDisplayedOpacity()}, t);
    renderer.drawRect({0, 0, s.width, s.height}, 2, {120, 120, 120, getDisplayedOpacity()}, t);
}

}  // namespace eng
