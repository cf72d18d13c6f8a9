#pragma once
// Walks a script's steps on the running director, one check per frame: register tick() as a
// pre-update hook (or call it before each frame). Time-outs read the director's clock.
#include <string>
#include <vector>

#include "engine/driver/Script.h"

namespace eng {
class Node;
}

namespace eng::driver {

class ScriptRunner {
public:
    ScriptRunner(std::vector<Step> steps, std::string shotsDir);

    void tick();

    bool finished() const { return _index >= _steps.size() && !_busy; }
    bool failed() const { return !_error.empty(); }
    // "step N (line L: <source>): why"
    const std::string& error() const { return _error; }
    std::size_t currentStep() const { return _index; }

private:
    bool runStep(const Step& step);  // true when the step is done
    void fail(const Step& step, const std::string& why);

    std::vector<Step> _steps;
    std::string _shotsDir;
    std::size_t _index = 0;
    double _stepStart = -1;
    bool _busy = false;  // a screenshot is pending
    bool _shotOk = false;
    bool _shotDone = false;
    std::string _error;
};

// A node's text as a player reads it (labels, texts, buttons' titles, text fields), or nothing.
bool readNodeText(const Node& node, std::string& out);
// Replaces the text of a text field or edit box as typing would; false when it takes no text.
bool typeIntoNode(Node& node, const std::string& text);

}  // namespace eng::driver
