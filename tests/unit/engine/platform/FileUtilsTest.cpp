/*
 * Runs the file helpers on real files under a temporary folder: lookup across an installed and a
 * writable root, whole-file replacement, exact modes, failing writes, removal and attributes, then
 * known MD5 answers. The fixture points one FileUtils object at two roots inside that folder, and
 * tests lay out their files with put(). Results are read back through slurp(), where a failed read
 * becomes a plain value to compare, and through namesIn(), where a stray temporary file would show
 * up. Some tests change the working directory, the umask or the file-size limit of the whole
 * process and put it back before checking results.
 */
#include "engine/platform/FileUtils.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "TempFolder.h"
#include "engine/platform/Md5.h"

using eng::FileUtils;

namespace {

// ASSERT_TRUE needs a void function and returns from this helper alone: after a failed write the
// test is marked failed but still runs on.
void put(const std::string& path, const std::string& text) { ASSERT_TRUE(FileUtils::writeFile(path, text)) << path; }

std::string slurp(const std::string& path) { return FileUtils().readBytes(path).value_or("<none>"); }

// Names relative to `dir`, which must come without a trailing slash: for "/t/tree" the cut is at
// 8, turning "/t/tree/a/file.txt" into "a/file.txt". Sorting frees the expectations from the order
// of the listing.
std::vector<std::string> namesIn(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& p : FileUtils::listFiles(dir)) names.push_back(p.substr(dir.size() + 1));
    std::sort(names.begin(), names.end());
    return names;
}

class FileUtilsTest : public ::testing::Test {
protected:
    void SetUp() override {
        files.setInstalledRoot(tmp / "installed");
        files.setWritablePath(tmp / "writable");
    }
    // Declared before `files`, so it is destroyed after it.
    TempFolder tmp;
    FileUtils files;
};

}  // namespace

