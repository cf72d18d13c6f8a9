#pragma once
// The one manager through which anything is put over the running scene (windows, alerts,
// toasts, the wait spinner, the marquee, the notification banner), with the application
// object, the shared UI services, the application-wide event hub, the task queue, the
// multi-request HTTP service and the animation services.
//
// Files of UiManager:
// - UiManager.cpp: the object, its life cycle and hooks, the overlays, the game backgrounds.
// - UiManagerServices.cpp: the shared UI services (edit box, list and grid fillers, head
//   pictures, rich text, signed numbers, game background sprite).
// - UiManagerHub.cpp: the event hub (its table of commands and their handlers).
// - UiManagerTasks.cpp: the task queue's timer, the HTTP services, the animations.
// - UiManagerTaskQueue.{h,cpp}: the task queues themselves, without a scene.
// - UiManagerLogic.{h,cpp}: the decisions of the services and the hub, without a scene.
#include <any>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "client/app/manager/UiManagerLogic.h"
#include "client/app/manager/UiManagerTaskQueue.h"
#include "client/base/HttpSend.h"
#include "client/packages/mvc/ResEntry.h"
#include "client/rcs/CustomEvt.h"
#include "engine/math/Geometry.h"
#include "engine/platform/Value.h"

namespace eng {
class Node;
class Scene;
class Sprite;
class EventListener;
class ListView;
class ScrollView;
class TextField;
class EditBox;
}  // namespace eng

class AppBase;
class UIBase;

// A command of an alert button: an event name (sent with the user data), a function (called
// with it), or nothing (the button only closes).
using AlertCommand = std::variant<std::monostate, std::string, std::function<void(const eng::Value& userData)>>;

// What AlertLayer takes besides its parameter: the function commands cannot travel in a Value.
class AlertCommandTarget {
public:
    virtual ~AlertCommandTarget() = default;
    virtual void setAlertCommands(AlertCommand yes, AlertCommand no, AlertCommand close) = 0;
};

// What NotificationNode takes besides its parameter.
class NotificationCallbackTarget {
public:
    virtual ~NotificationCallbackTarget() = default;
    virtual void setNotificationCallbacks(std::function<void()> click, std::function<void()> death,
                                          std::function<void()> cover) = 0;
};

// What the phone-number window takes besides its parameter: `okFunc` (with the number and the
// password where its type hands them on, else empty texts) and `closeFunc`.
class PhoneCallbackTarget {
public:
    using OkFunc = std::function<void(const std::string& phone, const std::string& password)>;
    virtual ~PhoneCallbackTarget() = default;
    virtual void setPhoneCallbacks(OkFunc okFunc, std::function<void()> closeFunc) = 0;
};

// The play-again window of a game pack answers showAgreeList.
class GameAgainTarget {
public:
    virtual ~GameAgainTarget() = default;
    virtual void showAgreeList(const eng::Value& players) = 0;
};

// The marquee answers addScrollMsg.
class ScrollMsgTarget {
public:
    virtual ~ScrollMsgTarget() = default;
    virtual void addScrollMsg(const eng::Value& message) = 0;
};

// The hooks of the club and match packs that the hub calls; a pack sets them when it loads.
struct ClubPackHooks {
    // Calls back once the game's pack is installed.
    std::function<void(std::int64_t gameId, std::function<void()> ready)> isGameExit;
    std::function<eng::Value(const eng::Value& clubId)> getClubInfoById;
};
struct MatchPackHooks {
    std::function<eng::Value(const eng::Value& matchId)> getMatchById;  // record with `name`, or null
    std::function<void(const eng::Value& matchId)> jionMatch;
    std::function<void(const Command& cmd, const EventData& data)> recvMsg;
};

class UiManager {
public:
    static UiManager& Instance();

    // How animation children are made and played (the engine's armature node by default).
    using ArmatureFactory = std::function<std::shared_ptr<eng::Node>(const std::string& animation)>;
    using ArmaturePlay = std::function<void(eng::Node& armature, const std::string& motion, float blend, bool loop,
                                            std::optional<float> speed)>;
    // A window class's pre-fetch (its getWindowHttpData): openShop runs the shop's.
    using WindowDataFetch =
        std::function<void(UIBase* caller, const SendFn& send, std::function<void(const eng::Value& httpData)> done)>;

    // What other parts plug into the manager once they exist, and the seams tests set. Each is
    // empty (or the engine's default) until set; resetForTests puts all of them back.
    struct Hooks {
        std::optional<ClubPackHooks> clubPack;    // while the club pack is loaded
        std::optional<MatchPackHooks> matchPack;  // while the match pack is loaded
        // The hall connection's join by room number and its send of a message.
        std::function<void(const eng::Value& roomId)> joinGameRoomById;
        std::function<void(std::uint32_t id, const std::string& messageName, const eng::Value& record)> sendToHall;
        // The web-picture cache's showWebImage (node, url).
        std::function<void(const std::shared_ptr<eng::Node>&, const std::string&)> showWebImage;
        ArmatureFactory armatureFactory = engineArmatureFactory();
        ArmaturePlay armaturePlay = engineArmaturePlay();
        // Seconds since the epoch as the play-again rule and the hall windows read them (the
        // system clock when empty; wallClockNow).
        std::function<std::int64_t()> wallClockSeconds;
        // Pre-fetches by normalised module path (registerWindowDataFetch).
        std::map<std::string, WindowDataFetch> windowFetches;
    };
    Hooks hooks;

