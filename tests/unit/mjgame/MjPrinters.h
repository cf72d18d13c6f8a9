/*
 * Prints the tile records as text when a comparison fails; GoogleTest finds these PrintTo
 * overloads through the argument type, and would otherwise fall back to a generic dump such as raw
 * bytes.
 */
#pragma once
// Readable failure messages for the tile records.
#include <gtest/gtest.h>

#include <ostream>

#include "client/mjgame/MjTypes.h"

inline void PrintTo(const BetCanTing& r, std::ostream* os) {
    *os << "{bet " << (r.bet ? std::to_string(*r.bet) : "none") << " ting " << ::testing::PrintToString(r.ting) << "}";
}
inline void PrintTo(const TingAndType& t, std::ostream* os) { *os << "{" << t.ting << " \"" << t.types << "\"}"; }
inline void PrintTo(const BaoTingOption& o, std::ostream* os) {
    *os << "{remove " << ::testing::PrintToString(o.remove) << " " << ::testing::PrintToString(o.tingAndTypes) << "}";
}
