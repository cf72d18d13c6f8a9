#pragma once
// A tile value as the packs hand it over: a number, or the decimal text of one
// (server strings are split and passed on as they come).
#include <charconv>
#include <optional>
#include <string>
#include <string_view>

class TileValue {
public:
    TileValue(int number) : _value(number) {}
    TileValue(std::string_view text) : _value(parse(text)) {}
    TileValue(const char* text) : _value(parse(text ? std::string_view(text) : std::string_view())) {}
    TileValue(const std::string& text) : _value(parse(text)) {}

    // Empty when the text was not a whole decimal number.
    std::optional<int> value() const { return _value; }

private:
    // Only plain decimal integers ("64", "-1"); anything else is not a tile.
    static std::optional<int> parse(std::string_view text) {
        if (!text.empty() && text.front() == '+') text.remove_prefix(1);
        int v = 0;
        const char* end = text.data() + text.size();
        auto [ptr, ec] = std::from_chars(text.data(), end, v);
        if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
        return v;
    }

    std::optional<int> _value;
};
