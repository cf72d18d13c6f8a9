#pragma once
// Protocol Buffers by full message name ("ProtoNet.ReqHeartBeat"), over descriptor sets
// registered at run time (the binary FileDescriptorSet files the packs and the client ship).
// Messages cross into the rest of the client as Values: unset fields are absent, repeated
// fields are lists, 64-bit integers stay integers, enums are their numbers, maps are objects.
// Nothing here throws: every failure comes back in the result.
#include <memory>
#include <string>
#include <string_view>

#include "engine/platform/Value.h"

namespace google::protobuf {
class DescriptorPool;
class DynamicMessageFactory;
class Message;
}  // namespace google::protobuf

namespace eng {

struct CodecStatus {
    bool ok = false;
    std::string error;
    explicit operator bool() const { return ok; }
};

struct EncodeResult {
    bool ok = false;
    std::string bytes;
    std::string error;
    explicit operator bool() const { return ok; }
};

struct DecodeResult {
    bool ok = false;
    Value value;  // an object when ok
    std::string error;
    explicit operator bool() const { return ok; }
};

class ProtoCodec {
public:
    ProtoCodec();
    ~ProtoCodec();
    ProtoCodec(const ProtoCodec&) = delete;
    ProtoCodec& operator=(const ProtoCodec&) = delete;

    static ProtoCodec& instance();

    // Registers every file of a serialized FileDescriptorSet. Files already registered with the
    // same content are accepted again; a file of the same name with other content is an error.
    CodecStatus registerDescriptorSet(std::string_view bytes);
    // Reads the set from a file (a real path) and registers it.
    CodecStatus registerDescriptorFile(const std::string& path);

    bool hasMessage(std::string_view fullName) const;

    // Record to bytes. Unknown field names, wrong value types and out-of-range numbers are errors;
    // null values are left out like absent ones.
    EncodeResult encode(std::string_view fullName, const Value& record) const;
    // Bytes to record. A body that does not parse (truncated, wrong type) is an error.
    DecodeResult decode(std::string_view fullName, std::string_view body) const;

    // For callers that want the message itself.
    std::unique_ptr<google::protobuf::Message> newMessage(std::string_view fullName) const;
    static Value toValue(const google::protobuf::Message& message);
    static CodecStatus fromValue(const Value& record, google::protobuf::Message& message);

private:
    std::unique_ptr<google::protobuf::DescriptorPool> _pool;
    std::unique_ptr<google::protobuf::DynamicMessageFactory> _factory;
};

}  // namespace eng
