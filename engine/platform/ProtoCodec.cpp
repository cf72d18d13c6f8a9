/*
 * Turns records into protobuf bytes and back for message types learned at run time from descriptor
 * sets. registerDescriptorSet() fills the pool, and the factory makes empty messages from the
 * pool's types, so a type must be registered before encode() or decode() names it. encode() fills
 * a message through fromValue() and serializes it; decode() parses one and reads it through
 * toValue(). Both walks recurse: a nested message goes through setScalar() or scalarToValue() back
 * into the same walk. Failures come back as text in the result, and the first one ends the work.
 */
#include "engine/platform/ProtoCodec.h"

#include "engine/core/Utf8.h"

#include <google/protobuf/descriptor.h>
#include <google/protobuf/descriptor.pb.h>
#include <google/protobuf/dynamic_message.h>
#include <google/protobuf/message.h>

#include <cmath>
#include <limits>
#include <optional>

#include "engine/math/Numeric.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Json.h"

namespace eng {

namespace pb = google::protobuf;

namespace {

// The pool may report several errors for one file; they are joined with "; " into one text that
// registerDescriptorSet() returns.
class CollectErrors final : public pb::DescriptorPool::ErrorCollector {
public:
    void AddError(const std::string& filename, const std::string& element, const pb::Message*, ErrorLocation,
                  const std::string& message) override {
        if (!text.empty()) text += "; ";
        text += filename + ": " + element + ": " + message;
    }
    std::string text;
};

// Reads one value by reflection: an index >= 0 picks an element of a repeated field, and -1 reads
// a singular one. The two need different getters, and protobuf aborts when the wrong kind is
// called on a field.
Value scalarToValue(const pb::Message& m, const pb::Reflection& r, const pb::FieldDescriptor& f, int index) {
    using FD = pb::FieldDescriptor;
    bool rep = index >= 0;
    switch (f.cpp_type()) {
        case FD::CPPTYPE_INT32: return rep ? r.GetRepeatedInt32(m, &f, index) : r.GetInt32(m, &f);
        case FD::CPPTYPE_INT64: return rep ? r.GetRepeatedInt64(m, &f, index) : r.GetInt64(m, &f);
        case FD::CPPTYPE_UINT32: return rep ? r.GetRepeatedUInt32(m, &f, index) : r.GetUInt32(m, &f);
        case FD::CPPTYPE_UINT64: return rep ? r.GetRepeatedUInt64(m, &f, index) : r.GetUInt64(m, &f);
        case FD::CPPTYPE_DOUBLE: return rep ? r.GetRepeatedDouble(m, &f, index) : r.GetDouble(m, &f);
        case FD::CPPTYPE_FLOAT: return static_cast<double>(rep ? r.GetRepeatedFloat(m, &f, index) : r.GetFloat(m, &f));
        case FD::CPPTYPE_BOOL: return rep ? r.GetRepeatedBool(m, &f, index) : r.GetBool(m, &f);
        case FD::CPPTYPE_ENUM: return rep ? r.GetRepeatedEnumValue(m, &f, index) : r.GetEnumValue(m, &f);
        case FD::CPPTYPE_STRING: {
            std::string s = rep ? r.GetRepeatedString(m, &f, index) : r.GetString(m, &f);
            // proto2 lets a text field carry any bytes; a record's texts are always text, so a
            // peer's bad bytes become U+FFFD instead of failing whoever writes the record out.
            // Bytes fields stay raw.
            if (f.type() == FD::TYPE_STRING && !utf8::isValid(s)) return utf8::repaired(s);
            return s;
        }
        case FD::CPPTYPE_MESSAGE:
            return ProtoCodec::toValue(rep ? r.GetRepeatedMessage(m, &f, index) : r.GetMessage(m, &f));
    }
    return nullptr;
}

// Record keys are text, so a key of another type is written in its JSON form: 7 gives "7" and true
// gives "true". fromValue() reads these back by parsing them.
std::string mapKeyText(const Value& key) {
    if (key.is_string()) return key.get<std::string>();
    if (key.is_boolean()) return key.get<bool>() ? "true" : "false";
    return json::dump(key);
}

// Accepts a number only if T can hold it exactly, and leaves out untouched otherwise. For T =
// std::int32_t, 3000000000 is refused and 5.0 becomes 5, while 5.5 is refused.
template <typename T>
bool integerIn(const Value& v, T& out) {
    if (v.is_number_integer()) {
        // Unsigned values are read apart, because those above INT64_MAX would turn negative as
        // std::int64_t.
        if (v.is_number_unsigned()) {
            auto u = v.get<std::uint64_t>();
            if (u > static_cast<std::uint64_t>(std::numeric_limits<T>::max())) return false;
            out = static_cast<T>(u);
            return true;
        }
        auto s = v.get<std::int64_t>();
        if constexpr (std::is_unsigned_v<T>) {
            // The sign is tested first: cast to unsigned, -1 would be 18446744073709551615, which
            // passes the limit of a 64-bit T.
            if (s < 0 || static_cast<std::uint64_t>(s) > std::numeric_limits<T>::max()) return false;
        } else {
            if (s < std::numeric_limits<T>::min() || s > std::numeric_limits<T>::max()) return false;
        }
        out = static_cast<T>(s);
        return true;
    }
    if (v.is_number_float()) {  // a whole number that travelled as a decimal
        double d = v.get<double>();
        // The range check must come before the cast, as casting a double outside T's range is
        // undefined; NaN and infinity drop out first.
        if (!std::isfinite(d) || std::trunc(d) != d || !fitsInteger<T>(d)) return false;
        out = static_cast<T>(d);
        return true;
    }
    return false;
}

// Nothing when set; "" when the value does not fit the field; else the nested error.
std::optional<std::string> setScalar(pb::Message& m, const pb::Reflection& r, const pb::FieldDescriptor& f,
                                     const Value& v) {
    using FD = pb::FieldDescriptor;
    // A repeated field gets the value appended and a singular one is overwritten, so a list is
    // built by calling this once per item, in order.
    bool rep = f.is_repeated();
    switch (f.cpp_type()) {
        case FD::CPPTYPE_INT32: {
            std::int32_t x;
            if (!integerIn(v, x)) return std::string();
            rep ? r.AddInt32(&m, &f, x) : r.SetInt32(&m, &f, x);
            return std::nullopt;
        }
        case FD::CPPTYPE_INT64: {
            std::int64_t x;
            if (!integerIn(v, x)) return std::string();
            rep ? r.AddInt64(&m, &f, x) : r.SetInt64(&m, &f, x);
            return std::nullopt;
        }
        case FD::CPPTYPE_UINT32: {
            std::uint32_t x;
            if (!integerIn(v, x)) return std::string();
            rep ? r.AddUInt32(&m, &f, x) : r.SetUInt32(&m, &f, x);
            return std::nullopt;
        }
        case FD::CPPTYPE_UINT64: {
            std::uint64_t x;
            if (!integerIn(v, x)) return std::string();
            rep ? r.AddUInt64(&m, &f, x) : r.SetUInt64(&m, &f, x);
            return std::nullopt;
        }
        case FD::CPPTYPE_DOUBLE:
        case FD::CPPTYPE_FLOAT: {
            if (!v.is_number()) return std::string();
            double d = v.get<double>();
            if (f.cpp_type() == FD::CPPTYPE_DOUBLE) {
                rep ? r.AddDouble(&m, &f, d) : r.SetDouble(&m, &f, d);
            } else {
                rep ? r.AddFloat(&m, &f, static_cast<float>(d)) : r.SetFloat(&m, &f, static_cast<float>(d));
            }
            return std::nullopt;
        }
        case FD::CPPTYPE_BOOL: {
            bool b;
            // The integers 0 and 1 also count as truth values; 2 or the text "true" do not.
            if (v.is_boolean()) {
                b = v.get<bool>();
            } else if (v.is_number_integer() && (v == 0 || v == 1)) {
                b = v == 1;
            } else {
                return std::string();
            }
            rep ? r.AddBool(&m, &f, b) : r.SetBool(&m, &f, b);
            return std::nullopt;
        }
        case FD::CPPTYPE_ENUM: {
            int number = 0;
            // A text is looked up as the enum value's name, and a number is taken as it is.
            // scalarToValue() gives numbers back, so a name does not survive a round trip.
            if (v.is_string()) {
                const auto* ev = f.enum_type()->FindValueByName(v.get<std::string>());
                if (!ev) return std::string();
                number = ev->number();
            } else if (!integerIn(v, number)) {
                return std::string();
            }
            rep ? r.AddEnumValue(&m, &f, number) : r.SetEnumValue(&m, &f, number);
            return std::nullopt;
        }
        case FD::CPPTYPE_STRING: {
            if (!v.is_string()) return std::string();
            rep ? r.AddString(&m, &f, v.get<std::string>()) : r.SetString(&m, &f, v.get<std::string>());
            return std::nullopt;
        }
        case FD::CPPTYPE_MESSAGE: {
            // The child is created inside m, which owns it, and is filled in place. When filling
            // fails, the half-filled child stays in m, so the caller must give up the whole
            // message, as encode() does.
            pb::Message* child = rep ? r.AddMessage(&m, &f) : r.MutableMessage(&m, &f);
            auto status = ProtoCodec::fromValue(v, *child);
            if (status.ok) return std::nullopt;
            return status.error;
        }
    }
    return std::string();
}

// An empty nested text means the value itself did not fit, so the error is worded here; a nested
// error already describes the inner problem and passes unchanged.
std::string fieldError(const pb::FieldDescriptor& f, const Value& v, const std::string& nested) {
    return nested.empty() ? "field " + f.full_name() + " cannot take " + json::dump(v) : nested;
}

}  // namespace

ProtoCodec::ProtoCodec()
    : _pool(std::make_unique<pb::DescriptorPool>()),
      _factory(std::make_unique<pb::DynamicMessageFactory>(_pool.get())) {}

ProtoCodec::~ProtoCodec() = default;

ProtoCodec& ProtoCodec::instance() {
    static ProtoCodec codec;
    return codec;
}

CodecStatus ProtoCodec::registerDescriptorSet(std::string_view bytes) {
    pb::FileDescriptorSet set;
    if (!set.ParseFromArray(bytes.data(), static_cast<int>(bytes.size()))) { return {false, "not a descriptor set"}; }
    // Files may come in any order: build those whose imports are known, until none is left.
    std::vector<const pb::FileDescriptorProto*> waiting;
    for (const auto& f : set.file()) waiting.push_back(&f);
    // Each pass builds what it can. If a.proto imports b.proto and is listed first, pass one keeps
    // a.proto and builds b.proto, and pass two builds a.proto.
    while (!waiting.empty()) {
        std::vector<const pb::FileDescriptorProto*> next;
        std::string lastError;
        for (const auto* file : waiting) {
            bool ready = true;
            for (const auto& dep : file->dependency()) {
                if (!_pool->FindFileByName(dep)) ready = false;
            }
            if (!ready) {
                next.push_back(file);
                continue;
            }
            CollectErrors errors;
            if (!_pool->BuildFileCollectingErrors(*file, &errors)) {
                return {false, errors.text.empty() ? "cannot build " + file->name() : errors.text};
            }
        }
        // A pass that built nothing cannot be followed by a better one: an import is absent, or
        // the imports form a circle. Without this test the loop would never end.
        if (next.size() == waiting.size()) { return {false, "missing imports of " + next.front()->name()}; }
        waiting = std::move(next);
    }
    return {true, {}};
}

CodecStatus ProtoCodec::registerDescriptorFile(const std::string& path) {
    auto bytes = FileUtils::readFile(path);
    if (!bytes) return {false, "cannot read " + path};
    auto status = registerDescriptorSet(*bytes);
    if (!status.ok) status.error = path + ": " + status.error;
    return status;
}

bool ProtoCodec::hasMessage(std::string_view fullName) const {
    return _pool->FindMessageTypeByName(std::string(fullName)) != nullptr;
}

std::unique_ptr<pb::Message> ProtoCodec::newMessage(std::string_view fullName) const {
    const auto* type = _pool->FindMessageTypeByName(std::string(fullName));
    if (!type) return nullptr;
    const pb::Message* prototype = _factory->GetPrototype(type);
    // The prototype belongs to the factory. New() makes a separate message that the caller owns,
    // but its type data stays with the factory and the pool, so it must not outlive the codec.
    return prototype ? std::unique_ptr<pb::Message>(prototype->New()) : nullptr;
}

EncodeResult ProtoCodec::encode(std::string_view fullName, const Value& record) const {
    auto message = newMessage(fullName);
    if (!message) return {false, {}, "unknown message " + std::string(fullName)};
    auto status = fromValue(record, *message);
    if (!status.ok) return {false, {}, status.error};
    // Required proto2 fields are checked before serializing, so the error can list the ones that
    // are missing.
    if (!message->IsInitialized()) {
        return {false, {}, std::string(fullName) + " lacks " + message->InitializationErrorString()};
    }
    std::string bytes;
    if (!message->SerializeToString(&bytes)) return {false, {}, "cannot encode " + std::string(fullName)};
    return {true, std::move(bytes), {}};
}

DecodeResult ProtoCodec::decode(std::string_view fullName, std::string_view body) const {
    auto message = newMessage(fullName);
    if (!message) return {false, nullptr, "unknown message " + std::string(fullName)};
    // Parsing also fails when a required field is absent, not just on broken bytes.
    if (!message->ParseFromArray(body.data(), static_cast<int>(body.size()))) {
        return {false, nullptr, "body does not decode as " + std::string(fullName)};
    }
    return {true, toValue(*message), {}};
}

Value ProtoCodec::toValue(const pb::Message& message) {
    Value out = Value::object();
    const pb::Reflection* r = message.GetReflection();
    std::vector<const pb::FieldDescriptor*> fields;
    // A proto3 scalar without presence counts as unset at its default, so a zero is absent from
    // the record.
    r->ListFields(message, &fields);  // only set fields (and non-empty lists)
    for (const auto* f : fields) {
        if (f->is_map()) {
            Value map = Value::object();
            const auto* keyField = f->message_type()->map_key();
            const auto* valueField = f->message_type()->map_value();
            // To reflection a map is a repeated field of entry messages, each with a singular key
            // and value field, hence the reads with -1.
            for (int i = 0; i < r->FieldSize(message, f); ++i) {
                const pb::Message& entry = r->GetRepeatedMessage(message, f, i);
                const pb::Reflection* er = entry.GetReflection();
                map[mapKeyText(scalarToValue(entry, *er, *keyField, -1))] = scalarToValue(entry, *er, *valueField, -1);
            }
            out[f->name()] = std::move(map);
        } else if (f->is_repeated()) {
            Value list = Value::array();
            for (int i = 0; i < r->FieldSize(message, f); ++i) list.push_back(scalarToValue(message, *r, *f, i));
            out[f->name()] = std::move(list);
        } else {
            out[f->name()] = scalarToValue(message, *r, *f, -1);
        }
    }
    return out;
}

CodecStatus ProtoCodec::fromValue(const Value& record, pb::Message& message) {
    const pb::Descriptor* type = message.GetDescriptor();
    if (!record.is_object()) return {false, type->full_name() + " needs a record, got " + json::dump(record)};
    const pb::Reflection* r = message.GetReflection();
    for (auto it = record.begin(); it != record.end(); ++it) {
        const Value& v = it.value();
        // A null counts as not given, even under a name the type does not have, because this test
        // comes before the field lookup.
        if (v.is_null()) continue;
        const pb::FieldDescriptor* f = type->FindFieldByName(it.key());
        if (!f) return {false, type->full_name() + " has no field " + it.key()};
        if (f->is_map()) {
            if (!v.is_object()) return {false, "field " + f->full_name() + " needs a record"};
            const auto* keyField = f->message_type()->map_key();
            for (auto e = v.begin(); e != v.end(); ++e) {
                pb::Message* entry = r->AddMessage(&message, f);
                Value key = e.key();
                if (keyField->cpp_type() != pb::FieldDescriptor::CPPTYPE_STRING) {
                    // For a number or truth key, the text "7" is parsed back to 7 and "true" to
                    // true, so that setScalar() gets a value of the right kind.
                    key = Value::parse(e.key(), nullptr, false);
                    if (key.is_discarded()) return {false, "bad key " + e.key() + " of " + f->full_name()};
                }
                // The entry is filled like an ordinary message with the fields key and value. A
                // null value is skipped by the recursion, which leaves the entry's value at its
                // default.
                Value pair = {{"key", key}, {"value", e.value()}};
                auto status = fromValue(pair, *entry);
                if (!status.ok) return status;
            }
        } else if (f->is_repeated()) {
            if (!v.is_array()) return {false, "field " + f->full_name() + " needs a list"};
            for (const auto& item : v) {
                if (auto error = setScalar(message, *r, *f, item)) return {false, fieldError(*f, item, *error)};
            }
        } else if (auto error = setScalar(message, *r, *f, v)) {
            return {false, fieldError(*f, v, *error)};
        }
    }
    return {true, {}};
}

}  // namespace eng
