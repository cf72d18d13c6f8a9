#pragma once
// Base of the full-screen waiting layers: loops the layout's own timeline while on screen and
// can take itself off after a time.
#include <optional>
#include <string>

#include "client/base/UIBase.h"
#include "engine/core/Scheduler.h"

class WaitBaseLayer : public UIBase {
public:
    void onEnter() override;
    virtual void doEnter() {}
    // Takes the layer off its parent after seconds (the layer stays alive when its owner holds
    // it). A later call replaces an earlier time.
    void setShowTime(std::optional<double> seconds);

protected:
    // The layout file whose timeline loops while the layer is shown: a subclass that names a
    // layout returns it here (a subclass of that one inherits it).
    virtual std::string timelineFile() const { return {}; }

private:
    eng::TimerHandle _showTimer = 0;
};
