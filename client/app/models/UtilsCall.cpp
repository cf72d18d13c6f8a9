/*
 * Turns shell operations into bridge calls and sends the shell's answers back into the client as
 * events. A public method builds its arguments twice, in positional and in named form, and a
 * shared helper picks the form for the running platform. Operations that need a newer shell
 * compare its version first and stop there when it is too old, some silently and some with a
 * toast. The version and the toast function are process-wide state that the setters replace.
 * initUtilsCall installs the answer handler, so it has to run before any operation whose answer
 * matters.
 */
#include "client/app/models/UtilsCall.h"

#include <variant>
#include <vector>

#include "client/app/manager/UiManager.h"
#include "client/config.h"
#include "client/rcs/Utils.h"
#include "client/rcs/ValueReader.h"
#include "engine/core/Log.h"
#include "engine/platform/NativeBridge.h"
#include "engine/platform/Platform.h"

namespace {

constexpr const char* S = "Ljava/lang/String;";

// A local static, so the configured version is read at the first use. The reference lets the
// getter, the setter and the gate share one value.
std::optional<int>& versionSlot() {
    static std::optional<int> v = config::GAME_INSTALL_VISION;
    return v;
}

// Starts as an empty function, which toast() reads as "use the window manager".
UtilsCall::Toast& toastSlot() {
    static UtilsCall::Toast t;
    return t;
}

// Builds a JNI method signature by joining the type descriptors without separators: sig({S, "I"})
// gives "(Ljava/lang/String;I)V". Count and order must match the argument list passed beside it,
// because Java methods are looked up by signature as well as by name.
std::string sig(std::initializer_list<const char*> args, const char* result = "V") {
    std::string s = "(";
    for (auto* a : args) s += a;
    return s + ")" + result;
}

void android(std::string method, std::vector<eng::NativeArg> args, std::string signature) {
    eng::NativeBridge::instance().call(eng::AndroidCall{std::string(UtilsCall::ANDROID_CLASS), std::move(method),
                                                        std::move(args), std::move(signature)});
}

void apple(std::string method, eng::Value args = eng::Value::object()) {
    eng::NativeBridge::instance().call(
        eng::AppleCall{std::string(UtilsCall::APPLE_CLASS), std::move(method), std::move(args)});
}

// The same call in both shapes; the desktop build calls nothing.
void both(const std::string& method, std::vector<eng::NativeArg> args, const std::string& signature, eng::Value named) {
    // Callers have built both argument forms by now and the unused one is dropped. A new argument
    // therefore has to go into the Android list, the signature and the named record together.
    if (eng::Platform::isAndroid()) android(method, std::move(args), signature);
    else if (eng::Platform::isApple()) apple(method, std::move(named));
}

void noArgs(const std::string& method) { both(method, {}, "()V", eng::Value::object()); }

void toast(const std::string& text) {
    if (auto& t = toastSlot()) t(text);
    else UiManager::Instance().showMsgTips(text);
}

}  // namespace

UtilsCall& UtilsCall::Instance() {
    static UtilsCall instance;
    return instance;
}

std::optional<int> UtilsCall::installVersion() { return versionSlot(); }
void UtilsCall::setInstallVersion(std::optional<int> version) { versionSlot() = version; }
void UtilsCall::setToast(Toast t) { toastSlot() = std::move(t); }

// Compared before anything else, the platform test included; an absent version is too old.
bool UtilsCall::gateOpen(int minVersion) {
    auto v = versionSlot();
    // The bound is inclusive: with a gate of 3060, version 3060 passes and 3050 does not.
    return v && *v >= minVersion;
}

void UtilsCall::onAnswer(const eng::Value& record) {
    const std::string cmd = values::asText(values::field(record, "cmd"), "");
    if (cmd.empty()) return;
    // Only the command: answers carry login codes and receipts.
    eng::log::info("native answer " + cmd);
    Utils::utils::sendCustomEvt(Command(cmd), eng::Value(record));
}

void UtilsCall::initUtilsCall() {
    auto& bridge = eng::NativeBridge::instance();
    // Set before the shell is told about the callback, so that an answer sent at once already
    // finds its handler.
    bridge.setAnswerHandler([](const eng::Value& record) { UtilsCall::onAnswer(record); });
    // The shell keeps the callback by its handle; ours is the bridge's one answer handler.
    constexpr int callbackHandle = 1;
    both("initUtilsCall", {callbackHandle}, "(I)V", {{"callback", callbackHandle}});
}

void UtilsCall::wchatLogin() {
    both("wchatLogin", {std::string("pqzt"), std::string("snsapi_userinfo")}, sig({S, S}),
         {{"gameName", "pqzt"}, {"scope", "snsapi_userinfo"}});
}

