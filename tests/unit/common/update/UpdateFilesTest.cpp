/*
 * Checks the readers that turn update texts into typed values: the host list, the full-update
 * record and the file manifest. Each result tests as true and holds a value, or tests as false and
 * holds an error that starts with the name of the text and then says where the trouble is. The
 * last test loads the manifest of the installed package and compares one entry with the real file.
 */
#include "client/common/update/UpdateFiles.h"

#include <gtest/gtest.h>

namespace {

// A valid digest here is 32 lower-case hex digits; the manifest test shows one with capitals being
// refused.
const char* kMd5 = "0123456789abcdef0123456789abcdef";

TEST(UpdateFiles, HallUrlList) {
    auto ok = UpdateFiles::readHallUrlList("return {\"hall.example.com\", \"127.0.0.1:8080\"}");
    ASSERT_TRUE(ok) << ok.error;
    EXPECT_EQ(*ok.value, (std::vector<std::string>{"hall.example.com", "127.0.0.1:8080"}));
    // An empty list is valid data, not an error, so a caller must be ready for a list without
    // hosts.
    auto empty = UpdateFiles::readHallUrlList("return {}");
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty.value->empty());

    // Entries are numbered from 1, so the number 3 in second place is "entry 2". A port of 0 or
    // 99999 lies outside the valid port range, and a full URL is no host. In the last case the
    // table reader's own error is passed on behind the name of the text.
    const std::pair<const char*, const char*> bad[] = {
        {"return {a = \"h\"}", "HallUrlList: expected a list"},
        {"return {\"h\", 3}", "HallUrlList: entry 2: expected a text, found an integer"},
        {"return {\"h:0\"}", "HallUrlList: entry 1: not a host"},
        {"return {\"h:99999\"}", "HallUrlList: entry 1: not a host"},
        {"return {\"http://h/x\"}", "HallUrlList: entry 1: not a host"},
        {"return {\"\"}", "HallUrlList: entry 1: not a host"},
        {"oops", "HallUrlList: line 1, column 1"},
    };
    for (auto [body, want] : bad) {
        auto r = UpdateFiles::readHallUrlList(body);
        EXPECT_FALSE(r) << body;
        EXPECT_TRUE(r.error.starts_with(want)) << body << " -> " << r.error;
    }
}

TEST(UpdateFiles, IsFullUpdate) {
    auto full = UpdateFiles::readIsFullUpdate(
        "return {smallVersion = 7, isUpdating = true, updateMsg = \"停服维护\", updateVersion = 9, "
        "bigVersion = 5, downUrl = \"http://d/x\"}");
    ASSERT_TRUE(full) << full.error;
    EXPECT_EQ(full.value->smallVersion, 7);
    EXPECT_TRUE(full.value->isUpdating);
    EXPECT_EQ(full.value->updateMsg, "停服维护");
    EXPECT_EQ(full.value->updateVersion, 9);
    EXPECT_EQ(full.value->bigVersion, 5);

    // updateMsg and updateVersion may be absent, and then stay unset, which differs from an empty
    // text or 0. An empty downUrl is accepted, but leaving the key out is not.
    auto bare = UpdateFiles::readIsFullUpdate(
        "return {smallVersion = 7, isUpdating = false, bigVersion = 5, downUrl = \"\"}");
    ASSERT_TRUE(bare) << bare.error;
    EXPECT_FALSE(bare.value->updateMsg);
    EXPECT_FALSE(bare.value->updateVersion);

    // Nothing is converted: 0 does not pass for false, "5" does not pass for 5, and 7.5 is not
    // rounded. An optional field that is present with the wrong type fails the whole text instead
    // of being ignored.
    const std::pair<const char*, const char*> bad[] = {
        {"return {isUpdating = false, bigVersion = 5, downUrl = \"\"}", "is_full_update: smallVersion"},
        {"return {smallVersion = 7.5, isUpdating = false, bigVersion = 5, downUrl = \"\"}",
         "is_full_update: smallVersion"},
        {"return {smallVersion = 7, isUpdating = 0, bigVersion = 5, downUrl = \"\"}", "is_full_update: isUpdating"},
        {"return {smallVersion = 7, isUpdating = false, bigVersion = \"5\", downUrl = \"\"}",
         "is_full_update: bigVersion"},
        {"return {smallVersion = 7, isUpdating = false, bigVersion = 5}", "is_full_update: downUrl"},
        {"return {smallVersion = 7, isUpdating = false, bigVersion = 5, downUrl = \"\", updateMsg = 1}",
         "is_full_update: updateMsg"},
        {"return {smallVersion = 7, isUpdating = false, bigVersion = 5, downUrl = \"\", updateVersion = true}",
         "is_full_update: updateVersion"},
        {"return {1, 2}", "is_full_update: expected a table of keyed"},
    };
    for (auto [body, want] : bad) {
        auto r = UpdateFiles::readIsFullUpdate(body);
        EXPECT_FALSE(r) << body;
        EXPECT_TRUE(r.error.starts_with(want)) << body << " -> " << r.error;
    }
}

