#include "engine/platform/FileSyncBatch.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>

#include "TempFolder.h"

using eng::FileSyncBatch;
using eng::FileUtils;

namespace {

std::string slurp(const std::string& path) { return FileUtils::readFile(path).value_or("<none>"); }

std::vector<std::string> namesIn(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& p : FileUtils::listFiles(dir)) names.push_back(p.substr(dir.size() + 1));
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

TEST(FileSyncBatch, FilesAreInPlaceAtOnceAndTheCommitWaitsForAllOfThem) {
    TempFolder tmp;
    std::vector<std::string> expected;
    {
        FileSyncBatch batch;
        ASSERT_TRUE(batch.write(tmp / "x/a.bin", "old and longer"));
        ASSERT_TRUE(batch.write(tmp / "x/a.bin", "new"));
        ASSERT_TRUE(batch.write(tmp / "y/z/b.bin", "other", 0600));
        EXPECT_EQ(slurp(tmp / "x/a.bin"), "new");  // readable before any flush
        // More files than the worker holds at once: the writer waits for room, nothing is lost,
        // and the commit flushes them several at a time.
        for (int i = 0; i < 200; ++i) ASSERT_TRUE(batch.write(tmp / "many/f" + std::to_string(i), std::to_string(i)));
        EXPECT_TRUE(batch.commit());
        EXPECT_TRUE(batch.commit());  // nothing new

        // A write that cannot be made fails alone; the batch goes on.
        ASSERT_TRUE(FileUtils::writeFile(tmp / "blocker", "a file"));
        EXPECT_FALSE(batch.write(tmp / "blocker/c.bin", "c"));
        ASSERT_TRUE(batch.write(tmp / "x/d.bin", "d"));
        EXPECT_TRUE(batch.commit());
        // Written and never committed: the batch still ends cleanly, the file stays.
        ASSERT_TRUE(batch.write(tmp / "x/e.bin", "e"));
    }
    EXPECT_EQ(namesIn(tmp / "x"), (std::vector<std::string>{"a.bin", "d.bin", "e.bin"}));
    EXPECT_EQ(FileUtils::listFiles(tmp / "many").size(), 200u);
    EXPECT_EQ(slurp(tmp / "many/f137"), "137");
    struct stat st {};
    ASSERT_EQ(::stat((tmp / "y/z/b.bin").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(FileSyncBatch, AFileThatCannotBeMadeDurableIsNeverReportedSo) {
    TempFolder tmp;
    FileSyncBatch batch;
    ASSERT_TRUE(batch.write(tmp / "gone/a.bin", "a"));
    ASSERT_TRUE(batch.write(tmp / "kept/b.bin", "b"));
    ASSERT_TRUE(FileUtils::remove(tmp / "gone"));
    auto first = batch.commit();
    EXPECT_FALSE(first);
    EXPECT_NE(first.error.find("gone"), std::string::npos) << first.error;
    // Told once is not enough: the next commit looks at every file of the batch again.
    ASSERT_TRUE(batch.write(tmp / "kept/c.bin", "c"));
    auto second = batch.commit();
    EXPECT_FALSE(second);
    EXPECT_NE(second.error.find("gone/a.bin"), std::string::npos) << second.error;
    // Given up: the files of the failed batch no longer stand in the way of the next one.
    batch.forget();
    ASSERT_TRUE(batch.write(tmp / "kept/d.bin", "d"));
    EXPECT_TRUE(batch.commit());
}
