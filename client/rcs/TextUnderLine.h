#pragma once
// A text label with a line along its bottom edge in the text colour.
#include <memory>
#include <string>
#include <string_view>

#include "engine/scene/DrawNode.h"
#include "engine/scene/Label.h"

class TextUnderLine : public eng::Label {
public:
    static constexpr std::string_view MODULE_PATH = "rcs/TextUnderLine";

    static std::shared_ptr<TextUnderLine> create(const std::string& text, const std::string& font, float size);

    // Draws the line from (0, 0) to (width, 0), replacing the one drawn before.
    void init();
    // After a change of text or colour.
    void updata() { init(); }

    eng::DrawNode* lineNode() const { return _line.get(); }

private:
    std::shared_ptr<eng::DrawNode> _line;
};
