#pragma once
// Base of windows, list items and the hall scenes: keeps the window parameter, receives the
// "CUSTOM" channel while on screen, binds buttons, sends HTTP requests whose answers are
// dropped once the view has left the screen, and frees what it loaded when it leaves.
//
// The name-based hooks ("<name>_btn_callback", "<cmd>_evt_listener", "<name>_event_listener")
// are explicit: each class registers them under those names in its constructor or initUi.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "client/base/HttpSend.h"
#include "client/packages/mvc/ResEntry.h"
#include "client/packages/mvc/ViewBase.h"
#include "client/rcs/CustomEvt.h"
#include "engine/platform/Value.h"

// The table that seeChildByAll fills: children under "_" + name, and the hooks it binds.
struct ChildTable {
    std::map<std::string, eng::Node*> children;
    std::map<std::string, std::function<void(eng::Node* sender)>> btnCallbacks;              // "<name>_btn_callback"
    std::map<std::string, std::function<void(eng::Node* sender, int type)>> eventListeners;  // "<name>_event_listener"
};

class UIBase : public ViewBase {
public:
    using EvtListener = std::function<void(const EventData& data)>;
    using BtnCallback = std::function<void(eng::Node* sender, const eng::Value& extra)>;

    UIBase() = default;

    // Hooks ---------------------------------------------------------------------------------
    virtual void initUi(const eng::Value& info) {}
    virtual void onCoustomEvt(const Command& cmd, const EventData& data) {}

    // Events --------------------------------------------------------------------------------
    // Subscribes the view to "CUSTOM": while it is on the running scene, every event reaches
    // "<lower-cased command>_evt_listener" (text commands, when registered), then onCoustomEvt.
    void addCustomEvent();
    // Second path: the engine event named by the lower-cased name. Without a listener the one
    // registered as "<lower-cased name>_evt_listener" is used; none gives an error text (that name).
    std::string addEvtListener(const std::string& name, EvtListener listener = {});
    std::vector<std::string> addEvtListeners(const std::vector<std::string>& names);

    // Buttons -------------------------------------------------------------------------------
    eng::Node* addBtnEvt(eng::Node* button, std::function<void(const eng::Value& param)> callback,
                         const eng::Value& param = {}, const std::string& soundKey = {}, bool pressScale = false);
    // Binds the button to the hook "<button name>_btn_callback" when the view registered one.
    bool addBtnEvtEx(eng::Node* button, const eng::Value& extra = {});

    // HTTP ----------------------------------------------------------------------------------
    void sendGetHttp(const std::string& url, HttpOkFn ok = {}, HttpFailFn fail = {});
    void sendPostHttp(const std::string& url, HttpOkFn ok, HttpFailFn fail, const std::string& body);
    // The request function windows hand to pre-fetches: calls caller->sendGetHttp.
    static SendFn getSendFn();

    // Screen --------------------------------------------------------------------------------
    // Adds the view to parent (at position when given); without a parent logs and adds nothing.
    void show(eng::Node* parent, std::optional<eng::Vec2> position = std::nullopt);
    virtual void close();

    // Resources -----------------------------------------------------------------------------
    void releaseRes(const ResList& list);
    void releaseAutoRes();

    ChildTable& seeChildByAll(eng::Node* node, ChildTable& table, bool recursive = false);

    // Skeletal animation by key of _armatureInfo.
    std::shared_ptr<eng::Node> playAnimation(const std::shared_ptr<eng::Node>& node, const std::string& key,
                                             const std::string& animation, float blend = 0, bool loop = false,
                                             std::optional<float> speed = std::nullopt);
    std::shared_ptr<eng::Node> createAnimation(const std::shared_ptr<eng::Node>& node, const std::string& key);

    void onEnter() override;
    void onExit() override;

    // Fields --------------------------------------------------------------------------------
    eng::Node* resNode = nullptr;
    eng::Value _info;
    ResList _releaseTable;
    bool _isExit = false;
    std::map<std::string, ResList> _armatureInfo;

    bool hasHook(const std::string& methodName) const;

protected:
    void onCreate(const eng::Value& info) override;
    // Runs between the base fields and initUi (the layer bases set their own fields here).
    virtual void prepareFields() {}

    void registerEvtListener(const std::string& methodName, EvtListener fn);
    void registerBtnCallback(const std::string& methodName, BtnCallback fn);

private:
    std::map<std::string, EvtListener> _evtListeners;
    std::map<std::string, BtnCallback> _btnCallbacks;
};
