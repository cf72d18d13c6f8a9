/*
 * Checks the rules that keep manifest paths inside the writable folder and sort them into packs.
 * isAcceptable and belongsToPack are tried on plain strings, while targetInside gets a real folder
 * tree, because links can only be noticed on disk.
 */
#include "client/common/update/ManifestPath.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

TEST(ManifestPath, AcceptsOnlyPlainRelativePathsUnderResOrSrc) {
    // The path with a NUL byte is built with an explicit length of 7; without it the string would
    // end at the NUL and become "src/a", which is acceptable. Matching is case-sensitive, and a
    // bare "src" or "src/" names no file.
    const std::pair<std::string, bool> cases[] = {
        {"res/common/8847_rule.txt", true},
        {"src/hall/layer/ShopLayer.dat", true},
        {"src/main.dat", true},
        {"res/a b/ç.png", true},
        {"src/../../x", false},
        {"src/hall/../../x", false},
        {"src/hall/./a", false},
        {"./src/a", false},
        {"src//a", false},
        {"src/a/", false},
        {"/etc/passwd", false},
        {"/src/a", false},
        {"src\\..\\x", false},
        {"src/a\\b", false},
        {std::string("src/a\0b", 7), false},
        {"", false},
        {"src", false},
        {"src/", false},
        {"lib/x.so", false},
        {"Src/x", false},
        {"res/..", false},
        {"res/...", true},  // a plain file name
    };
    for (const auto& [path, ok] : cases) EXPECT_EQ(ManifestPath::isAcceptable(path), ok) << path;
    // The optional second argument narrows the check to one top folder, so the same path passes
    // for "res" and fails for "src".
    EXPECT_TRUE(ManifestPath::isAcceptable("res/a/b", "res"));
    EXPECT_FALSE(ManifestPath::isAcceptable("res/a/b", "src"));
}

TEST(ManifestPath, TargetStaysInsideTheWritableFolder) {
    const fs::path root = fs::temp_directory_path() / ("manifestpath_" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "w" / "src");
    fs::create_directories(root / "outside");
    const std::string w = (root / "w").string() + "/";

    // Neither the file nor its "hall" folder exists yet, and a target is still returned; a first
    // download depends on this.
    auto t = ManifestPath::targetInside(w, "src/hall/a.dat");
    ASSERT_TRUE(t);
    EXPECT_EQ(*t, (root / "w" / "src" / "hall" / "a.dat").string());
    EXPECT_FALSE(ManifestPath::targetInside(w, "src/../../outside/x"));
    EXPECT_FALSE(ManifestPath::targetInside(w, "/tmp/x"));

    // A link inside the writable tree that points out of it is not followed out.
    fs::create_directory_symlink(root / "outside", root / "w" / "src" / "evil");
    EXPECT_FALSE(ManifestPath::targetInside(w, "src/evil/x.dat"));
    // A sibling whose name starts like the root is not inside it.
    fs::create_directories(root / "w2" / "src");
    fs::create_directory_symlink(root / "w2" / "src", root / "w" / "src" / "sib");
    EXPECT_FALSE(ManifestPath::targetInside(w, "src/sib/x"));
    fs::remove_all(root);
}

// The pack must be the segment directly after the top folder, with something following it. A file
// straight under "src" belongs to no pack even when the pack name equals the file name, and an
// empty pack name matches nothing.
TEST(ManifestPath, PackTestIsOnSegments) {
    EXPECT_TRUE(ManifestPath::belongsToPack("src", "src/hall/HallScene.dat", "hall"));
    EXPECT_TRUE(ManifestPath::belongsToPack("res", "res/hall/image/a.png", "hall"));
    EXPECT_FALSE(ManifestPath::belongsToPack("src", "src/hallx/a.dat", "hall"));
    EXPECT_FALSE(ManifestPath::belongsToPack("src", "src/game/hall/a.dat", "hall"));  // not a search anywhere
    // "src/hall/" does appear in this path, so a search would take it for the hall pack.
    EXPECT_FALSE(ManifestPath::belongsToPack("src", "src/x/src/hall/a.dat", "hall"));
    EXPECT_FALSE(ManifestPath::belongsToPack("res", "res/x/res/hall/a.png", "hall"));
    EXPECT_TRUE(ManifestPath::belongsToPack("src", "src/x/src/hall/a.dat", "x"));
    EXPECT_FALSE(ManifestPath::belongsToPack("src", "res/hall/a.png", "hall"));
    EXPECT_FALSE(ManifestPath::belongsToPack("src", "src/hall", "hall"));  // the folder itself, no file
    EXPECT_FALSE(ManifestPath::belongsToPack("src", "src/main.dat", "main.dat"));
    EXPECT_FALSE(ManifestPath::belongsToPack("src", "src/hall/a.dat", ""));
}

}  // namespace
