/*
 * Checks the conversion between Value records and protobuf bytes, driven by descriptors loaded at
 * run time instead of generated classes. Messages are addressed by full name, so a schema has to
 * be registered before encode or decode can find a type. Results carry an ok flag, an error text
 * and the bytes or value, and bad input is expected to show up there and not as an exception. The
 * registry test takes the schema apart and feeds it back reordered, repeated, altered and with an
 * import missing.
 */
#include "engine/platform/ProtoCodec.h"

#include <google/protobuf/descriptor.pb.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

#include "engine/platform/FileUtils.h"

using eng::ProtoCodec;
using eng::Value;

namespace {

class ProtoCodecTest : public ::testing::Test {
protected:
    // A fatal failure in SetUp keeps the test body from running, so no test works with an empty
    // codec.
    void SetUp() override { ASSERT_TRUE(codec.registerDescriptorFile(TEST_CODEC_SCHEMA)) << TEST_CODEC_SCHEMA; }
    ProtoCodec codec;
};

// The uid is 2^53 + 1 and would come back as 9007199254740992 if it passed through a double; the
// first count, 5000000000, does not fit in 32 bits. Brace lists of pairs led by a text become
// records and other lists become arrays, so "counts" is an array of two records. "raw" is built
// with an explicit length because its first byte is zero and would otherwise end the text.
Value account() {
    return {
        {"result", {{"success", true}, {"code", 200}, {"msg", "好"}}},
        {"accountInfo",
         {{"uid", 9007199254740993LL},  // beyond a double's exact range
          {"nick", "玩家一"},
          {"counts", {{{"type", 1001}, {"count", 5000000000LL}}, {{"type", 1002}, {"count", 3}}}},
          {"big", std::numeric_limits<std::uint64_t>::max()},
          {"ratio", 0.25},
          {"kind", 1001},
          {"tags", {{"vip", 2}}},
          {"raw", std::string("\0\x01\xff", 3)},  // bytes need not be UTF-8
          {"seats", {1, 2, 3}}}},
    };
}

}  // namespace

TEST_F(ProtoCodecTest, RoundTripThroughADescriptorSetFromAFile) {
    auto encoded = codec.encode("ProtoNet.ResGetAccountInfo", account());
    ASSERT_TRUE(encoded) << encoded.error;
    auto decoded = codec.decode("ProtoNet.ResGetAccountInfo", encoded.bytes);
    ASSERT_TRUE(decoded) << decoded.error;
    EXPECT_EQ(decoded.value, account());
    // Asked separately because a comparison lets an integer equal a decimal of the same value.
    EXPECT_TRUE(decoded.value["accountInfo"]["uid"].is_number_integer());
    EXPECT_TRUE(decoded.value["accountInfo"]["counts"].is_array());
}

TEST_F(ProtoCodecTest, UnsetFieldsAreAbsentAndAnEmptyBodyIsAnEmptyRecord) {
    auto encoded = codec.encode("ProtoNet.ResGetAccountInfo", {{"result", {{"success", false}}}, {"msg", nullptr}});
    ASSERT_TRUE(encoded);
    auto decoded = codec.decode("ProtoNet.ResGetAccountInfo", encoded.bytes);
    ASSERT_TRUE(decoded);
    // A field given as null counts as unset and disappears, while an explicit false is kept even
    // though it is the default of a bool.
    EXPECT_EQ(decoded.value, (Value{{"result", {{"success", false}}}}));

    auto empty = codec.encode("ProtoNet.ReqHeartBeat", Value::object());
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty.bytes, "");
    EXPECT_EQ(codec.decode("ProtoNet.ReqHeartBeat", "").value, Value::object());
}

