/*
 * Reads and writes the text of a node whatever its widget class, by trying dynamic casts. Reading
 * covers several classes, writing just TextField, which is driven through its input-method calls
 * so that its own rules stay in force.
 */
#include "engine/driver/ScriptRunner.h"
#include "engine/scene/Label.h"
#include "engine/scene/Node.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextAtlas.h"
#include "engine/ui/TextField.h"

namespace eng::driver {

// The first cast that fits decides. When none does, out keeps its old value, so look at the result
// before using it.
bool readNodeText(const Node& node, std::string& out) {
    if (auto* t = dynamic_cast<const Text*>(&node)) out = t->getString();
    else if (auto* f = dynamic_cast<const TextField*>(&node)) out = f->getString();
    else if (auto* b = dynamic_cast<const Button*>(&node)) out = b->getTitleText();
    else if (auto* a = dynamic_cast<const TextAtlas*>(&node)) out = a->getString();
    else if (auto* l = dynamic_cast<const Label*>(&node)) out = l->getString();
    else return false;
    return true;
}

bool typeIntoNode(Node& node, const std::string& text) {
    auto* field = dynamic_cast<TextField*>(&node);
    if (!field) return false;
    // As a player would: focus, clear, type, leave; the field's own rules (length, events) apply.
    field->attachWithIME();
    // Also stops when deleteBackward refuses, since otherwise a field that will not give up a
    // character would loop forever.
    while (field->getStringLength() > 0 && field->deleteBackward()) {}
    if (!text.empty()) field->insertText(text);
    field->detachWithIME();
    return true;
}

}  // namespace eng::driver
