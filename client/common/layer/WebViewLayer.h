#pragma once
// Module "common/layer/WebViewLayer": one web page inside the app, opened by the packs with its
// address. The page stays hidden behind the wait spinner until it has loaded; the window
// slides up to enter and down to leave, and a lost connection closes it.
#include <memory>
#include <string>

#include "client/base/layer/AlertBaseLayer.h"

namespace eng {
class WebView;
}

class WebViewLayer final : public AlertBaseLayer {
    HALL_VIEW(WebViewLayer, "common/layer/WebViewLayer")
public:
    static constexpr float MOVE_TIME = 0.3f;
    static constexpr float OFF_Y = -640;

    void initUi(const eng::Value& url) override;
    void openWeb(const std::string& url);
    void showEnterMove() override;
    void doEnter() override;
    void onCoustomEvt(const Command& cmd, const EventData& data) override;
    void close() override;

    eng::WebView* webView() const { return _webView.get(); }

private:
    std::shared_ptr<eng::WebView> _webView;
    bool _closing = false;
};
