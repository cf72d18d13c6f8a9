#pragma once
// Base of the pop-up windows: the close button, the tap-outside close and the pop-in.
#include "client/base/UIBase.h"

class AlertBaseLayer : public UIBase {
public:
    // Pop-in: scale 0 -> 1.1 in 0.1 s, hold 0.1 s, -> 1 in 0.1 s, hold 0.1 s, then enterActFinish.
    static constexpr float POP_IN_TIME = 0.4f;

    void onEnter() override;
    void close() override;
    // A tap on the root's "layer_lock" / "panel_bg" closes the window.
    void addClickBgClose();
    // Virtual: a window may enter in its own way (the web view slides up).
    virtual void showEnterMove();
    virtual void showExitMove();

    virtual void doEnter() {}
    virtual void enterActFinish() {}

    // "panel_content" when the layout has one, else the layout root.
    eng::Node* _panel_content = nullptr;

protected:
    void prepareFields() override;
    bool hasPanelContent() const;
};
