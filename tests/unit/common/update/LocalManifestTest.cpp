// The local manifest: the writable copy before the installed one, one read per run, and the
// drop that makes the repair read the installed copy next.
#include "client/common/update/LocalManifest.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Log.h"

namespace fs = std::filesystem;

namespace {

class LocalManifestTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = fs::temp_directory_path() / ("hall-localmanifest-" + std::to_string(::getpid()));
        fs::remove_all(root);
        fs::create_directories(root / "installed");
        fs::create_directories(root / "writable");
        files.setInstalledRoot((root / "installed").string());
        files.setWritablePath((root / "writable").string());
        LocalManifest::drop();
    }
    void TearDown() override {
        LocalManifest::drop();
        fs::remove_all(root);
    }
    fs::path copy(const char* where) const { return root / where / LocalManifest::relativePath(".txt"); }
    // A manifest of one file whose MD5 is 32 times `digit`.
    void write(const char* where, char digit) const { writeText(where, manifestText(digit)); }
    void writeText(const char* where, const std::string& text) const {
        fs::create_directories(copy(where).parent_path());
        std::ofstream(copy(where)) << text;
    }
    static std::string manifestText(char digit) {
        return "return {res = {[\"res/hall/a.png\"] = {\"" + std::string(32, digit) + "\", 10}}, src = {}}";
    }
    const std::string* md5Read() const {
        const Manifest* m = LocalManifest::get(files, ".txt");
        return m ? &m->res.at("res/hall/a.png").md5 : nullptr;
    }

    fs::path root;
    eng::FileUtils files;
};

TEST_F(LocalManifestTest, TheWritableCopyComesFirstAndIsReadOncePerRun) {
    write("installed", 'a');
    write("writable", 'b');
    ASSERT_NE(md5Read(), nullptr);
    EXPECT_EQ(*md5Read(), std::string(32, 'b'));

    // A copy written or lost during the run is not read again before the next run.
    write("writable", 'c');
    EXPECT_EQ(*md5Read(), std::string(32, 'b'));
    fs::remove(copy("writable"));
    EXPECT_EQ(*md5Read(), std::string(32, 'b'));

    // The repair deletes the downloaded files and drops the manifest: the installed one is next.
    LocalManifest::drop();
    EXPECT_EQ(*md5Read(), std::string(32, 'a'));
    fs::remove(copy("installed"));
    LocalManifest::drop();
    EXPECT_EQ(md5Read(), nullptr);  // a package without its manifest
}

// A writable copy that does not read is logged and passed over for the installed one.
TEST_F(LocalManifestTest, AWritableCopyThatDoesNotReadFallsBackToTheInstalledOne) {
    write("installed", 'a');
    writeText("writable", "return {res = {");
    std::vector<std::string> lines;
    eng::log::setSink([&](eng::log::Level, std::string_view l) { lines.emplace_back(l); });
    const std::string* md5 = md5Read();
    eng::log::setSink(nullptr);
    ASSERT_NE(md5, nullptr);
    EXPECT_EQ(*md5, std::string(32, 'a'));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(lines[0].starts_with("local manifest " + copy("writable").string() + " skipped: ")) << lines[0];
}

}  // namespace