void UtilsCall::wchatPay(const std::string& appId, const std::string& nonceStr, const std::string& sign,
                         const std::string& timeStamp, const std::string& prepayId, const std::string& mchId) {
    // All six arguments are strings, so neither the compiler nor the signature notices two of them
    // swapped; Android depends on the order alone. Some Apple keys differ from the parameter
    // names, such as "prepay" for prepayId.
    both("wchatPay", {appId, nonceStr, sign, timeStamp, prepayId, mchId}, sig({S, S, S, S, S, S}),
         {{"appId", appId},
          {"nonce_str", nonceStr},
          {"sign", sign},
          {"timeStamp", timeStamp},
          {"prepay", prepayId},
          {"mch_id", mchId}});
}

void UtilsCall::shearLink(const std::string& path, const std::string& title, const std::string& description,
                          int scene) {
    both("shearLink", {path, title, description, scene}, sig({S, S, S, "I"}),
         {{"path", path}, {"title", title}, {"description", description}, {"scene", scene}});
}

void UtilsCall::shareScene(const std::string& path, const std::string& title, const std::string& description,
                           int scene) {
    both("shareScene", {path, title, description, scene}, sig({S, S, S, "I"}),
         {{"path", path}, {"title", title}, {"description", description}, {"scene", scene}});
}

void UtilsCall::openWchat() {
    // Android starts an app by package and activity, Apple by URL scheme, hence the empty second
    // argument there. Both go through openApp and so through its version gate.
    if (eng::Platform::isAndroid()) openApp("com.tencent.mm", "com.tencent.mm.ui.LauncherUI");
    else if (eng::Platform::isApple()) openApp("weixin://", "");
}

// On Android `a` is the package and `b` the activity. On Apple `a` travels as "openUrl" and `b` is
// not sent. Below the required version the call ends without telling the player.
void UtilsCall::openApp(const std::string& a, const std::string& b) {
    if (!gateOpen(3040)) return;
    both("openApp", {a, b}, sig({S, S}), {{"openUrl", a}});
}

void UtilsCall::systemCopy(const std::string& text) { both("systemCopy", {text}, sig({S}), {{"str", text}}); }

// "Z" is the JNI descriptor of boolean, so the argument has to stay a bool and not become an int.
void UtilsCall::getSystemCopy(bool isClear) { both("getSystemCopy", {isClear}, "(Z)V", {{"isClear", isClear}}); }

void UtilsCall::location() { noArgs("location"); }

void UtilsCall::checkLoacationOpen() {
    // A closed gate makes no call, so a caller waiting for an answer event gets none from this
    // request.
    if (!gateOpen(3060)) return;
    noArgs("checkLocationOpen");
}

void UtilsCall::pay_iap(const std::string& identifier, const std::string& orderId) {
    // Android has no Apple purchase.
    if (eng::Platform::isApple()) apple("pay_iap", {{"identifier", identifier}, {"orderId", orderId}});
}

void UtilsCall::getUUID() { noArgs("getUUID"); }

void UtilsCall::xchatLogin() {
    // The player asked for this, so a closed gate shows the toast instead of ending silently. The
    // desktop build can show it too, since the gate comes before the platform test.
    if (!gateOpen(3060)) return toast(std::string(NEED_NEW_SHELL));
    noArgs("xchatLogin");
}

void UtilsCall::xchatShearLink(const std::string& path, const std::string& title, const std::string& description,
                               const std::string& roomId, const std::string& roomToken) {
    if (!gateOpen(3060)) return toast(std::string(NEED_NEW_SHELL));
    both(
        "xchatShearLink", {path, title, description, roomId, roomToken}, sig({S, S, S, S, S}),
        {{"path", path}, {"title", title}, {"description", description}, {"roomId", roomId}, {"roomToken", roomToken}});
}

void UtilsCall::xchatShareScene(const std::string& path) {
    if (!gateOpen(3060)) return toast(std::string(NEED_NEW_SHELL));
    both("xchatShareScene", {path}, sig({S}), {{"path", path}});
}

void UtilsCall::getGetuiClientId(const std::string& observerCmd) {
    if (!gateOpen(3050)) return;
    // The Android shell is not asked: the id reaches it unasked as GETUI_CLIENT_ID_CHANGED.
    if (eng::Platform::isApple()) apple("getGetuiClientId", {{"observerCmd", observerCmd}});
}

void UtilsCall::getNetStatus() { noArgs("getNetStatus"); }
void UtilsCall::getBatteryValue() { noArgs("getBatteryValue"); }
void UtilsCall::getContacts() { noArgs("getContacts"); }