    struct SCENE_LAYER {
        static constexpr int BASE_LAYER = 1;
        static constexpr int WINDOW_UI = 100;
        static constexpr int ALERT_UI = 200;
        static constexpr int STRING_ALERT = 300;
        static constexpr int MUST_TOP = 1000;
    };
    using DIRECTION = uimanager::Direction;
    static constexpr std::string_view CHILD_ARMATURE_NAME = "PRIVATE_ARMATURE";

    // Life cycle and application ------------------------------------------------------------
    void initManager();
    // The application object lives for the whole run.
    void setApp(AppBase* app) { _app = app; }
    AppBase* getApp() const { return _app; }

    // Overlays -------------------------------------------------------------------------------
    // Creates the window by module path with (app, no name, info), shows it on the running
    // scene at ALERT_UI. A module that does not exist yet logs one line and gives nothing.
    std::shared_ptr<eng::Node> openWindow(std::string_view modulePath, const eng::Value& info = {});
    std::shared_ptr<eng::Node> showAlert(const std::string& msg, AlertCommand yes = {}, AlertCommand no = {},
                                         const eng::Value& userData = {}, int showType = 1, AlertCommand close = {});
    void showMsgTips(const std::string& text);
    void showPhoneMsgTips(const std::string& text);
    std::shared_ptr<eng::Node> showWaitNode(bool show, double seconds = 5);
    void showScrollMsg(float x, float y, const std::optional<eng::Value>& message = std::nullopt);
    std::shared_ptr<eng::Node> showNotification(const std::string& title, const std::string& text,
                                                std::function<void()> clickCallback = {}, double lifeTime = 15,
                                                std::function<void()> deathCallback = {},
                                                std::function<void()> coverCallback = {});
    void showDownGameLayer(bool flag, std::int64_t gameId = 0);
    void clearGameAgainLayer();

    // Shared UI services ---------------------------------------------------------------------
    struct EditBoxOptions {
        std::optional<int> inputFlag;
        std::optional<int> inputMode;
    };
    std::shared_ptr<eng::EditBox> ConvertTextField2EditBox(const std::shared_ptr<eng::TextField>& field,
                                                           const EditBoxOptions& options = {});
    std::vector<std::shared_ptr<eng::Node>> FillListData(const std::shared_ptr<eng::ListView>& list,
                                                         std::string_view itemPath, float width, float height,
                                                         const eng::Value& rows, std::optional<bool> append = {});
    // Item views by row position (index 0 = row 1); a skipped empty row leaves a null.
    std::vector<std::shared_ptr<eng::Node>> FillGridDataInScrollView(const std::shared_ptr<eng::ScrollView>& scroll,
                                                                     std::string_view itemPath, float cellWidth,
                                                                     float cellHeight, int perLine, DIRECTION direction,
                                                                     const eng::Value& rows);
    void ShowHeadImg(const std::shared_ptr<eng::Node>& node, const std::string& url);
    struct RichTextOptions {
        std::optional<bool> AdaptFlag;
    };
    bool ShowRichText(const std::shared_ptr<eng::Node>& node, const std::string& markup,
                      const RichTextOptions& options = {});
    void showAtlasNum(double number, const std::shared_ptr<eng::Node>& positiveLabel,
                      const std::shared_ptr<eng::Node>& negativeLabel, std::string_view prefix = "/");
    int getGameBg(std::int64_t gameId) const;
    void setGameBg(std::int64_t gameId, int index);
    void showGameBg(const std::shared_ptr<eng::Sprite>& sprite, std::int64_t gameId);
    void releaseGameBg(std::int64_t gameId, int index);
    void releaseGameBgThumbNail(std::int64_t gameId);

    // The hub -----------------------------------------------------------------------------
    void addCustomEvent();
    // One event as the hub serves it (its listener calls this).
    void onHubEvent(const Command& cmd, const EventData& data);
    void connectLost(const eng::Value& status);
    void exitGame();
    void onServerError(std::string_view body);
    void onKickConnet(std::string_view body);
    void enterMatchRoom(std::string_view body);
    void showServerAlert(std::string_view body);
    void joinOtherGame(std::string_view body);
    void gotoScene(const eng::Value& data);
    void systemCopyReturn(const eng::Value& data);
    void jionWMWRoom(std::int64_t gameId, const std::string& roomId);
    void onGetuiClientIdChanged(const eng::Value& data);
    void sendGetuiCliendIdToServer(const std::string& clientId);
    void onReceivedPayload(const eng::Value& data);
    void onWechatPay(const eng::Value& data);
    void _getuiRunAfterFocus(std::function<void()> action);
    void _getuiRunFocus();
    void _getuiOpenUrl(const eng::Value& payload);
    void _getuiOpenMatch(const eng::Value& payload);

