/*
 * Parses a text of the form "return { ... }" into a value by recursive descent, without executing
 * anything. run reads the frame, table and value call each other for nesting, and number and text
 * read the leaves. They share one cursor: each starts with it on its own first character and
 * leaves it just past what it read. The first error is stored with its position while empty
 * results travel up to run, where fail turns that position into a line and column.
 */
#include "client/common/update/TableLiteral.h"
#include "engine/core/Utf8.h"

#include <charconv>
#include <cstdint>
#include <optional>
#include <vector>

namespace {

// One Reader serves one text, as neither the cursor nor the stored error is ever reset. It holds
// only a view, so the text must outlive it.
class Reader {
public:
    explicit Reader(std::string_view text) : _s(text) {}

    TableLiteralResult run() {
        TableLiteralResult r;
        skipSpace();
        if (!word("return")) return fail("expected \"return\"");
        skipSpace();
        if (peek() != '{') return fail("expected \"{\" after \"return\"");
        auto v = table(1);
        // table has stored its error by now, so fail keeps that message and its position rather
        // than the cursor's present place.
        if (!v) return fail(_error);
        skipSpace();
        if (_pos != _s.size()) return fail("unexpected text after the table");
        r.ok = true;
        r.value = std::move(*v);
        return r;
    }

private:
    std::string_view _s;
    std::size_t _pos = 0;
    std::string _error;
    std::size_t _errorPos = 0;

    // Past the end this gives NUL, so callers can compare without a bounds check. A NUL byte
    // inside the text looks the same; atEnd tells the two apart.
    char peek(std::size_t ahead = 0) const { return _pos + ahead < _s.size() ? _s[_pos + ahead] : '\0'; }
    bool atEnd() const { return _pos >= _s.size(); }

    static bool isNameStart(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
    static bool isNameChar(char c) { return isNameStart(c) || (c >= '0' && c <= '9'); }
    static bool isDigit(char c) { return c >= '0' && c <= '9'; }

    void skipSpace() {
        // A comment stops before its line break, which the next round skips as space. "--[[" gets
        // no special treatment and ends with its line as well.
        while (!atEnd()) {
            char c = peek();
            if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v') {
                ++_pos;
            } else if (c == '-' && peek(1) == '-') {
                while (!atEnd() && peek() != '\n') ++_pos;
            } else {
                break;
            }
        }
    }

    // A whole word: not followed by a name character.
    bool word(std::string_view w) {
        // The look at the following character keeps names whole: "trueish" is not taken for
        // "true". The cursor moves only on a match.
        if (_s.substr(_pos, w.size()) != w || isNameChar(peek(w.size()))) return false;
        _pos += w.size();
        return true;
    }

    // The first error wins, because the innermost one is the most exact. The position is taken
    // from the cursor at the time of the call, so callers move it back first when the fault began
    // earlier. The returned nullopt converts to whichever optional the caller gives back.
    std::nullopt_t error(std::string what) {
        if (_error.empty()) {
            _error = std::move(what);
            _errorPos = _pos;
        }
        return std::nullopt;
    }

    TableLiteralResult fail(std::string what) {
        if (_error.empty()) {
            _error = std::move(what);
            _errorPos = _pos;
        }
        std::size_t line = 1, col = 1;
        for (std::size_t i = 0; i < _errorPos && i < _s.size(); ++i) {
            if (_s[i] == '\n') {
                ++line;
                col = 1;
            } else {
                ++col;
            }
        }
        TableLiteralResult r;
        r.error = "line " + std::to_string(line) + ", column " + std::to_string(col) + ": " + _error;
        return r;
    }

