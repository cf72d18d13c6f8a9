/*
 * Builds a hidden web view inside the panel and ties the shared wait spinner to it: openWeb
 * switches the spinner on, and the load callback or close switches it off. doEnter subscribes to
 * custom events, which is how a lost connection reaches close. close plays the exit slide first
 * and removes the layer from its parent at the end.
 */
#include "client/common/layer/WebViewLayer.h"

#include "client/app/manager/UiManager.h"
#include "client/base/WeakCall.h"
#include "client/cmd/CMD.h"
#include "client/packages/mvc/RegisterView.h"
#include "client/rcs/ValueReader.h"
#include "engine/action/CallFunc.h"
#include "engine/action/MoveTo.h"
#include "engine/action/Sequence.h"
#include "engine/core/Log.h"
#include "engine/ui/WebView.h"

HALL_REGISTER_VIEW(WebViewLayer);

void WebViewLayer::initUi(const eng::Value& url) { openWeb(values::asText(url, "")); }

void WebViewLayer::openWeb(const std::string& url) {
    if (!_panel_content) return;
    _webView = eng::WebView::create();
    _webView->setName("web_view");
    _webView->setAnchorPoint({0.5f, 0.5f});
    // Centre anchored, so the page covers x 0 to 1136 and y 80 to 640.
    _webView->setPosition(568, 360);
    _webView->setContentSize({1136, 560});
    _webView->setScalesPageToFit(true);
    _webView->setVisible(false);
    _webView->setOnDidFinishLoading(weakCall(this, [](WebViewLayer&, eng::WebView* view, const std::string&) {
        if (!view) return;
        view->setVisible(true);
        UiManager::Instance().showWaitNode(false);
    }));
    _panel_content->addChild(_webView);
    _webView->loadURL(url);
    eng::log::info("web view: " + eng::log::withoutQuery(url));
    UiManager::Instance().showWaitNode(true);
}

void WebViewLayer::showEnterMove() {
    if (!_panel_content) return;
    eng::Vec2 home = _panel_content->getPosition();
    _panel_content->setPosition(home.x, OFF_Y);
    _panel_content->runAction(eng::MoveTo::create(MOVE_TIME, home));
}

void WebViewLayer::doEnter() { addCustomEvent(); }

void WebViewLayer::onCoustomEvt(const Command& cmd, const EventData&) {
    if (cmd == CMD::SOCKET::CONNECTION_LOST) close();
}

void WebViewLayer::close() {
    // A lost connection can arrive while the exit slide is running; the flag keeps it from
    // starting over.
    if (_closing) return;
    _closing = true;
    UiManager::Instance().showWaitNode(false);
    if (!_panel_content) {
        removeFromParent();
        return;
    }
    // An enter slide still under way would fight the exit over the position.
    _panel_content->stopAllActions();
    _panel_content->runAction(
        eng::Sequence::create(eng::MoveTo::create(MOVE_TIME, {_panel_content->getPositionX(), OFF_Y}),
                              eng::CallFunc::create(weakCall(this, &WebViewLayer::removeFromParent))));
}