TEST(UpdateFiles, Manifest) {
    const std::string body = std::string("return {\n res = {[\"res/hall/a.png\"] = {\"") + kMd5 +
                             "\", 10}},\n src = {[\"src/hall/b.dat\"] = {\"" + kMd5 + "\", 0}}\n}";
    auto m = UpdateFiles::readManifest(body);
    ASSERT_TRUE(m) << m.error;
    EXPECT_EQ(m.value->res.at("res/hall/a.png"), (ManifestEntry{kMd5, 10}));
    // Size 0 is valid; only negative sizes are refused.
    EXPECT_EQ(m.value->src.at("src/hall/b.dat").size, 0);
    // The source text is kept unchanged next to the parsed tables, line breaks included.
    EXPECT_EQ(m.value->text, body);

    // 1099511627776 is exactly 2^40, the largest size accepted; one byte more is refused in the
    // list below. With this limit, millions of entries can be added up before a signed 64-bit sum
    // overflows.
    auto largest = UpdateFiles::readManifest("return {res = {[\"res/a/x\"] = {\"" + std::string(kMd5) +
                                             "\", 1099511627776}}}");
    ASSERT_TRUE(largest) << largest.error;
    EXPECT_EQ(largest.value->res.at("res/a/x").size, UpdateFiles::MAX_FILE_SIZE);

    // A table that is left out reads as an empty one, so callers need not tell the two cases
    // apart.
    auto noSrc = UpdateFiles::readManifest("return {res = {}}");
    ASSERT_TRUE(noSrc) << noSrc.error;
    EXPECT_TRUE(noSrc.value->table("src").empty());

    // Builds a manifest with a single entry. The value is inserted as raw text, so the cases can
    // pass entries of the wrong shape as well as wrong numbers.
    auto entry = [](const std::string& kind, const std::string& path, const std::string& value) {
        return "return {" + kind + " = {[\"" + path + "\"] = " + value + "}}";
    };
    const std::string md5 = std::string("\"") + kMd5 + "\"";
    // One bad entry fails the whole manifest, and the message names its table and path. A path
    // must also lie under the folder of its own table, so "src/a/x" is refused inside res although
    // it would be fine inside src.
    const std::pair<std::string, const char*> bad[] = {
        {entry("res", "res/a/x", "{" + md5 + ", -1}"), "version_list: res[\"res/a/x\"]: the size is negative"},
        {entry("res", "res/a/x", "{" + md5 + ", 1.5}"), "version_list: res[\"res/a/x\"]: the size is not a whole"},
        // Near INT64_MAX the sums of a queue would wrap: anything above 2^40 is refused.
        {entry("res", "res/a/x", "{" + md5 + ", 9223372036854775807}"),
         "version_list: res[\"res/a/x\"]: the size is above 2^40 bytes"},
        {entry("res", "res/a/x", "{" + md5 + ", 1099511627777}"),
         "version_list: res[\"res/a/x\"]: the size is above 2^40 bytes"},
        {entry("res", "res/a/x", "{" + md5 + ", \"1\"}"), "version_list: res[\"res/a/x\"]: the size is not a whole"},
        {entry("res", "res/a/x", "{\"ABCDEF0123456789abcdef0123456789\", 1}"),
         "version_list: res[\"res/a/x\"]: the MD5"},
        {entry("res", "res/a/x", "{\"abc\", 1}"), "version_list: res[\"res/a/x\"]: the MD5"},
        {entry("res", "res/a/x", "{" + md5 + "}"), "version_list: res[\"res/a/x\"]: expected {md5, size}"},
        {entry("res", "res/a/x", md5), "version_list: res[\"res/a/x\"]: expected {md5, size}, found a text"},
        {entry("res", "src/a/x", "{" + md5 + ", 1}"), "version_list: res[\"src/a/x\"]: not a safe path"},
        {entry("src", "src/../../x", "{" + md5 + ", 1}"), "version_list: src[\"src/../../x\"]: not a safe path"},
        {"return {res = {\"res/a\"}}", "version_list: res: expected a table keyed by path"},
        {"return {res = 3}", "version_list: res: expected a table keyed by path, found an integer"},
        {"return {\"x\"}", "version_list: expected the keyed tables"},
        {"return {res = {}", "version_list: line 1, column 17: table not closed"},
    };
    for (const auto& [body, want] : bad) {
        auto r = UpdateFiles::readManifest(body);
        EXPECT_FALSE(r) << body;
        EXPECT_TRUE(r.error.starts_with(want)) << body << "\n  got: " << r.error;
    }
}

}  // namespace

#include <filesystem>
#include <fstream>

#include "client/common/update/LocalManifest.h"
#include "engine/platform/Md5.h"

namespace {

// Only the installed root is set, so the manifest comes from the package folder. HALL_PACKAGE_DIR
// must be a string literal, because the path below is formed by placing two literals side by side.
TEST(InstalledManifest, ListsThePackageFilesWithTheirDigests) {
    eng::FileUtils files;
    files.setInstalledRoot(HALL_PACKAGE_DIR);
    auto m = LocalManifest::load(files, ".txt");
    // These are assertions that stop the test, because the lines after them dereference the
    // manifest and look up the entry.
    ASSERT_TRUE(m);
    ASSERT_TRUE(m->res.count("res/pb/ProtoNet.pb"));
    const auto& e = m->res.at("res/pb/ProtoNet.pb");
    // Binary mode matters: digest and size are taken over the exact bytes, without any line-end
    // conversion.
    std::ifstream in(HALL_PACKAGE_DIR "/res/pb/ProtoNet.pb", std::ios::binary);
    const std::string bytes(std::istreambuf_iterator<char>(in), {});
    EXPECT_EQ(e.md5, eng::md5Hex(bytes));
    EXPECT_EQ(e.size, static_cast<std::int64_t>(bytes.size()));
    EXPECT_FALSE(m->src.count("src/version_list.txt"));  // the manifest does not list itself
}

}  // namespace