    std::optional<eng::Value> table(int depth) {
        // The outermost table has depth 1. The limit bounds the recursion, so deeply nested input
        // ends in an error instead of exhausting the stack.
        if (depth > TableLiteral::MAX_DEPTH) return error("tables nested too deep");
        ++_pos;  // '{'
        // Keyed entries go straight into the record, whose insertion also tells a repeated key:
        // a manifest has one key per file, so no check may look at the keys before it.
        eng::Value rec = eng::Value::object();
        auto& keyed = rec.get_ref<eng::Value::object_t&>();
        std::vector<eng::Value> positional;
        skipSpace();
        // At the end of the text peek gives NUL, which is not "}", so the loop is entered and the
        // missing brace is reported inside it.
        while (peek() != '}') {
            if (atEnd()) return error("table not closed: expected \"}\"");
            std::optional<std::string> key;
            const std::size_t entryStart = _pos;
            if (peek() == '[') {
                ++_pos;
                skipSpace();
                // Brackets take quoted keys only: ["a"] = 1 is read, [1] = 1 is refused.
                if (peek() != '"') return error("expected a quoted key after \"[\"");
                key = text();
                if (!key) return std::nullopt;
                skipSpace();
                if (peek() != ']') return error("expected \"]\" after the key");
                ++_pos;
                skipSpace();
                if (peek() != '=') return error("expected \"=\" after the key");
                ++_pos;
            } else if (isNameStart(peek()) && !word("true") && !word("false")) {
                std::size_t start = _pos;
                while (isNameChar(peek())) ++_pos;
                key = std::string(_s.substr(start, _pos - start));
                skipSpace();
                if (peek() != '=') {
                    // Back to the name, so the error points at it and not at whatever follows.
                    _pos = start;
                    return error("expected \"=\" after the name \"" + *key + "\"");
                }
                ++_pos;
            } else {
                // These two words can therefore stand bare as values but not as keys: {true = 1}
                // reads the value true and then fails at "=", while ["true"] = 1 is accepted.
                _pos = entryStart;  // "true"/"false" consumed by the test above: read again as a value
            }
            skipSpace();
            // The table passes its own depth; value adds one when it meets a nested table.
            auto v = value(depth);
            if (!v) return std::nullopt;
            if (key) {
                // try_emplace leaves the key alone when it is there already.
                if (!keyed.try_emplace(std::move(*key), std::move(*v)).second) {
                    // Points the error at the second use of the key.
                    _pos = entryStart;
                    return error("key \"" + *key + "\" given twice");
                }
            } else {
                positional.push_back(std::move(*v));
            }
            skipSpace();
            // A separator may also follow the last entry, so {1,} is accepted. {,} is not, because
            // an entry must come before each separator.
            if (peek() == ',' || peek() == ';') {
                ++_pos;
                skipSpace();
            } else if (peek() != '}') {
                return atEnd() ? error("table not closed: expected \"}\"")
                               : error("expected \",\", \";\" or \"}\" between entries");
            }
        }
        ++_pos;  // '}'
        // Entries without keys alone make a list; an empty table stays an object. In a mixed table
        // the positional entries get their place, counted from 1, as a text key: {"a", x = 1}
        // becomes the keys "1" and "x".
        if (keyed.empty() && !positional.empty()) return eng::Value(std::move(positional));
        for (std::size_t i = 0; i < positional.size(); ++i) {
            // The keyed entries are all in by now, so a clash shows whichever came first in the
            // text: {"a", ["1"] = "b"} fails on "1".
            const std::string k = std::to_string(i + 1);
            if (!keyed.try_emplace(k, std::move(positional[i])).second)
                return error("key \"" + k + "\" given both by position and by name");
        }
        return rec;
    }

    // The first character picks the reader, so a number with a leading "+" or "." reaches the last
    // error.
    std::optional<eng::Value> value(int depth) {
        char c = peek();
        if (c == '{') return table(depth + 1);
        if (c == '"') {
            auto t = text();
            if (!t) return std::nullopt;
            return eng::Value(std::move(*t));
        }
        if (c == '-' || isDigit(c)) return number();
        if (word("true")) return eng::Value(true);
        if (word("false")) return eng::Value(false);
        if (atEnd()) return error("expected a value, found the end of the text");
        return error("expected a value (text, number, true, false or table)");
    }

    std::optional<eng::Value> number() {
        const std::size_t start = _pos;
        if (peek() == '-') ++_pos;
        if (!isDigit(peek())) return error("expected digits in a number");
        while (isDigit(peek())) ++_pos;
        bool fraction = false;
        if (peek() == '.') {
            fraction = true;
            ++_pos;
            if (!isDigit(peek())) return error("expected digits after the decimal point");
            while (isDigit(peek())) ++_pos;
        }
        // Refuses forms that would otherwise be cut short: 0x10 would stop after 0, 1e5 after 1,
        // and 1.2.3 after 1.2.
        if (isNameChar(peek()) || peek() == '.') return error("malformed number");
        const std::string_view digits = _s.substr(start, _pos - start);
        // Without a decimal point the number stays a 64-bit integer and keeps every digit; one
        // that does not fit is refused rather than rounded. 1.0 becomes a double.
        if (!fraction) {
            std::int64_t n = 0;
            auto [p, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
            if (ec != std::errc() || p != digits.data() + digits.size()) {
                _pos = start;
                return error("integer out of range");
            }
            return eng::Value(n);
        }
        double d = 0;
        // from_chars ignores the locale, so "." is the decimal point on every device.
        auto [p, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), d);
        if (ec != std::errc() || p != digits.data() + digits.size()) {
            _pos = start;
            return error("number out of range");
        }
        return eng::Value(d);
    }

    // Texts end up in records that are written out as JSON, which needs UTF-8.
    static bool validUtf8(std::string_view s) {
        std::size_t i = 0;
        while (i < s.size()) {
            auto c = static_cast<unsigned char>(s[i]);
            // The leading bits give the length: 0xE4 shifted right by 4 is 0xE, so three bytes. A
            // continuation byte in front, such as 0x80, gives 0 and is refused.
            std::size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
            if (n == 0 || i + n > s.size()) return false;
            std::uint32_t cp = n == 1 ? c : n == 2 ? (c & 0x1F) : n == 3 ? (c & 0x0F) : (c & 0x07);
            for (std::size_t k = 1; k < n; ++k) {
                auto cc = static_cast<unsigned char>(s[i + k]);
                if ((cc >> 6) != 0x2) return false;
                cp = (cp << 6) | (cc & 0x3F);
            }
            // Refuses characters written longer than needed, surrogates and values beyond the
            // Unicode range. The bytes C0 AF decode to 0x2F, which fits one byte, so the two-byte
            // form fails.
            if ((n == 2 && cp < 0x80) || (n == 3 && cp < 0x800) || (n == 4 && cp < 0x10000) || cp > 0x10FFFF ||
                (cp >= 0xD800 && cp <= 0xDFFF))
                return false;
            i += n;
        }
        return true;
    }

