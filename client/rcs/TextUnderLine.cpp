#include "client/rcs/TextUnderLine.h"

std::shared_ptr<TextUnderLine> TextUnderLine::create(const std::string& text, const std::string& font, float size) {
    auto label = std::make_shared<TextUnderLine>();
    label->setFontFile(font);
    label->setFontSize(size);
    label->setString(text);
    label->_line = eng::DrawNode::create();
    label->addChild(label->_line);
    label->init();
    return label;
}

void TextUnderLine::init() {
    if (!_line) return;
    // Cleared first: a shorter text must not keep the old, longer line.
    _line->clear();
    _line->drawLine({0, 0}, {getContentSize().width, 0}, getTextColor());
}
