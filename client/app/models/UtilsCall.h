#pragma once
// The client's one way to the app's native shell. Each operation calls one static method of
// the shell's bridge class: by class path, method and type signature on Android, by class,
// method and named arguments on iPhone, iPad and Mac, and not at all on the desktop build.
// The shell's answers come back as "CUSTOM" events named by their `cmd`.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/platform/Value.h"

class UtilsCall {
public:
    static constexpr std::string_view ANDROID_CLASS = "cn/com/vrmq/utils/UtilsCall";
    static constexpr std::string_view APPLE_CLASS = "UtilsCall";
    static constexpr std::string_view NEED_NEW_SHELL = "请使用最新安装包再尝试此功能。";

    static UtilsCall& Instance();

    void initUtilsCall();
    void wchatLogin();
    void wchatPay(const std::string& appId, const std::string& nonceStr, const std::string& sign,
                  const std::string& timeStamp, const std::string& prepayId, const std::string& mchId);
    void shearLink(const std::string& path, const std::string& title, const std::string& description, int scene);
    void shareScene(const std::string& path, const std::string& title, const std::string& description, int scene);
    void openWchat();
    void openApp(const std::string& a, const std::string& b);
    void systemCopy(const std::string& text);
    void getSystemCopy(bool isClear);
    void location();
    void checkLoacationOpen();
    void pay_iap(const std::string& identifier, const std::string& orderId);
    void getUUID();
    void xchatLogin();
    void xchatShearLink(const std::string& path, const std::string& title, const std::string& description,
                        const std::string& roomId, const std::string& roomToken);
    void xchatShareScene(const std::string& path);
    void getGetuiClientId(const std::string& observerCmd);
    void getNetStatus();
    void getBatteryValue();
    void getContacts();

    // One answer of the shell (already a record): dropped without a text `cmd`, else sent
    // as the "CUSTOM" event of that name with the whole record as its data.
    static void onAnswer(const eng::Value& record);

    // The installed shell's version the gates compare with; tests try older shells.
    static std::optional<int> installVersion();
    static void setInstallVersion(std::optional<int> version);
    // Where the "use the newest package" toast goes (the window manager's toast unless set).
    using Toast = std::function<void(const std::string&)>;
    static void setToast(Toast toast);

private:
    UtilsCall() = default;
    static bool gateOpen(int minVersion);
};
