#pragma once
// The scripted driver's steps: what integration tests and the headless run walk through.
//
//   # comment
//   wait <path> [seconds]        until a node exists (and is visible), default 10 s
//   tap <path>                   touch began+ended at the node's centre
//   type <path> <text>           replace a text field's text
//   back                         press the Back key
//   advance <seconds>            let the clock run
//   shot <file.png>              save a screenshot (relative to the shots folder)
//   expect-text <path> <text>    the node's text equals the text
//
// A path is names separated by "/": each name is looked for anywhere below the previous
// match (the nearest first), starting at the running scene.
#include <string>
#include <vector>

namespace eng::driver {

enum class StepKind { Wait, Tap, Type, Back, Advance, Shot, ExpectText };

struct Step {
    StepKind kind{};
    std::string path;    // node path, or the file of a shot
    std::string text;    // typed or expected text
    double seconds = 0;  // wait time-out, or time to advance
    int line = 0;        // for messages
    std::string source;  // the line as written
};

struct ParseResult {
    std::vector<Step> steps;
    std::string error;  // "line N: ..." when the script does not read
};

ParseResult parseScript(const std::string& text);

}  // namespace eng::driver