TEST_F(ProtoCodecTest, BadBodiesAndRecordsAreReportedNotThrown) {
    auto encoded = codec.encode("ProtoNet.ResGetAccountInfo", account());
    ASSERT_TRUE(encoded);
    // The last top-level field is length-prefixed, so after the cut it promises more bytes than
    // are left.
    std::string truncated = encoded.bytes.substr(0, encoded.bytes.size() - 3);
    auto bad = codec.decode("ProtoNet.ResGetAccountInfo", truncated);
    EXPECT_FALSE(bad.ok);
    EXPECT_FALSE(bad.error.empty());
    // Each of these bytes has the continuation bit set, so the varint of the first tag never ends.
    EXPECT_FALSE(codec.decode("ProtoNet.ResGetAccountInfo", std::string("\xff\xff\xff", 3)).ok);
    EXPECT_FALSE(codec.decode("ProtoNet.NeedsId", "").ok);  // a required field missing
    EXPECT_FALSE(codec.decode("ProtoNet.Nothing", "").ok);

    // Each record holds one value that must not be bent to fit: narrowed to int32, 4294967296
    // (2^32) would become 0, and 1.5 would become 1. The decimals probe the edge of the range
    // check. The int64 maximum 2^63 - 1 has no exact double and rounds up to 2^63, so testing
    // "value <= maximum" in doubles would let 2^63 through; the uint64 maximum rounds to 2^64 in
    // the same way.
    struct Case {
        const char* name;
        Value record;
    } cases[] = {
        {"unknown field", {{"nosuch", 1}}},
        {"text for a number", {{"accountInfo", {{"uid", "10001"}}}}},
        {"int32 out of range", {{"result", {{"code", 4294967296LL}}}}},
        {"fraction for an integer", {{"result", {{"code", 1.5}}}}},
        // Whole numbers sent as decimals: one past each type's maximum.
        {"int32 2^31 as a decimal", {{"result", {{"code", 2147483648.0}}}}},
        {"int64 2^63 as a decimal", {{"accountInfo", {{"uid", 9223372036854775808.0}}}}},
        {"uint64 2^64 as a decimal", {{"accountInfo", {{"big", 18446744073709551616.0}}}}},
        {"uint64 below 0 as a decimal", {{"accountInfo", {{"big", -1.0}}}}},
        {"number for a text", {{"msg", 5}}},
        {"single value for a list", {{"accountInfo", {{"seats", 1}}}}},
        {"unknown enum name", {{"accountInfo", {{"kind", "KIND_SILVER"}}}}},
        {"not a record", Value::array()},
        {"invalid UTF-8 in a number field", {{"result", {{"code", std::string("\xff")}}}}},
    };
    for (const auto& c : cases) {
        auto r = codec.encode("ProtoNet.ResGetAccountInfo", c.record);
        EXPECT_FALSE(r.ok) << c.name;
        EXPECT_FALSE(r.error.empty()) << c.name;
    }
    EXPECT_FALSE(codec.encode("ProtoNet.NeedsId", Value::object()).ok);
    EXPECT_FALSE(codec.encode("ProtoNet.Nothing", Value::object()).ok);
    // An enum may be given by its name as well as by number, as account() does with 1001.
    EXPECT_TRUE(codec.encode("ProtoNet.ResGetAccountInfo", {{"accountInfo", {{"kind", "KIND_GOLD"}}}}).ok);
    // The lowest int64 is exact as a decimal and fits.
    EXPECT_TRUE(codec.encode("ProtoNet.ResGetAccountInfo", {{"accountInfo", {{"uid", -9223372036854775808.0}}}}).ok);
}

TEST(ProtoCodecRegistry, SetsInAnyOrderTwiceButNotConflicting) {
    auto bytes = eng::FileUtils().readBytes(TEST_CODEC_SCHEMA);
    ASSERT_TRUE(bytes);
    google::protobuf::FileDescriptorSet set;
    ASSERT_TRUE(set.ParseFromString(*bytes));
    // The code below picks files by index, which needs exactly these two.
    ASSERT_EQ(set.file_size(), 2);
    // After this, file(0) imports file(1), so registering has to resolve imports regardless of the
    // order in the set.
    std::reverse(set.mutable_file()->begin(), set.mutable_file()->end());  // importer first

    ProtoCodec codec;
    EXPECT_FALSE(codec.hasMessage("ProtoNet.ResponseResult"));
    ASSERT_TRUE(codec.registerDescriptorSet(set.SerializeAsString()));
    EXPECT_TRUE(codec.hasMessage("ProtoNet.ResponseResult"));
    EXPECT_TRUE(codec.registerDescriptorSet(*bytes));  // the same files again

    google::protobuf::FileDescriptorSet changed;
    *changed.add_file() = set.file(1);  // codec_common.proto
    // The file keeps its name but one field is renamed: a known file with different content is
    // refused, whereas the identical set above was accepted.
    changed.mutable_file(0)->mutable_message_type(0)->mutable_field(0)->set_name("other");
    EXPECT_FALSE(codec.registerDescriptorSet(changed.SerializeAsString()));

    EXPECT_FALSE(codec.registerDescriptorSet("not a descriptor set \xff"));
    EXPECT_FALSE(codec.registerDescriptorFile("/no/such/file.pb"));

    google::protobuf::FileDescriptorSet orphan;
    *orphan.add_file() = set.file(0);  // imports a file that is not there
    orphan.mutable_file(0)->set_name("other_messages.proto");
    orphan.mutable_file(0)->set_package("Other");
    // A fresh codec knows no other files, so nothing can supply this import.
    orphan.mutable_file(0)->set_dependency(0, "missing.proto");
    EXPECT_FALSE(ProtoCodec().registerDescriptorSet(orphan.SerializeAsString()));
}

TEST_F(ProtoCodecTest, TextFieldsWithBadBytesDecodeAsTextAndBytesStayRaw) {
    // Eight bytes: 'a', FF, C3, '(', 'b', ED, A0, 80. FF is invalid anywhere, C3 lacks its second
    // byte, and ED A0 80 spells a surrogate, which UTF-8 forbids. One replacement character for
    // each bad byte gives 1 + 1 + 3, as expected below.
    Value record = {{"accountInfo", {{"nick", std::string("a\xff\xc3(b\xed\xa0\x80", 8)}, {"raw", "\xff"}}}};
    auto encoded = codec.encode("ProtoNet.ResGetAccountInfo", record);
    ASSERT_TRUE(encoded) << encoded.error;
    auto decoded = codec.decode("ProtoNet.ResGetAccountInfo", encoded.bytes);
    ASSERT_TRUE(decoded) << decoded.error;
    EXPECT_EQ(decoded.value["accountInfo"]["nick"], "a\uFFFD\uFFFD(b\uFFFD\uFFFD\uFFFD");
    EXPECT_EQ(decoded.value["accountInfo"]["raw"], "\xff");
    // dump() throws on invalid UTF-8 by default, which the replaced text no longer contains.
    EXPECT_NO_THROW(decoded.value["accountInfo"]["nick"].dump());
}
