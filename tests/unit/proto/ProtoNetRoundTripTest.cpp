// Every ProtoNet message through both codecs: the stand-ins' generated classes and the
// client's descriptor-set codec must agree on every field, and unset fields stay absent.
#include <google/protobuf/descriptor.h>
#include <google/protobuf/message.h>
#include <google/protobuf/util/message_differencer.h>
#include <gtest/gtest.h>

#include "ProtoNet.pb.h"
#include "engine/platform/ProtoCodec.h"

namespace pb = google::protobuf;

namespace {

// Built on the first call and shared from then on, so the descriptor set is registered once. A
// failed registration is recorded but does not stop the run; the codec is handed out all the same.
eng::ProtoCodec& codec() {
    static eng::ProtoCodec* c = [] {
        // Held by a bare pointer and never deleted, so no destructor runs for it at exit.
        auto* x = new eng::ProtoCodec();
        auto st = x->registerDescriptorFile(HALL_PACKAGE_DIR "/res/pb/ProtoNet.pb");
        EXPECT_TRUE(st.ok) << st.error;
        return x;
    }();
    return *c;
}

// Fills every field with a value derived from its number, recursing into records (two deep).
void fill(pb::Message& m, int depth) {
    // The descriptor says which fields exist and reflection writes them, so a field added to the
    // schema is filled with no change here.
    const auto* d = m.GetDescriptor();
    const auto* r = m.GetReflection();
    for (int i = 0; i < d->field_count(); ++i) {
        const auto* f = d->field(i);
        const int n = f->number();
        // Two elements in a repeated field let the comparison notice a lost element or a changed
        // order.
        const int times = f->is_repeated() ? 2 : 1;
        for (int k = 0; k < times; ++k) {
            using FD = pb::FieldDescriptor;
            const bool rep = f->is_repeated();
            switch (f->cpp_type()) {
                // Negative numbers check the sign: field 3 gets -3, and a repeated field 3 gets -3
                // and -4.
                case FD::CPPTYPE_INT32: rep ? r->AddInt32(&m, f, -n - k) : r->SetInt32(&m, f, -n); break;
                case FD::CPPTYPE_INT64: {
                    // Past 2^53, so a double on the way would show.
                    const std::int64_t big = (std::int64_t{1} << 60) + n + k;
                    rep ? r->AddInt64(&m, f, big) : r->SetInt64(&m, f, big);
                    break;
                }
                case FD::CPPTYPE_BOOL: rep ? r->AddBool(&m, f, true) : r->SetBool(&m, f, true); break;
                case FD::CPPTYPE_STRING: {
                    // Text outside ASCII checks the UTF-8 path, and the index keeps elements
                    // apart: field 3 gives 文字3_0 and 文字3_1.
                    const std::string s = "文字" + std::to_string(n) + "_" + std::to_string(k);
                    rep ? r->AddString(&m, f, s) : r->SetString(&m, f, s);
                    break;
                }
                case FD::CPPTYPE_MESSAGE:
                    // The message itself is depth 0 and its records are 1 and 2. At depth 2 a
                    // record field is not even created, so it stays absent and a type that
                    // contains itself cannot recurse forever.
                    if (depth < 2) fill(rep ? *r->AddMessage(&m, f) : *r->MutableMessage(&m, f), depth + 1);
                    break;
                // A field of another kind, such as an enum or a double, fails here instead of
                // passing through unfilled and unnoticed.
                default: ADD_FAILURE() << "field type not covered: " << f->full_name();
            }
        }
    }
}

std::vector<const pb::Descriptor*> allMessages() {
    std::vector<const pb::Descriptor*> out;
    // One generated message is enough to reach the file that declares it. The list holds its
    // top-level messages; nested types are reached through the fields that use them.
    const auto* file = ProtoNet::ReqHeartBeat::descriptor()->file();
    for (int i = 0; i < file->message_type_count(); ++i) out.push_back(file->message_type(i));
    return out;
}

TEST(ProtoNet, EveryMessageRoundTripsThroughTheClientCodec) {
    auto messages = allMessages();
    // Guards against a short or empty list, with which the loop below would pass while checking
    // little.
    ASSERT_GE(messages.size(), 40u);
    for (const auto* d : messages) {
        SCOPED_TRACE(d->full_name());
        // The prototype belongs to the factory; New() makes a blank message of the same type that
        // the caller owns.
        std::unique_ptr<pb::Message> sent(pb::MessageFactory::generated_factory()->GetPrototype(d)->New());
        fill(*sent, 0);
        std::string wire;
        ASSERT_TRUE(sent->SerializeToString(&wire));

        auto decoded = codec().decode(d->full_name(), wire);
        ASSERT_TRUE(decoded.ok) << decoded.error;
        // fill sets every field at depth 0, so a smaller count means that the decoder lost one.
        EXPECT_EQ(decoded.value.size(), static_cast<std::size_t>(d->field_count()));

        auto encoded = codec().encode(d->full_name(), decoded.value);
        ASSERT_TRUE(encoded.ok) << encoded.error;
        std::unique_ptr<pb::Message> back(sent->New());
        ASSERT_TRUE(back->ParseFromString(encoded.bytes));
        // Messages are compared, not bytes, since two valid encodings may order fields
        // differently. A field that is unset on one side and set to its default on the other
        // counts as a difference.
        EXPECT_TRUE(pb::util::MessageDifferencer::Equals(*sent, *back)) << back->DebugString();
    }
}

TEST(ProtoNet, FieldsTheClientLeavesOutStayAbsent) {
    // ReqGetAccountInfo carries only playerId; empty requests encode to an empty body.
    auto enc = codec().encode("ProtoNet.ReqGetAccountInfo", {{"playerId", "10086"}});
    ASSERT_TRUE(enc.ok) << enc.error;
    ProtoNet::ReqGetAccountInfo req;
    ASSERT_TRUE(req.ParseFromString(enc.bytes));
    EXPECT_EQ(req.playerid(), "10086");
    for (const char* empty : {"ProtoNet.ReqHeartBeat", "ProtoNet.ReqCheckInMatch", "ProtoNet.ReqGetGameZoneInfoList"}) {
        auto e = codec().encode(empty, eng::Value::object());
        ASSERT_TRUE(e.ok) << empty;
        EXPECT_TRUE(e.bytes.empty()) << empty;
    }

    // A reply with success false and a zero code keeps both, and leaves msg absent.
    ProtoNet::ResGetAccountInfo res;
    // False and 0 are also what an unset field would read as, so setting them shows that presence,
    // not value, decides what the decoded table holds.
    res.mutable_result()->set_success(false);
    res.mutable_result()->set_code(0);
    res.set_msg("账号异常");
    auto dec = codec().decode("ProtoNet.ResGetAccountInfo", res.SerializeAsString());
    ASSERT_TRUE(dec.ok) << dec.error;
    EXPECT_EQ(dec.value["result"], (eng::Value{{"success", false}, {"code", 0}}));
    EXPECT_EQ(dec.value["msg"], "账号异常");
    // accountInfo was not set, so its key is missing altogether.
    EXPECT_FALSE(dec.value.contains("accountInfo"));
}

TEST(ProtoNet, WireNamesAreKeptAsWritten) {
    for (auto [message, field] :
         {std::pair{"ProtoNet.ResConnectCreat", "heartbeartTime"}, std::pair{"ProtoNet.ReqChat", "chanel"},
          std::pair{"ProtoNet.ReqGateLogin", "evironment"}, std::pair{"ProtoNet.SafeIpAndPort", "evironment"}}) {
        // The first two fields take a number and evironment takes text. Wrapping the literal in
        // std::string compares characters; two const char pointers would compare addresses.
        auto enc = codec().encode(
            message, {{field, field == std::string("evironment") ? eng::Value("product") : eng::Value(3)}});
        EXPECT_TRUE(enc.ok) << message << "." << field << ": " << enc.error;
    }
}

}  // namespace