    // Set when the update scene has run; the pass-on to the match pack needs it.
    bool MATCH = false;
    bool isMatchPackLoaded() const { return hooks.matchPack.has_value(); }

    // Task queue ------------------------------------------------------------------------------
    int queueRunner(const std::string& key, double duration, std::function<void(const eng::Value& arg)> func,
                    std::function<void(const QueueTask&)> completeFunc = {}, std::function<void()> deleteFunc = {},
                    std::function<void()> breakFunc = {}, std::optional<std::weak_ptr<void>> instance = {},
                    eng::Value arg = {});
    void queueCleaner(const std::string& key);
    void taskCleaner(int taskIdx);
    int& CUR_TASK_IDX() { return _queue.CUR_TASK_IDX; }
    static constexpr int MAX_TASK_IDX = UiManagerTaskQueue::MAX_TASK_IDX;
    bool isTaskTimerRunning() const { return _taskTimerRunning; }

    // HTTP services ---------------------------------------------------------------------------
    std::optional<std::string> genHttpUrl(const std::optional<std::string>& url,
                                          const std::vector<std::pair<std::string, eng::Value>>& pairs) const;
    void multipleGetHttp(const std::vector<std::string>& urls, UIBase* caller, const SendFn& send,
                         std::function<void(const eng::Value& results)> done);
    // Registered by a window's module when it loads, before any manager exists; kept for the run.
    static void registerClassDataFetch(std::string_view modulePath, WindowDataFetch fetch);
    // One set here (a test's) wins over the class's own until resetForTests.
    void registerWindowDataFetch(std::string_view modulePath, WindowDataFetch fetch);
    void openShop(const eng::Value& type, UIBase* caller, const SendFn& send);
    void joinRoomWithSafeCheck(const SendFn& send, UIBase* caller, const std::string& roomId,
                               std::function<void()> onAllowed);

    // Animations ----------------------------------------------------------------------------
    std::shared_ptr<eng::Node> playAnimation(const std::shared_ptr<eng::Node>& node, const std::string& animation,
                                             const std::string& motion, float blend = 0, bool loop = false,
                                             std::optional<float> speed = std::nullopt);
    std::shared_ptr<eng::Node> createAnimation(const std::shared_ptr<eng::Node>& node, const std::string& animation);
    std::shared_ptr<eng::Node> getAnimationNode(const std::shared_ptr<eng::Node>& node) const;
    void delAnimationNode(const std::shared_ptr<eng::Node>& node);
    std::string getArmatureName(std::string_view exportPath) const { return uimanager::getArmatureName(exportPath); }
    // The animation of the first export file an armature table lists under key, its data loaded
    // first; none when the key lists nothing. Windows and controls play animations by key so.
    static std::optional<std::string> armatureOfKey(const std::map<std::string, ResList>& table,
                                                    const std::string& key);

    // Tests start each case on a fresh director: this drops every overlay and queue, puts the
    // hooks back and registers the hub again on the current dispatcher.
    void resetForTests();
    // Seconds since the epoch through hooks.wallClockSeconds, or the system clock.
    std::int64_t wallClockNow() const;

    bool exitProcessRequested() const { return _exitProcessRequested; }

    // State read by tests and the windows ------------------------------------------------------
    std::shared_ptr<eng::Node> _scrollMsgNode;
    std::shared_ptr<eng::Node> _waitNode;
    std::weak_ptr<eng::Node> _downGameLayer;
    std::weak_ptr<eng::Node> _gameAgainLayer;
    std::vector<std::function<void()>> _queueFocus;

private:
    // One entry of the hub's table: the command and what the hub does with its data.
    struct HubRoute {
        Command cmd;
        void (*handle)(UiManager& ui, const EventData& data);
    };
    static const std::vector<HubRoute>& hubRoutes();
    static ArmatureFactory engineArmatureFactory();
    static ArmaturePlay engineArmaturePlay();

    UiManager() = default;
    std::shared_ptr<eng::Node> createModule(std::string_view modulePath, const eng::Value& info);
    std::shared_ptr<eng::Node> openGameWaitLayer(std::int64_t gameId, std::int64_t roomType, const eng::Value& info);
    void playAgain(std::string_view body);
    void refreshBalance(std::string_view body);
    void onFrameMatchStart(std::string_view body);
    void onEntryFrameMatch(std::string_view body);
    void onJoinLogicGameRoom(std::string_view body);
    void runNextFrame(std::function<void()> fn);
    void quitMainLoop(bool exitProcess);
    void startTaskTimer();
    void stopTaskTimerIfIdle();

    bool rotateToasts() const;
    bool locationAvailable() const;

    bool _initialised = false;
    std::uint64_t _waitTimer = 0;
    bool _exitProcessRequested = false;

    AppBase* _app = nullptr;
    std::shared_ptr<eng::EventListener> _hubListener;
    UiManagerTaskQueue _queue;
    bool _taskTimerRunning = false;
    std::uint64_t _taskTimerHandle = 0;
};
