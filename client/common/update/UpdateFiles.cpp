/*
 * Turns the bodies of the three update files into typed records, or into one error text that says
 * where the reading broke. Each reader has TableLiteral parse the body, checks the shape of the
 * resulting table, then copies the checked fields out. The first problem ends the reading, and no
 * partly filled record is returned. The helpers report only false or a problem text; the reader
 * puts the file's name in front. Nothing is kept between calls.
 */
#include "client/common/update/UpdateFiles.h"

#include "client/common/update/ManifestPath.h"
#include "client/common/update/TableLiteral.h"
#include "client/rcs/ValueReader.h"

namespace {

// An empty table is parsed as a record, so a reader that wants a list must ask this before it
// tests the type.
bool isEmptyTable(const eng::Value& v) { return (v.is_object() || v.is_array()) && v.empty(); }

// The files' numbers are whole JSON numbers: a text or a fraction is a fault of the file, not a
// value to read tolerantly. Within that, the value reader's range rule holds.
std::optional<std::int64_t> wholeNumber(const eng::Value& v) {
    // The test is on the stored type, so 5.0 is refused although its value is whole.
    return v.is_number_integer() ? values::asInteger(v) : std::nullopt;
}

// Writes `out` only on success; on false the caller words the error, since it knows the file.
bool integerField(const eng::Value& rec, const char* key, std::int64_t& out) {
    auto n = wholeNumber(values::field(rec, key));
    if (n) out = *n;
    return n.has_value();
}

std::string describe(const eng::Value& v) {
    if (v.is_string()) return "a text";
    if (v.is_boolean()) return "a boolean";
    // Must come before is_number, which is true for integers as well.
    if (v.is_number_integer()) return "an integer";
    if (v.is_number()) return "a decimal";
    if (v.is_array() || v.is_object()) return "a table";
    return "nothing";
}

// Reads one kind's table of a manifest into `out`; returns the problem or "".
std::string readKind(const eng::Value& table, std::string_view kind, ManifestTable& out) {
    if (isEmptyTable(table)) return {};
    if (!table.is_object()) return std::string(kind) + ": expected a table keyed by path, found " + describe(table);
    for (auto it = table.begin(); it != table.end(); ++it) {
        const std::string& path = it.key();
        const std::string where = std::string(kind) + "[\"" + path + "\"]: ";
        // The path is checked before its entry, so no refused path ever gets into `out`.
        if (!ManifestPath::isAcceptable(path, kind))
            return where + "not a safe path under \"" + std::string(kind) + "/\"";
        const eng::Value& e = it.value();
        // {"...", 12} is a list of two and passes. The same pair written with keys is a record and
        // is reported as "a table"; three positional values are "a list of 3".
        if (!e.is_array() || e.size() != 2)
            return where + "expected {md5, size}, found " +
                   (e.is_array() ? "a list of " + std::to_string(e.size()) : describe(e));
        // The type test has to come first: get<std::string> throws on a value of another type.
        if (!e[0].is_string() || !UpdateFiles::isMd5Text(e[0].get<std::string>()))
            return where + "the MD5 is not 32 lower-case hexadecimal digits";
        const auto size = wholeNumber(e[1]);
        if (!size) return where + "the size is not a whole number";
        if (*size < 0) return where + "the size is negative";
        // The limit itself is allowed: 1099511627776 passes and 1099511627777 does not.
        if (*size > UpdateFiles::MAX_FILE_SIZE) return where + "the size is above 2^40 bytes";
        // The end hint only saves searching when keys arrive in order; the map comes out the same
        // in any order.
        out.emplace_hint(out.end(), path, ManifestEntry{e[0].get<std::string>(), *size});
    }
    return {};
}

}  // namespace

