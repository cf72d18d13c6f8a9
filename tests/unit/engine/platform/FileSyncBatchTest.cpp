#include "engine/platform/FileSyncBatch.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <thread>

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

TEST(FileSyncBatch, FilesAreInPlaceInTheirOrderAndTheCommitWaitsForAllOfThem) {
    TempFolder tmp;
    std::vector<std::string> expected;
    {
        FileSyncBatch batch;
        ASSERT_TRUE(batch.write(tmp / "x/a.bin", "old and longer"));
        ASSERT_TRUE(batch.write(tmp / "x/a.bin", "new"));
        ASSERT_TRUE(batch.write(tmp / "y/z/b.bin", "other", 0600));
        // More files than the worker holds at once: the writer waits for room, nothing is lost,
        // and the commit flushes them several at a time.
        for (int i = 0; i < 200; ++i) ASSERT_TRUE(batch.write(tmp / "many/f" + std::to_string(i), std::to_string(i)));
        EXPECT_TRUE(batch.commit());
        EXPECT_EQ(slurp(tmp / "x/a.bin"), "new");  // the later of two writes of one path
        EXPECT_TRUE(batch.commit());                // nothing new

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
    // Lost after the worker put it in place (before, it would fail to be put in place).
    for (int i = 0; i < 5000 && !FileUtils::attributes(tmp / "kept/b.bin").exists; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(FileUtils::attributes(tmp / "gone/a.bin").exists);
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

TEST(FileSyncBatch, AStagedFileIsInPlaceOnlyOncePlacedAndNothingIsLeftOfADroppedOne) {
    TempFolder tmp;
    ASSERT_TRUE(FileUtils::writeFile(tmp / "d/kept.bin", "old"));
    FileSyncBatch batch;
    FileUtils::StagedFile dropped, placed;
    ASSERT_TRUE(batch.stage(tmp / "d/kept.bin", "bad", 0644, dropped));
    ASSERT_TRUE(batch.stage(tmp / "d/new.bin", "good", 0644, placed));
    EXPECT_EQ(slurp(tmp / "d/kept.bin"), "old");  // staged is not in place
    FileSyncBatch::discard(dropped);
    ASSERT_TRUE(batch.place(placed));
    EXPECT_TRUE(placed.temp.empty());  // the batch holds it now
    EXPECT_TRUE(batch.commit());
    EXPECT_EQ(namesIn(tmp / "d"), (std::vector<std::string>{"kept.bin", "new.bin"}));  // no temporary file
    EXPECT_EQ(slurp(tmp / "d/kept.bin"), "old");
    EXPECT_EQ(slurp(tmp / "d/new.bin"), "good");
}

TEST(FileSyncBatch, AFileThatCannotBePutInPlaceFailsOneCommitWhichNamesIt) {
    TempFolder tmp;
    ASSERT_TRUE(FileUtils::makeFolders(tmp / "d/folder.bin/inside"));  // a folder where the file goes
    FileSyncBatch batch;
    ASSERT_TRUE(batch.write(tmp / "d/a.bin", "a"));
    ASSERT_TRUE(batch.write(tmp / "d/folder.bin", "f"));  // written; putting it in place comes later
    ASSERT_TRUE(batch.write(tmp / "d/b.bin", "b"));
    auto first = batch.commit();
    EXPECT_FALSE(first);
    EXPECT_NE(first.error.find("folder.bin"), std::string::npos) << first.error;
    EXPECT_EQ(batch.unplaced(), tmp / "d/folder.bin");
    EXPECT_EQ(namesIn(tmp / "d"), (std::vector<std::string>{"a.bin", "b.bin"}));  // and no temporary file
    EXPECT_TRUE(FileUtils::attributes(tmp / "d/folder.bin/inside").isDirectory);
    // Told once: the others are flushed by the next commit; written anew, it is in again.
    EXPECT_TRUE(batch.commit());
    EXPECT_TRUE(batch.unplaced().empty());
    ASSERT_TRUE(FileUtils::remove(tmp / "d/folder.bin"));
    ASSERT_TRUE(batch.write(tmp / "d/folder.bin", "f"));
    EXPECT_TRUE(batch.commit());
    EXPECT_EQ(slurp(tmp / "d/folder.bin"), "f");
}
