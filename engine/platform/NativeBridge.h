#pragma once
// The way to the app's native shell. A call takes one of two shapes: Android (class path,
// method, ordered arguments, type signature) or Apple (class, method, named arguments). The
// shell answers through one handler with a record that carries "cmd"; Android hands over a
// JSON text, Apple the record itself. Answers without "cmd" or not JSON are dropped.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/platform/Value.h"

namespace eng {

// A text, a whole number or a truth value ("Ljava/lang/String;", "I", "Z").
using NativeArg = std::variant<std::string, int, bool>;

struct AndroidCall {
    std::string classPath;  // "cn/com/vrmq/utils/UtilsCall"
    std::string method;
    std::vector<NativeArg> args;
    std::string signature;  // "(Ljava/lang/String;I)V"
};

struct AppleCall {
    std::string className;  // "UtilsCall"
    std::string method;
    Value args = Value::object();  // named arguments
};

using NativeCall = std::variant<AndroidCall, AppleCall>;
using NativeAnswerHandler = std::function<void(const Value& record)>;

class NativeBridge {
public:
    virtual ~NativeBridge() = default;

    // The process-wide bridge (a DesktopNativeBridge unless replaced).
    static NativeBridge& instance();
    static void setShared(std::shared_ptr<NativeBridge> bridge);

    virtual void call(const NativeCall& call) = 0;

    // The one answer handler; answers before it is set are dropped.
    void setAnswerHandler(NativeAnswerHandler handler) { _handler = std::move(handler); }
    bool hasAnswerHandler() const { return static_cast<bool>(_handler); }

    // Where the shell's answers come in (on the main loop). True when delivered.
    bool deliverJsonAnswer(std::string_view jsonText);
    bool deliverRecordAnswer(const Value& record);

private:
    NativeAnswerHandler _handler;
};

}  // namespace eng