// Upper-case digits are refused because ManifestEntry compares MD5s as plain text: "AB" and "ab"
// would count as different files.
bool UpdateFiles::isMd5Text(std::string_view md5) {
    if (md5.size() != 32) return false;
    for (char c : md5)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

bool UpdateFiles::isHostEntry(std::string_view host) {
    // Splitting at the last colon leaves any earlier one in the name, where the character test
    // refuses it: "a:b:80" gives the name "a:b".
    auto colon = host.rfind(':');
    std::string_view name = colon == std::string_view::npos ? host : host.substr(0, colon);
    if (name.empty() || name.size() > 253) return false;
    for (char c : name)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-'))
            return false;
    if (colon == std::string_view::npos) return true;
    std::string_view port = host.substr(colon + 1);
    // "host:" has an empty port and fails here. At most five digits keep p at 99999 or below, so
    // the sum cannot overflow before the range test.
    if (port.empty() || port.size() > 5) return false;
    long p = 0;
    for (char c : port) {
        if (c < '0' || c > '9') return false;
        p = p * 10 + (c - '0');
    }
    return p >= 1 && p <= 65535;
}

UpdateFileResult<std::vector<std::string>> UpdateFiles::readHallUrlList(std::string_view body) {
    const std::string file = std::string(HALL_URL_LIST) + ": ";
    auto t = TableLiteral::read(body);
    if (!t) return {std::nullopt, file + t.error};
    std::vector<std::string> hosts;
    // "{}" is a valid answer with no hosts. Tested after the list check, it would be refused as
    // keyed entries.
    if (isEmptyTable(t.value)) return {hosts, {}};
    if (!t.value.is_array()) return {std::nullopt, file + "expected a list of hosts, found keyed entries"};
    for (std::size_t i = 0; i < t.value.size(); ++i) {
        const auto& h = t.value[i];
        // Entries are counted from 1 in messages: index 0 is "entry 1".
        const std::string where = file + "entry " + std::to_string(i + 1) + ": ";
        if (!h.is_string()) return {std::nullopt, where + "expected a text, found " + describe(h)};
        // One bad host fails the whole list rather than being skipped.
        if (!isHostEntry(h.get<std::string>())) return {std::nullopt, where + "not a host or host:port"};
        hosts.push_back(h.get<std::string>());
    }
    return {hosts, {}};
}

UpdateFileResult<FullUpdateState> UpdateFiles::readIsFullUpdate(std::string_view body) {
    const std::string file = std::string(IS_FULL_UPDATE) + ": ";
    auto t = TableLiteral::read(body);
    if (!t) return {std::nullopt, file + t.error};
    const auto& v = t.value;
    // An empty table passes this test, but then fails at smallVersion, the first required field.
    if (!v.is_object()) return {std::nullopt, file + "expected a table of keyed entries"};
    FullUpdateState s;
    auto need = [&](const char* key, const char* what) { return file + key + ": expected " + what; };
    if (!integerField(v, "smallVersion", s.smallVersion)) return {std::nullopt, need("smallVersion", "an integer")};
    if (!integerField(v, "bigVersion", s.bigVersion)) return {std::nullopt, need("bigVersion", "an integer")};
    auto up = v.find("isUpdating");
    if (up == v.end() || !up->is_boolean()) return {std::nullopt, need("isUpdating", "true or false")};
    s.isUpdating = up->get<bool>();
    auto down = v.find("downUrl");
    if (down == v.end() || !down->is_string()) return {std::nullopt, need("downUrl", "a text")};
    s.downUrl = down->get<std::string>();
    // The message may be absent and then stays unset; if present with another type, it fails the
    // file.
    if (auto m = v.find("updateMsg"); m != v.end()) {
        if (!m->is_string()) return {std::nullopt, need("updateMsg", "a text")};
        s.updateMsg = m->get<std::string>();
    }
    if (v.contains("updateVersion")) {
        // integerField needs a plain integer to write to, so the value goes through `n` into the
        // optional field.
        std::int64_t n = 0;
        if (!integerField(v, "updateVersion", n)) return {std::nullopt, need("updateVersion", "an integer")};
        s.updateVersion = n;
    }
    return {s, {}};
}

UpdateFileResult<Manifest> UpdateFiles::readManifest(std::string_view body) {
    const std::string file = std::string(VERSION_LIST) + ": ";
    auto t = TableLiteral::read(body);
    if (!t) return {std::nullopt, file + t.error};
    const auto& v = t.value;
    Manifest m;
    if (isEmptyTable(v)) {
        // The text is kept for an empty manifest too, so the local copy can still be written.
        m.text = std::string(body);
        return {std::move(m), {}};
    }
    if (!v.is_object()) return {std::nullopt, file + "expected the keyed tables res and src"};
    // A missing kind leaves its table empty, and other keys are ignored. If both kinds are bad,
    // only the problem in res is reported.
    for (const char* kind : {"res", "src"}) {
        auto it = v.find(kind);
        if (it == v.end()) continue;
        // `kind` is a char pointer; comparing it with a std::string compares the characters, not
        // the addresses.
        auto problem = readKind(*it, kind, kind == std::string("res") ? m.res : m.src);
        if (!problem.empty()) return {std::nullopt, file + problem};
    }
    m.text = std::string(body);
    return {std::move(m), {}};
}
