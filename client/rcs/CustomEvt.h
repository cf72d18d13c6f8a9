#pragma once
// The payload of the one "CUSTOM" engine event that carries every application event,
// socket event, unclaimed server message and native answer.
#include <any>
#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "engine/platform/Value.h"

// What happened: the name of an application event, or the numeric id of a server message.
class Command {
public:
    Command() = default;
    Command(std::string name) : _v(std::move(name)) {}
    Command(const char* name) : _v(std::string(name)) {}
    Command(std::string_view name) : _v(std::string(name)) {}
    template <std::integral T>
    Command(T id) : _v(static_cast<std::uint32_t>(id)) {}

    bool isText() const { return std::holds_alternative<std::string>(_v); }
    bool isId() const { return std::holds_alternative<std::uint32_t>(_v); }
    // The name; empty for an id.
    const std::string& text() const {
        static const std::string empty;
        return isText() ? std::get<std::string>(_v) : empty;
    }
    // The id; 0 for a name.
    std::uint32_t id() const { return isId() ? std::get<std::uint32_t>(_v) : 0; }
    // For log lines.
    std::string toString() const { return isText() ? text() : std::to_string(id()); }

    bool operator==(const Command& o) const = default;
    bool operator==(std::string_view name) const { return isText() && text() == name; }
    bool operator==(const char* name) const { return isText() && text() == name; }
    template <std::integral T>
    bool operator==(T id) const {
        return isId() && static_cast<std::uint32_t>(id) == std::get<std::uint32_t>(_v);
    }

private:
    std::variant<std::string, std::uint32_t> _v;
};

// Raw bytes of a server message body (binary-safe).
struct RawBytes {
    std::string data;
};

// The data of an event: nothing, a JSON-like value, a message body, or an opaque value
// (a callback, a decoded record) that only its receivers know how to read.
class EventData {
public:
    EventData() = default;
    EventData(eng::Value v) : _v(std::move(v)) {}
    EventData(RawBytes b) : _v(std::move(b)) {}
    EventData(std::any a) : _v(std::move(a)) {}
    template <typename T>
    requires(!std::same_as<std::decay_t<T>, EventData> && !std::same_as<std::decay_t<T>, RawBytes> &&
             !std::same_as<std::decay_t<T>, std::any> && std::constructible_from<eng::Value, T>) EventData(T&& v)
        : _v(eng::Value(std::forward<T>(v))) {}

    bool isNone() const { return std::holds_alternative<std::monostate>(_v); }
    bool isValue() const { return std::holds_alternative<eng::Value>(_v); }
    bool isBytes() const { return std::holds_alternative<RawBytes>(_v); }
    bool isOpaque() const { return std::holds_alternative<std::any>(_v); }

    // The value; a null value when the data is not one.
    const eng::Value& value() const {
        static const eng::Value null;
        return isValue() ? std::get<eng::Value>(_v) : null;
    }
    // The message body; empty when the data is not one.
    std::string_view bytes() const {
        return isBytes() ? std::string_view(std::get<RawBytes>(_v).data) : std::string_view();
    }
    // The opaque value, or null when the data is not one.
    const std::any* opaque() const { return isOpaque() ? &std::get<std::any>(_v) : nullptr; }
    template <typename T>
    const T* opaqueAs() const {
        auto* a = opaque();
        return a ? std::any_cast<T>(a) : nullptr;
    }

private:
    std::variant<std::monostate, eng::Value, RawBytes, std::any> _v;
};

// The "CUSTOM" event as it travels inside the engine's custom event.
struct CustomEvt {
    Command _cmd;
    EventData _usedata;
};
