// The one tolerant value reader over what outside input holds: a body read as JSON (every
// value in it, at any depth) and the body as one text. Nothing throws or crashes, and the
// readers agree with one another: an integer is a number, a number is finite, and a number
// written as text reads back as the same number.
#include <cmath>

#include "client/rcs/ValueReader.h"
#include "engine/platform/Json.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

void check(const eng::Value& v) {
    const auto number = values::asNumber(v);
    if (number && !std::isfinite(*number)) fuzz::broken();
    if (values::asInteger(v) && !number) fuzz::broken();
    if (v.is_number() && number) {
        const auto text = values::asText(v);
        if (!text || values::numberOf(*text) != number) fuzz::broken();
    }
    (void)values::asBool(v);
    (void)values::field(v, "msg");
    if (v.is_object())
        for (const auto& [key, member] : v.items()) {
            if (&values::field(v, key) != &member) fuzz::broken();
            check(member);
        }
    if (v.is_array())
        for (const auto& e : v) check(e);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto body = fuzz::text(data, size);
    if (auto doc = eng::json::parse(body)) check(*doc);
    const auto number = values::numberOf(body);
    if (values::integerOf(body) && !number) fuzz::broken();
    if (number && !std::isfinite(*number)) fuzz::broken();
    check(eng::Value(std::string(body)));
    return 0;
}
