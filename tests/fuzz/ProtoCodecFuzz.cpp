// The codec over the ProtoNet schema, fed what a hostile server or a broken reply file
// holds. Bytes are decoded as every message; a record that decodes encodes again, and the
// bytes of that decode the same way. A JSON text is encoded as every message; what encodes
// decodes again. Nothing may crash, and a refusal is always a result, never a throw.
#include <google/protobuf/descriptor.pb.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/platform/ProtoCodec.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

std::vector<std::string>& messages() {
    static std::vector<std::string> names;
    return names;
}

// The same record, compared as written (NaN is a value like any other; a text that is not
// UTF-8, which proto2 lets through, is compared with its bad bytes replaced).
bool same(const eng::Value& a, const eng::Value& b) {
    const auto written = [](const eng::Value& v) {
        return v.dump(-1, ' ', false, eng::Value::error_handler_t::replace);
    };
    return written(a) == written(b);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLog();
    std::ifstream in(HALL_PACKAGE_DIR "/res/pb/ProtoNet.pb", std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    auto& codec = eng::ProtoCodec::instance();
    google::protobuf::FileDescriptorSet set;
    if (!set.ParseFromString(bytes.str()) || !codec.registerDescriptorSet(bytes.str())) __builtin_trap();
    for (const auto& file : set.file())
        for (const auto& m : file.message_type()) messages().push_back(file.package() + "." + m.name());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto& codec = eng::ProtoCodec::instance();
    const auto input = fuzz::text(data, size);
    for (const auto& name : messages()) {
        auto decoded = codec.decode(name, input);
        if (!decoded) continue;
        auto encoded = codec.encode(name, decoded.value);
        if (!encoded) fuzz::broken();
        auto again = codec.decode(name, encoded.bytes);
        if (!again || !same(again.value, decoded.value)) fuzz::broken();
    }
    // A record, or a list of replies as the stand-in keeps them ({"reply", "body"}).
    const auto doc = eng::Value::parse(input, nullptr, false);
    std::vector<eng::Value> records;
    if (doc.is_object()) records.push_back(doc);
    if (doc.is_array())
        for (const auto& e : doc) records.push_back(e.is_object() && e.contains("body") ? e["body"] : e);
    for (const auto& record : records) {
        for (const auto& name : messages()) {
            auto encoded = codec.encode(name, record);
            if (encoded && !codec.decode(name, encoded.bytes)) fuzz::broken();
        }
    }
    return 0;
}
