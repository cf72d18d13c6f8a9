/*
 * Runs the path and file helpers against real files, each file test in a temporary directory of
 * its own. The path functions only split strings. The file functions are checked by writing,
 * reading back, listing and removing, and failures are expected as return values and a log line,
 * not as exceptions.
 */
#include "client/rcs/lfsEx.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Log.h"

namespace fs = std::filesystem;

namespace {
struct TempDir {
    fs::path path;
    TempDir() {
        // Process id and test name keep parallel runs apart. Leftovers under the same name are
        // cleared before the directory is made, and the destructor removes it even when an ASSERT
        // returns early.
        path = fs::temp_directory_path() / ("lfsex_" + std::to_string(::getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~TempDir() { fs::remove_all(path); }
    std::string str() const { return path.string(); }
};
}  // namespace

TEST(LfsEx, PathsAndFileInfo) {
    // dirname drops the last slash and what follows it, while getFileInfo below keeps the slash:
    // "a/".
    EXPECT_EQ(lfsEx::dirname("a/b/"), "a/b");
    EXPECT_EQ(lfsEx::dirname("abc"), "");
    auto i = lfsEx::getFileInfo("a/b.tar.gz");
    EXPECT_EQ(i.dirname, "a/");
    EXPECT_EQ(i.filename, "b.tar.gz");
    // The name is split at its first dot, so both parts of ".tar.gz" belong to the extension.
    EXPECT_EQ(i.basename, "b");
    EXPECT_EQ(i.extname, ".tar.gz");
    auto n = lfsEx::getFileInfo("noext");
    EXPECT_EQ(n.dirname, "");
    EXPECT_EQ(n.basename, "noext");
    EXPECT_EQ(n.extname, "");
    // The MD5 digest of "abc" in lower-case hex.
    EXPECT_EQ(lfsEx::sumhexa("abc"), "900150983cd24fb0d6963f7d28e17f72");
}

TEST(LfsEx, WriteReadListRemove) {
    TempDir t;
    std::string base = t.str() + "/x";
    // None of these folders exists yet; writeFile has to create them.
    EXPECT_TRUE(lfsEx::writeFile(base + "/a/b/f.txt", "one"));
    EXPECT_TRUE(lfsEx::writeFile(base + "/a/b/f.txt", "+two", "ab"));
    EXPECT_EQ(lfsEx::readfileContent(base + "/a/b/f.txt"), "one+two");
    // The length is given because the text begins with a zero byte, which would otherwise end it
    // at once.
    EXPECT_TRUE(lfsEx::writeFile(base + "/g.bin", std::string("\0\1", 2)));
    auto back = lfsEx::getBackPaths(base);
    // Directory order is not fixed, so the list is sorted before comparing. It holds files only,
    // as paths relative to base with a leading slash.
    std::sort(back.begin(), back.end());
    EXPECT_EQ(back, (std::vector<std::string>{"/a/b/f.txt", "/g.bin"}));
    EXPECT_TRUE(lfsEx::mktreedir(base + "/m/n"));
    EXPECT_TRUE(lfsEx::mktreedir(""));
    lfsEx::remove(base);
    EXPECT_FALSE(fs::exists(base));
    EXPECT_FALSE(lfsEx::readfileContent(base + "/g.bin").has_value());
    lfsEx::remove(base);  // gone already: ignored
}

TEST(LfsEx, WriteUnderAFileFailsWithTheLogLine) {
    TempDir t;
    ASSERT_TRUE(lfsEx::writeFile(t.str() + "/plain", "x"));
    std::vector<std::string> lines;
    eng::log::setSink([&](eng::log::Level, std::string_view l) { lines.emplace_back(l); });
    // "plain" is a regular file, so no folder can be made beneath it.
    EXPECT_FALSE(lfsEx::writeFile(t.str() + "/plain/sub/f", "y"));
    EXPECT_FALSE(lfsEx::mktreedir(t.str() + "/plain/sub"));
    // The sink holds a reference to lines, so it is removed before an ASSERT can leave the
    // function.
    eng::log::setSink({});
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), t.str() + "/plain/sub/f文件写入失败");
}
