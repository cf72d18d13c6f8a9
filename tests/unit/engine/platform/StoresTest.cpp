/*
 * Exercises the key-value file, the credential records sealed inside it and the JSON helpers. A
 * restart is played by opening a second store or credential object on the same paths, so what it
 * reads has come from disk. A sealed record depends on two files, its text in the UserDefault and
 * its key in a file apart, and on the record name it was saved under. Damaged or unwritable files
 * are expected to show in return values, with the store still usable afterwards.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "TempFolder.h"
#include "engine/platform/CredentialStore.h"
#include "engine/platform/Json.h"
#include "engine/platform/UserDefault.h"

using eng::CredentialStore;
using eng::FileUtils;
using eng::UserDefault;

TEST(UserDefault, ValuesSurviveARestart) {
    TempFolder tmp;
    std::string file = tmp / "data/UserDefault.json";
    {
        UserDefault store(file);
        store.setStringForKey("localVersion", "5");
        store.setStringForKey("strUpdateList", R"(["app","base"])");
        store.setIntegerForKey("createSelectGame", 8847);
        store.setBoolForKey("isAcceptInvitation", true);
        store.setDoubleForKey("musicValue", 0.3);
        store.setStringForKey("nick", "玩家");
        // The "data" folder was not there at the start, so success here means that it was created
        // on the way.
        ASSERT_TRUE(store.flush());
    }
    UserDefault again(file);
    EXPECT_EQ(again.getStringForKey("localVersion"), "5");
    // The text looks like JSON itself and has to come back as plain text, with its quotes intact.
    EXPECT_EQ(again.getStringForKey("strUpdateList"), R"(["app","base"])");
    EXPECT_EQ(again.getIntegerForKey("createSelectGame"), 8847);
    EXPECT_TRUE(again.getBoolForKey("isAcceptInvitation"));
    EXPECT_DOUBLE_EQ(again.getDoubleForKey("musicValue", 1.0), 0.3);
    EXPECT_EQ(again.getStringForKey("musicValue"), "0.3");  // read back as the decimal text
    EXPECT_EQ(again.getStringForKey("nick"), "玩家");

    // Absent keys and texts of another type.
    EXPECT_EQ(again.getStringForKey("absent"), "");
    EXPECT_EQ(again.getIntegerForKey("absent", 7), 7);
    // "nick" holds text that is no number, so the caller's default is returned, just as for an
    // absent key.
    EXPECT_EQ(again.getIntegerForKey("nick", -1), -1);
    EXPECT_DOUBLE_EQ(again.getDoubleForKey("nick", 0.8), 0.8);
    EXPECT_FALSE(again.getBoolForKey("localVersion", false));
}

TEST(UserDefault, ADamagedFileIsReportedKeptAsideAndReplaced) {
    TempFolder tmp;
    std::string file = tmp / "UserDefault.json";
    ASSERT_TRUE(FileUtils::writeFile(file, "{\"localVersion\": \"5\", trunc"));
    UserDefault store;
    auto opened = store.open(file);
    EXPECT_FALSE(opened.ok);
    EXPECT_FALSE(store.lastError().empty());
    // Nothing is salvaged, not even the pair that stood complete before the damage.
    EXPECT_EQ(store.getStringForKey("localVersion"), "");
    EXPECT_EQ(FileUtils().readText(file + ".damaged").value_or(""), "{\"localVersion\": \"5\", trunc");

    store.setStringForKey("localVersion", "5");
    // A failed open still leaves the store tied to its path, so this flush replaces the damaged
    // file with one that opens again.
    ASSERT_TRUE(store.flush());
    UserDefault again;
    EXPECT_TRUE(again.open(file));
    EXPECT_EQ(again.getStringForKey("localVersion"), "5");
}

TEST(UserDefault, AFlushThatCannotWriteIsReported) {
    TempFolder tmp;
    // A plain file stands where a folder is needed, so the write fails for whichever user runs the
    // test; permission bits would not stop root.
    ASSERT_TRUE(FileUtils::writeFile(tmp / "blocker", "x"));
    UserDefault store(tmp / "blocker/UserDefault.json");
    store.setStringForKey("k", "v");
    EXPECT_FALSE(store.flush());
    EXPECT_FALSE(UserDefault().flush());  // no file at all
}

namespace {
const char* kRecord = R"({"name":"10001","pwd":"token-abc-123","time":1700000000})";
}

TEST(CredentialStore, RecordRoundTripsSealedUnderAnOwnerOnlyKey) {
    TempFolder tmp;
    std::string keyFile = tmp / "keys/credential.key";
    UserDefault store(tmp / "UserDefault.json");
    {
        CredentialStore credentials(keyFile);
        ASSERT_TRUE(credentials.save(store, "strLogin", kRecord));
        ASSERT_TRUE(store.flush());
    }
    std::string stored = store.getStringForKey("strLogin");
    // rfind from position 0 matches only at the start, so this means "begins with the prefix".
    EXPECT_EQ(stored.rfind(CredentialStore::kSealedPrefix, 0), 0u);
    EXPECT_EQ(stored.find("token-abc-123"), std::string::npos);
    EXPECT_EQ(FileUtils().readText(tmp / "UserDefault.json").value_or("").find("token"), std::string::npos);

    struct stat st {};
    ASSERT_EQ(::stat(keyFile.c_str(), &st), 0);
    // Only the owner may read or write the key file; the mask drops the file type bits from the
    // mode.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(st.st_size, 32);

    // After a restart: the same key file opens it.
    UserDefault reopened(tmp / "UserDefault.json");
    CredentialStore later(keyFile);
    EXPECT_EQ(later.load(reopened, "strLogin"), kRecord);

    // Another user's key, another key name, or a damaged text open nothing.
    CredentialStore stranger(tmp / "other.key");
    // load() answers a record it cannot open with an empty text, the same as for no record, while
    // open() below returns an empty optional.
    EXPECT_EQ(stranger.load(reopened, "strLogin"), "");
    // The record name is bound into the sealed text, so it cannot be moved to another key and
    // opened there.
    EXPECT_FALSE(later.open("otherKey", stored));
    std::string damaged = stored;
    // Picks 'B' if the character is already 'A', so that the text is sure to change.
    damaged[damaged.size() - 5] = damaged[damaged.size() - 5] == 'A' ? 'B' : 'A';
    EXPECT_FALSE(later.open("strLogin", damaged));
}

TEST(CredentialStore, PlainAndEmptyRecordsReadBack) {
    TempFolder tmp;
    UserDefault store(tmp / "UserDefault.json");
    CredentialStore credentials(tmp / "credential.key");
    store.setStringForKey("strLogin", kRecord);  // written before records were sealed
    // Text without the sealed prefix is returned as it stands.
    EXPECT_EQ(credentials.load(store, "strLogin"), kRecord);
    store.setStringForKey("strLogin", "");
    EXPECT_EQ(credentials.load(store, "strLogin"), "");
    ASSERT_TRUE(credentials.save(store, "strLogin", ""));
    EXPECT_EQ(store.getStringForKey("strLogin"), "");  // the empty text stays "no record"
}

TEST(CredentialStore, AKeyFileOthersCouldReadIsRestricted) {
    TempFolder tmp;
    std::string keyFile = tmp / "credential.key";
    // The key has the expected 32 bytes, so only its mode, readable by group and others, needs
    // changing.
    ASSERT_TRUE(FileUtils::writeFile(keyFile, std::string(32, 'k'), 0644));
    CredentialStore credentials(keyFile);
    auto sealed = credentials.seal("strLogin", kRecord);
    ASSERT_TRUE(sealed);
    struct stat st {};
    ASSERT_EQ(::stat(keyFile.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // The same object can still open what it sealed after the file's mode was tightened.
    EXPECT_EQ(credentials.open("strLogin", *sealed).value_or(""), kRecord);
}

TEST(Json, ParseAndDumpNeverThrow) {
    EXPECT_FALSE(eng::json::parse("{not json"));
    EXPECT_FALSE(eng::json::parse(""));
    // 2^53 + 1 stays exact only if the parser keeps integers as integers.
    EXPECT_EQ(eng::json::parse(R"({"uid": 9007199254740993})")->at("uid").get<std::int64_t>(), 9007199254740993);
    // These bytes are not valid UTF-8, yet dump() must still give some text.
    eng::Value bad = std::string("\xff\xfe", 2);
    EXPECT_FALSE(eng::json::dump(bad).empty());
}