TEST_F(FileUtilsTest, SearchPathsPutTheWritableFolderFirst) {
    std::string w = tmp / "writable/";
    std::string i = tmp / "installed/";
    // The installed root itself is the last place searched; the writable folder is searched only
    // through its src/ and res/.
    EXPECT_EQ(files.searchPaths(), (std::vector<std::string>{w + "src/", w + "res/", i + "src/", i + "res/", i}));
    EXPECT_EQ(files.moduleRoots(), (std::vector<std::string>{w + "src/", i + "src/"}));

    put(tmp / "writable/src/app/main.txt", "updated");
    put(tmp / "installed/src/app/main.txt", "installed");
    put(tmp / "installed/res/img/a.png", "res");
    put(tmp / "writable/res/img/b.png", "w-res");
    put(tmp / "installed/res/img/b.png", "i-res");
    put(tmp / "installed/root.txt", "root");

    // One file per rule: writable src/ beats installed src/, res/ is searched after src/, writable
    // res/ beats installed res/, and root.txt is found by the bare installed root.
    struct Case {
        const char* path;
        const char* content;
    } cases[] = {
        {"app/main.txt", "updated"},
        {"img/a.png", "res"},
        {"img/b.png", "w-res"},
        {"root.txt", "root"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(files.readText(c.path).value_or("<none>"), c.content) << c.path;
        EXPECT_TRUE(files.exists(c.path)) << c.path;
    }
    EXPECT_FALSE(files.resolve("img/missing.png"));
    // Dots in a module name stand for folders: "app.main" with ".txt" becomes app/main.txt. Both
    // roots have that file, and the writable one wins.
    EXPECT_EQ(files.findModule("app.main", ".txt").value_or(""), tmp / "writable/src/app/main.txt");
    put(tmp / "installed/src/hall/HallScene.so", "x");
    // A name already written with slashes works too, and the search falls through to the installed
    // root.
    EXPECT_EQ(files.findModule("hall/HallScene", ".so").value_or(""), tmp / "installed/src/hall/HallScene.so");
    EXPECT_FALSE(files.findModule("img.a", ".png"));  // "res/" is not a module root
    EXPECT_FALSE(files.readBytes("img"));             // a folder is not a file
    // An absolute path resolves to itself instead of being joined to a search path.
    EXPECT_EQ(files.resolve(tmp / "installed/root.txt").value_or(""), tmp / "installed/root.txt");
}

TEST_F(FileUtilsTest, RelativeRootsAreHeldAbsoluteSoFilesWrittenThereAreFound) {
    // A client started with "--data some/dir" writes a picture there and must read it back.
    const std::string cwd = std::filesystem::current_path();
    // The working directory is moved just for the call that sets the path. It is back before the
    // check, so the expected result can come only from resolving the path when it was set.
    std::filesystem::current_path(std::string(tmp / ""));
    files.setWritablePath("rel/data");
    std::filesystem::current_path(cwd);
    EXPECT_EQ(files.writablePath(), tmp / "rel/data/");
    put(files.writablePath() + "webimg/a.png", "png");
    EXPECT_EQ(files.readText(files.writablePath() + "webimg/a.png").value_or("<none>"), "png");
}

TEST_F(FileUtilsTest, WriteReplacesWholeAndLeavesNoTemporaryFile) {
    std::string target = tmp / "a/b/c/data.bin";
    // The length is given because the first byte is NUL; built from the literal alone, the string
    // would be empty.
    std::string bytes("\0\x01\xffzz", 5);
    ASSERT_TRUE(FileUtils::writeFile(target, "old content that is longer"));
    ASSERT_TRUE(FileUtils::writeFile(target, bytes));
    EXPECT_EQ(slurp(target), bytes);
    // The second write was shorter than the first, so the comparison above catches leftover old
    // bytes, and this one a leftover temporary file.
    EXPECT_EQ(namesIn(tmp / "a/b/c"), std::vector<std::string>{"data.bin"});
}

TEST_F(FileUtilsTest, NewAndReplacedFilesGetExactlyTheirModeWhateverTheUmask) {
    // Under this umask a plain create with 0644 would give 0644 & ~077 = 0600, so the mode has to
    // be set apart from creation.
    const mode_t saved = ::umask(077);
    put(tmp / "modes/new.txt", "a");
    put(tmp / "modes/new.txt", "replaced");
    // Kept in a variable and asserted later, so that a failure cannot leave the test before the
    // umask is restored.
    const bool secret = FileUtils::writeFile(tmp / "modes/secret.txt", "s", 0600).ok;
    ::umask(saved);
    ASSERT_TRUE(secret);
    struct stat st {};
    ASSERT_EQ(::stat((tmp / "modes/new.txt").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644u);
    ASSERT_EQ(::stat((tmp / "modes/secret.txt").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(namesIn(tmp / "modes"), (std::vector<std::string>{"new.txt", "secret.txt"}));
}

TEST_F(FileUtilsTest, WriteUnderAFolderThatCannotBeMadeFails) {
    put(tmp / "blocker", "a file where a folder should be");
    // The parent path runs through a regular file, so the folder cannot be made and the write must
    // report it.
    auto r = FileUtils::writeFile(tmp / "blocker/sub/x.txt", "data");
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.error.empty());
    EXPECT_EQ(slurp(tmp / "blocker"), "a file where a folder should be");
    EXPECT_FALSE(FileUtils::makeFolders(tmp / "blocker/sub"));
}

TEST_F(FileUtilsTest, WriteToAFullDiskFailsAndKeepsTheOldFile) {
    // A file-size limit makes the disk "full" for this process: writes stop with EFBIG. Neither
    // a replaced file nor a new one may leave a trace.
    std::string target = tmp / "full/data.txt";
    put(target, "old");
    struct rlimit saved {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // SIGXFSZ ends the process by default; ignored, it lets the write return EFBIG instead.
    auto oldHandler = ::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    // Only the soft limit is lowered. The hard limit stays, so the process may raise the soft one
    // again afterwards.
    small.rlim_cur = 1024;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    // 64 KiB against a limit of 1024 bytes: the data cannot fit, so a part may be written before
    // the error comes.
    auto replaced = FileUtils::writeFile(target, std::string(64 * 1024, 'x'));
    auto fresh = FileUtils::writeFile(tmp / "full/new.txt", std::string(64 * 1024, 'x'));
    ::setrlimit(RLIMIT_FSIZE, &saved);
    ::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(replaced.ok);
    EXPECT_FALSE(fresh.ok);
    EXPECT_EQ(slurp(target), "old");
    EXPECT_EQ(namesIn(tmp / "full"), std::vector<std::string>{"data.txt"});
}

TEST_F(FileUtilsTest, WriteOverAFolderFailsAndLeavesItAlone) {
    ASSERT_TRUE(FileUtils::makeFolders(tmp / "target/is/a/folder"));
    EXPECT_FALSE(FileUtils::writeFile(tmp / "target/is", "data"));
    // The listing holds no folders, so an empty result means that no temporary file was left
    // beside the target.
    EXPECT_EQ(namesIn(tmp / "target"), std::vector<std::string>{});
    EXPECT_TRUE(FileUtils::attributes(tmp / "target/is/a/folder").isDirectory);
}

TEST_F(FileUtilsTest, WriteIntoAReadOnlyFolderFails) {
    // Permission bits do not stop root; sysfs takes no new files from anyone.
    std::string folder = tmp / "ro";
    if (::geteuid() == 0) {
        folder = "/sys";
    } else {
        ASSERT_TRUE(FileUtils::makeFolders(folder));
        ::chmod(folder.c_str(), 0555);
    }
    auto r = FileUtils::writeFile(folder + "/hall_write_test.txt", "data");
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.error.empty());
    EXPECT_FALSE(FileUtils::attributes(folder + "/hall_write_test.txt").exists);
    if (folder != "/sys") ::chmod(folder.c_str(), 0755);
}

TEST_F(FileUtilsTest, RemoveDoesNotFollowLinksOutOfTheTree) {
    put(tmp / "outside/keep.txt", "keep");
    put(tmp / "tree/a/file.txt", "x");
    put(tmp / "tree/b/c/deep.txt", "y");
    // One link to a folder and one to a file, both leading outside the tree. Following either
    // during removal would destroy keep.txt.
    ASSERT_EQ(::symlink((tmp / "outside").c_str(), (tmp / "tree/a/linkdir").c_str()), 0);
    ASSERT_EQ(::symlink((tmp / "outside/keep.txt").c_str(), (tmp / "tree/b/linkfile").c_str()), 0);

    // The linked folder is listed as a single entry; keep.txt behind it does not appear.
    EXPECT_EQ(namesIn(tmp / "tree"),
              (std::vector<std::string>{"a/file.txt", "a/linkdir", "b/c/deep.txt", "b/linkfile"}));
    ASSERT_TRUE(FileUtils::remove(tmp / "tree"));
    EXPECT_FALSE(FileUtils::attributes(tmp / "tree").exists);
    EXPECT_EQ(slurp(tmp / "outside/keep.txt"), "keep");

    // A link given itself is removed as a link.
    ASSERT_EQ(::symlink((tmp / "outside").c_str(), (tmp / "toplink").c_str()), 0);
    ASSERT_TRUE(FileUtils::remove(tmp / "toplink"));
    EXPECT_EQ(slurp(tmp / "outside/keep.txt"), "keep");
    // A path that does not exist counts as removed.
    EXPECT_TRUE(FileUtils::remove(tmp / "never-there"));
}

TEST_F(FileUtilsTest, AttributesAndNames) {
    put(tmp / "f.txt", "12345");
    auto f = FileUtils::attributes(tmp / "f.txt");
    EXPECT_TRUE(f.exists && f.isFile && !f.isDirectory);
    EXPECT_EQ(f.size, 5u);
    EXPECT_GT(f.modifiedSeconds, 0);
    EXPECT_TRUE(FileUtils::attributes(tmp.path()).isDirectory);
    EXPECT_FALSE(FileUtils::attributes(tmp / "nothing").exists);
    ASSERT_EQ(::symlink("missing-target", (tmp / "dangling").c_str()), 0);
    // The link is described, not its target: it exists although the target is missing.
    auto d = FileUtils::attributes(tmp / "dangling");
    EXPECT_TRUE(d.exists && d.isSymlink && !d.isFile);

    // The cut is at the last slash, so a trailing slash gives the folder itself, and a name
    // without a slash gives "".
    EXPECT_EQ(FileUtils::dirname("a/b/"), "a/b");
    EXPECT_EQ(FileUtils::dirname("a/b.txt"), "a");
    EXPECT_EQ(FileUtils::dirname("abc"), "");
    // An empty path, which is what dirname gives for a bare file name, means nothing to make and
    // succeeds.
    EXPECT_TRUE(FileUtils::makeFolders(""));
    std::vector<std::string> made;
    ASSERT_TRUE(FileUtils::makeFolders(tmp / "m/n/o", &made));
    // Parents come before their children, in the order they were made.
    EXPECT_EQ(made, (std::vector<std::string>{tmp / "m", tmp / "m/n", tmp / "m/n/o"}));
    made.clear();
    ASSERT_TRUE(FileUtils::makeFolders(tmp / "m/n/p/", &made));
    EXPECT_EQ(made, std::vector<std::string>{tmp / "m/n/p"});  // only what was missing

    // Real paths are read as they are, never through the search paths.
    EXPECT_EQ(FileUtils::readFile(tmp / "f.txt").value_or(""), "12345");
    EXPECT_FALSE(FileUtils::readFile(tmp.path()));
    EXPECT_FALSE(FileUtils::readFile(tmp / "nothing"));
}

TEST(Md5, LowerCaseHex) {
    EXPECT_EQ(eng::md5Hex(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(eng::md5Hex("abc"), "900150983cd24fb0d6963f7d28e17f72");
    // A NUL and a byte above 0x7f: the digest must still be 32 digits.
    EXPECT_EQ(eng::md5Hex(std::string("\0\xff", 2)).size(), 32u);
}

TEST(Md5, TheHasherGivesTheHashOfEachJobInTurn) {
    const std::string big(1 << 20, 'q');  // outlives the hasher, as the bytes must
    eng::Md5Hasher hasher;
    EXPECT_EQ(hasher.result(), "");  // nothing started
    // Small and large jobs alternate, so a result left over from the job before would not match.
    for (int i = 0; i < 3; ++i) {
        hasher.start("abc");
        EXPECT_EQ(hasher.result(), "900150983cd24fb0d6963f7d28e17f72");
        hasher.start(big);
        EXPECT_EQ(hasher.result(), eng::md5Hex(big));
    }
    hasher.start(big);  // a job never taken: waited for by the next start and at the end
    hasher.start("");
    // The result belongs to the latest start; the untaken hash of `big` must not surface here.
    EXPECT_EQ(hasher.result(), "d41d8cd98f00b204e9800998ecf8427e");
    // Left running on purpose: the hasher is destroyed before `big`, so its destructor meets an
    // unfinished job.
    hasher.start(big);
}