    static int hexDigit(char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    }

    // A double-quoted text with backslash escapes (\n \t \r \a \b \f \v \\ \" \' \ddd \xHH \u{H..}).
    std::optional<std::string> text() {
        ++_pos;  // '"'
        std::string out;
        while (true) {
            if (atEnd()) return error("text not closed: expected '\"'");
            char c = _s[_pos];
            if (c == '"') {
                // Checked on the finished text, since escapes may build one character byte by
                // byte: \228\184\173 is valid only as a whole.
                if (!validUtf8(out)) return error("text is not valid UTF-8");
                ++_pos;
                return out;
            }
            if (c == '\n' || c == '\r') return error("line break inside a text");
            if (c != '\\') {
                // Plain characters up to the next quote, escape or line break, in one go.
                std::size_t end = _pos + 1;
                while (end < _s.size() && _s[end] != '"' && _s[end] != '\\' && _s[end] != '\n' && _s[end] != '\r')
                    ++end;
                out.append(_s.substr(_pos, end - _pos));
                _pos = end;
                continue;
            }
            // Kept so that a bad escape is reported at its backslash, not at the digit where
            // reading stopped.
            const std::size_t escStart = _pos;
            ++_pos;
            char e = peek();
            switch (e) {
                case 'n':
                    out += '\n';
                    ++_pos;
                    break;
                case 't':
                    out += '\t';
                    ++_pos;
                    break;
                case 'r':
                    out += '\r';
                    ++_pos;
                    break;
                case 'a':
                    out += '\a';
                    ++_pos;
                    break;
                case 'b':
                    out += '\b';
                    ++_pos;
                    break;
                case 'f':
                    out += '\f';
                    ++_pos;
                    break;
                case 'v':
                    out += '\v';
                    ++_pos;
                    break;
                case '\\':
                    out += '\\';
                    ++_pos;
                    break;
                case '"':
                    out += '"';
                    ++_pos;
                    break;
                case '\'':
                    out += '\'';
                    ++_pos;
                    break;
                // A backslash before a real line break puts the break into the text, which the
                // check above refuses without one.
                case '\n':
                    out += '\n';
                    ++_pos;
                    break;
                case 'x': {
                    // The cursor is on the "x". Near the end peek gives NUL, which is no digit, so
                    // a cut-off escape is refused. For \x41 the byte is 4 * 16 + 1 = 65, "A".
                    int hi = hexDigit(peek(1)), lo = hexDigit(peek(2));
                    if (hi < 0 || lo < 0) {
                        _pos = escStart;
                        return error("bad \\x escape: two hexadecimal digits expected");
                    }
                    out += static_cast<char>(hi * 16 + lo);
                    _pos += 3;
                    break;
                }
                case 'u': {
                    if (peek(1) != '{') {
                        _pos = escStart;
                        return error("bad \\u escape: \"{\" expected");
                    }
                    _pos += 2;
                    std::uint32_t cp = 0;
                    int n = 0;
                    // Eight digits just fill the 32 bits of cp, so it cannot overflow. A ninth
                    // digit is left standing where "}" must be and the escape is refused.
                    while (hexDigit(peek()) >= 0 && n < 8) {
                        cp = cp * 16 + static_cast<std::uint32_t>(hexDigit(peek()));
                        ++_pos;
                        ++n;
                    }
                    if (n == 0 || peek() != '}' || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
                        _pos = escStart;
                        return error("bad \\u escape");
                    }
                    ++_pos;
                    eng::utf8::append(out, static_cast<char32_t>(cp));
                    break;
                }
                default: {
                    if (!isDigit(e)) {
                        _pos = escStart;
                        // At the end of the text e is NUL, and the message then shows the
                        // backslash alone.
                        return error(std::string("unknown escape \"\\") + (e ? std::string(1, e) : "") + "\"");
                    }
                    int v = 0, n = 0;
                    // At most three digits belong to the escape: \0651 gives byte 65, "A", and the
                    // "1" is read as a plain character.
                    while (n < 3 && isDigit(peek())) {
                        v = v * 10 + (peek() - '0');
                        ++_pos;
                        ++n;
                    }
                    if (v > 255) {
                        _pos = escStart;
                        return error("decimal escape above 255");
                    }
                    out += static_cast<char>(v);
                }
            }
        }
    }
};

}  // namespace

TableLiteralResult TableLiteral::read(std::string_view text) { return Reader(text).run(); }
