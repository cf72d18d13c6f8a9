/*
 * Turns script text into a list of steps, one line at a time. Each line is trimmed, its first word
 * picks the step kind, and the rest is split or checked as that kind requires. The first bad line
 * ends parsing with an error and no steps, so a caller never runs half a script.
 */
#include "engine/driver/Script.h"

#include <charconv>
#include <sstream>

namespace eng::driver {
namespace {

// Removing \r as well lets scripts with Windows line ends parse the same.
std::string trim(const std::string& s) {
    auto b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) return {};
    auto e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

// Splits off the first word; the rest keeps its inner spaces.
std::pair<std::string, std::string> head(const std::string& s) {
    // "type a/b hello world" gives "type" and "a/b hello world"; a second call on the rest gives
    // "a/b" and "hello world". A lone word comes back with an empty rest.
    auto sp = s.find_first_of(" \t");
    if (sp == std::string::npos) return {s, {}};
    return {s.substr(0, sp), trim(s.substr(sp + 1))};
}

bool toSeconds(const std::string& s, double& out) {
    if (s.empty()) return false;
    auto* end = s.data() + s.size();
    auto r = std::from_chars(s.data(), end, out);
    // The whole word must be a number: "5s" stops at the s and is refused, as is "-1". "nan" fails
    // too, because it does not compare as >= 0. out may have been written even when the result is
    // false.
    return r.ec == std::errc() && r.ptr == end && out >= 0;
}

}  // namespace

ParseResult parseScript(const std::string& text) {
    ParseResult res;
    std::istringstream in(text);
    std::string raw;
    int lineNo = 0;
    // Used as "return fail(...), res": the comma runs this first, then returns res with the error
    // filled in and the steps cleared.
    auto fail = [&](const std::string& why) {
        res.steps.clear();
        res.error = "line " + std::to_string(lineNo) + ": " + why + ": " + trim(raw);
    };
    while (std::getline(in, raw)) {
        // Blank and comment lines count too, so the number matches what an editor shows.
        ++lineNo;
        std::string line = trim(raw);
        // A # starts a comment just at the beginning of a line; later on it is part of a path or
        // text.
        if (line.empty() || line[0] == '#') continue;
        auto [verb, rest] = head(line);
        Step st;
        st.line = lineNo;
        st.source = line;
        if (verb == "wait") {
            auto [path, secs] = head(rest);
            if (path.empty()) return fail("wait needs a node path"), res;
            st.kind = StepKind::Wait;
            st.path = path;
            // Stands when no time-out is written; a written one overwrites it.
            st.seconds = 10;
            if (!secs.empty() && !toSeconds(secs, st.seconds)) return fail("bad time-out"), res;
        } else if (verb == "tap") {
            if (rest.empty() || rest.find_first_of(" \t") != std::string::npos)
                return fail("tap needs one node path"), res;
            st.kind = StepKind::Tap;
            st.path = rest;
        } else if (verb == "type" || verb == "expect-text") {
            // The text may be empty: "type" then clears the field, and "expect-text" expects no
            // text.
            auto [path, txt] = head(rest);
            if (path.empty()) return fail(verb + " needs a node path"), res;
            st.kind = verb == "type" ? StepKind::Type : StepKind::ExpectText;
            st.path = path;
            st.text = txt;
        } else if (verb == "back") {
            if (!rest.empty()) return fail("back takes nothing"), res;
            st.kind = StepKind::Back;
        } else if (verb == "advance") {
            st.kind = StepKind::Advance;
            // toSeconds refuses an empty string, so a bare "advance" fails here as well.
            if (!toSeconds(rest, st.seconds)) return fail("advance needs seconds"), res;
        } else if (verb == "shot") {
            if (rest.empty()) return fail("shot needs a file name"), res;
            // Two dots anywhere are refused, so "a..png" fails along with "../a.png".
            if (rest.find("..") != std::string::npos || rest[0] == '/')
                return fail("shot file must stay in the shots folder"), res;
            st.kind = StepKind::Shot;
            st.path = rest;
        } else {
            return fail("unknown step \"" + verb + "\""), res;
        }
        res.steps.push_back(std::move(st));
    }
    return res;
}

}  // namespace eng::driver
