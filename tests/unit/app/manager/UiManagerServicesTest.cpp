/*
 * Runs UiManager and the Utils helpers against the fixture's scene, recorded windows and fake HTTP
 * client. Requests pile up in http->requests(); a test sets each answer with reply or
 * failTransport and then calls poll before checking the callbacks. Timers, such as the task queue
 * and the held stepper button, advance only through step(). UiManager, DataManager and gameConfig
 * are shared between tests, so hooks and addresses that a test changes are put back at its end.
 */
#include "client/app/manager/DataManager.h"
#include "client/app/models/gameConfig.h"
#include "engine/scene/RichText.h"
#include "engine/ui/EditBox.h"
#include "engine/ui/ListView.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextField.h"
#include "tests/support/UiTestFixture.h"

using namespace uitest;

namespace {
class Services : public Fixture {
protected:
    void SetUp() override {
        // The base set-up comes first; the item type is then registered so that the grid and list
        // fillers can open it and have it recorded.
        Fixture::SetUp();
        registerRecording("test/Item");
    }
};
UiManager& ui() { return UiManager::Instance(); }
using Log = std::vector<std::string>;
}  // namespace

TEST_F(Services, GridFillerPlacesCellsFromTheTopLeftAndMarksIdx) {
    auto scroll = eng::ScrollView::create();
    scroll->addChild(eng::Node::create());  // an old child goes
    eng::Value rows = eng::Value::array();
    // Row 5 is an empty object, the others carry their own number, so a shifted row would show up
    // in the checks.
    for (int i = 1; i <= 7; ++i) rows.push_back(i == 5 ? eng::Value::object() : eng::Value{{"n", i}});
    auto items = ui().FillGridDataInScrollView(scroll, "test/Item", 100, 50, 3, UiManager::DIRECTION::VERTICAL, rows);
    // One entry comes back per row, so items[i] still belongs to row i + 1 even where no cell was
    // made.
    ASSERT_EQ(items.size(), 7u);
    EXPECT_EQ(scroll->getInnerContainerSize(), eng::Size(300, 150));
    EXPECT_EQ(scroll->getChildrenCount(), 6u);
    EXPECT_EQ(items[4], nullptr);                           // the empty row leaves the middle cell of line 2 empty
    EXPECT_EQ(items[6]->getPosition(), eng::Vec2(50, 25));  // row 7: line 3, place 1, bottom left
    EXPECT_EQ(items[0]->getPosition(), eng::Vec2(50, 125));
    EXPECT_EQ(items[5]->getPosition(), eng::Vec2(250, 75));
    // The item got its row with _idx {x = place, y = line}.
    const auto& row7 = opened().back().info;
    EXPECT_EQ(row7["n"], 7);
    EXPECT_EQ(row7["_idx"], (eng::Value{{"x", 1}, {"y", 3}}));

    // Clearing the record makes opened()[2] the third row of the next fill. It also ends the life
    // of the row7 reference, which must not be used after this.
    opened().clear();
    ui().FillGridDataInScrollView(scroll, "test/Item", 100, 50, 2, UiManager::DIRECTION::HORIZONTAL,
                                  eng::Value::array({{{"n", 1}}, {{"n", 2}}, {{"n", 3}}}));
    EXPECT_EQ(scroll->getInnerContainerSize(), eng::Size(200, 100));
    // Three rows at two per column make two columns. Row 3 opens the second one, so _idx is x = 2,
    // y = 1.
    EXPECT_EQ(opened()[2].info["_idx"], (eng::Value{{"x", 2}, {"y", 1}}));
    // The six cells of the first fill are gone; only the three new ones remain.
    EXPECT_EQ(scroll->getChildrenCount(), 3u);
}

TEST_F(Services, ListFillerReplacesUnlessAppending) {
    auto list = eng::ListView::create();
    auto rows = eng::Value::array({{{"n", 1}}, {{"n", 2}}});
    auto first = ui().FillListData(list, "test/Item", 200, 80, rows);
    ASSERT_EQ(first.size(), 2u);
    ASSERT_EQ(list->getItems().size(), 2u);
    EXPECT_EQ(list->getItems()[0]->getContentSize(), eng::Size(200, 80));
    // The item sits in the middle of its 200 by 80 cell.
    EXPECT_EQ(first[0]->getPosition(), eng::Vec2(100, 40));
    // The last argument asks for appending, so 2 + 2 = 4 entries remain. The next call leaves it
    // out and replaces them all with its single row.
    ui().FillListData(list, "test/Item", 200, 80, rows, true);
    EXPECT_EQ(list->getItems().size(), 4u);
    ui().FillListData(list, "test/Item", 200, 80, eng::Value::array({{{"n", 9}}}));
    EXPECT_EQ(list->getItems().size(), 1u);
}

TEST_F(Services, RichTextIsOneChildAndSignedNumbersPickTheirLabel) {
    auto node = eng::Node::create();
    node->setContentSize({300, 40});
    EXPECT_TRUE(ui().ShowRichText(node, "<font color='#FF0000'>one</font>"));
    // The text node is found by its fixed name, so a second call must leave a single child that
    // holds the newer text.
    EXPECT_TRUE(ui().ShowRichText(node, "two"));
    EXPECT_EQ(node->getChildrenCount(), 1u);
    auto* rich = dynamic_cast<eng::RichText*>(node->getChildByName("PRIVATE_RICHTEXT_NODE"));
    ASSERT_NE(rich, nullptr);
    EXPECT_EQ(rich->getPlainText(), "two");
    // Centred in the 300 by 40 node.
    EXPECT_EQ(rich->getPosition(), eng::Vec2(150, 20));

    auto plus = eng::Text::create(), minus = eng::Text::create();
    // Only one of the two labels is visible after a call: -25 goes to the minus label without its
    // sign, and 0 goes to the plus label. Each call sets both visibilities, so a label hidden
    // earlier comes back.
    ui().showAtlasNum(-25, plus, minus);
    EXPECT_FALSE(plus->isVisible());
    EXPECT_TRUE(minus->isVisible());
    EXPECT_EQ(minus->getString(), "/25");
    ui().showAtlasNum(0, plus, minus, "+");
    EXPECT_TRUE(plus->isVisible());
    EXPECT_FALSE(minus->isVisible());
    EXPECT_EQ(plus->getString(), "+0");
}

TEST_F(Services, TaskQueueRunsOnTheDirectorsClockAndStopsItsTimer) {
    Log log;
    auto task = [&](const std::string& name) {
        // name is copied because the parameter is gone when the task runs; log is taken by
        // reference and outlives the queue's use of it here.
        return std::function<void(const eng::Value&)>(
            [&log, name](const eng::Value&) { log.push_back("start " + name); });
    };
    auto done = [&](const std::string& name) {
        return std::function<void(const QueueTask&)>([&log, name](const QueueTask&) { log.push_back("done " + name); });
    };
    // Tasks with the same key run one after another, different keys run side by side. At 0.3 s b1
    // (0.1 s) has ended while a1 (0.5 s) still holds back a2. At 0.65 s a1 has ended, and a2, with
    // no duration, starts and ends in the same step.
    ui().queueRunner("a", 0.5, task("a1"), done("a1"));
    ui().queueRunner("a", 0, task("a2"), done("a2"));
    ui().queueRunner("b", 0.1, task("b1"), done("b1"));
    EXPECT_TRUE(ui().isTaskTimerRunning());
    step(0.3);
    EXPECT_EQ(log, (Log{"start a1", "start b1", "done b1"}));
    step(0.35);
    EXPECT_EQ(log, (Log{"start a1", "start b1", "done b1", "done a1", "start a2", "done a2"}));
    // The timer stops once no queue has a task left.
    EXPECT_FALSE(ui().isTaskTimerRunning());

    // Cancel the running head: its breakFunc, and the next starts; an owner that is gone drops its task.
    log.clear();
    auto owner = std::make_shared<int>(0);
    // The returned id is what taskCleaner needs to cancel this one task. The two callbacks after
    // done are for deletion and for breaking off.
    int head = ui().queueRunner(
        "c", 1, task("c1"), done("c1"), [&] { log.push_back("delete c1"); }, [&] { log.push_back("break c1"); });
    // The queue sees the owner only through a weak_ptr, so it doesn't keep the owner alive and can
    // tell when it has gone.
    ui().queueRunner("c", 1, task("c2"), done("c2"), {}, {}, std::weak_ptr<void>(owner));
    ui().queueRunner("c", 0, task("c3"), done("c3"));
    step(0.05);
    ui().taskCleaner(head);
    owner.reset();
    step(0.05);
    // A running head that is cancelled gets only its break callback, neither done nor delete. c2
    // leaves no trace because its owner expired before its turn, so c3 starts next.
    EXPECT_EQ(log, (Log{"start c1", "break c1", "start c3", "done c3"}));
    EXPECT_FALSE(ui().isTaskTimerRunning());

    // The id counter is set to its limit to reach the wrap: the limit itself is still handed out,
    // and the next id is 1.
    ui().CUR_TASK_IDX() = UiManager::MAX_TASK_IDX;
    EXPECT_EQ(ui().queueRunner("d", 1, task("d")), 2000000);
    EXPECT_EQ(ui().queueRunner("d", 1, task("d")), 1);
    // Removing the whole queue drops the running and the waiting task together, and the timer
    // stops without another step.
    ui().queueCleaner("d");
    EXPECT_FALSE(ui().isTaskTimerRunning());
}

TEST_F(Services, MultipleGetHttpAnswersOnceWhenEveryRequestHasAnswered) {
    // The window is the caller whose lifetime decides whether an answer is still delivered.
    auto w = std::dynamic_pointer_cast<RecordingWindow>(ui().openWindow("test/Window", {}));
    int calls = 0;
    eng::Value results;
    ui().multipleGetHttp({"http://h/1", "http://h/2", "http://h/3"}, w.get(), UIBase::getSendFn(),
                         [&](const eng::Value& r) {
                             ++calls;
                             results = r;
                         });
    ASSERT_EQ(http->requests().size(), 3u);
    http->reply(http->requests()[2].id, 200, R"({"c":3})");
    http->failTransport(http->requests()[0].id, "time-out");
    http->poll();
    // Two of three requests have answered, one of them with a failure; the callback must wait for
    // the third.
    EXPECT_EQ(calls, 0);
    http->reply(http->requests()[1].id, 200, R"({"c":2})");
    http->poll();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(results["http://h/1"], "HTTP_ERROR");
    EXPECT_EQ(results["http://h/2"]["c"], 2);
    EXPECT_EQ(results["http://h/3"]["c"], 3);
    // A caller that has gone never hears back.
    calls = 0;
    ui().multipleGetHttp({"http://h/4"}, w.get(), UIBase::getSendFn(), [&](const eng::Value&) { ++calls; });
    // w still holds the window object, so it is the closing, not the destruction, that silences
    // the callback.
    w->close();
    // The request list isn't reset between calls, so the fourth request has index 3.
    http->reply(http->requests()[3].id, 200, "{}");
    http->poll();
    EXPECT_EQ(calls, 0);
}

TEST_F(Services, RequestExShowsTheMessageAsTheValueReaderReadsIt) {
    int ok = 0;
    // Each call sends one request, answers the newest one and delivers the answer, so the bodies
    // below are handled strictly one by one.
    auto send = [&](const char* body) {
        Utils::utils::sendHpptRequestEx(
            "http://h/rank", [&](const eng::Value&) { ++ok; }, {}, true);
        http->reply(http->last()->id, 200, body);
        http->poll();
    };
    send(R"({"success":false,"msg":"x"})");
    send(R"({"success":false})");
    send(R"({"success":false,"msg":12})");
    send(R"({"success":false,"msg":{"text":"x"}})");
    send("<html>not json</html>");
    send(R"({"success":"false","msg":null})");
    send(R"({"success":true})");
    send(R"({"success":1})");
    std::vector<std::string> toasts;
    for (const auto& o : opened()) toasts.push_back(o.info.get<std::string>());
    // Of the failed bodies only a string or a number in msg gives a toast, and 12 is shown as
    // "12". A missing msg, an object, null or a body that isn't JSON shows nothing.
    EXPECT_EQ(toasts, (std::vector<std::string>{"x", "12"}));
    EXPECT_EQ(ok, 2);
    // Without showError nothing is shown.
    opened().clear();
    // Both callbacks are empty here, and with the last argument false even a readable msg stays
    // hidden.
    Utils::utils::sendHpptRequestEx("http://h/rank", {}, {}, false);
    http->reply(http->last()->id, 200, R"({"success":false,"msg":"y"})");
    http->poll();
    EXPECT_TRUE(opened().empty());
}

TEST_F(Services, PlainSendersSplitOnTheStatus) {
    Log log;
    Utils::utils::sendHpptRequest(
        "http://h/a?token=secret", [&](const std::string& b) { log.push_back("ok " + b); },
        [&](const eng::HttpResponse& r) { log.push_back("fail " + std::to_string(r.status)); });
    Utils::utils::sendHpptRequest(
        "http://h/b", [&](const std::string& b) { log.push_back("ok " + b); },
        [&](const eng::HttpResponse& r) { log.push_back("fail " + std::to_string(r.status)); });
    Utils::utils::sendHpptRequest("http://h/c");  // no callbacks: nothing happens
    Utils::utils::sendHpptPostRequest(
        "http://h/p", [&](const std::string& b) { log.push_back("post " + b); }, [&] { log.push_back("post failed"); },
        "orderId=1");
    // Status 206 counts as success though it isn't 200, while 304 goes to the failure callback.
    // The 404 belongs to the request without callbacks and leaves no log entry.
    http->reply(http->requests()[0].id, 206, "A");
    http->reply(http->requests()[1].id, 304);
    http->reply(http->requests()[2].id, 404);
    // The failure callback of a POST takes no response, so a transport failure needs no status to
    // report.
    http->failTransport(http->requests()[3].id);
    http->poll();
    EXPECT_EQ(log, (Log{"ok A", "fail 304", "post failed"}));
    EXPECT_EQ(http->requests()[3].body, "orderId=1");
}

TEST_F(Services, RoomCheckBeforeJoining) {
    auto& cfg = gameConfig::gameConfig();
    // gameConfig is shared, so the whole address table is saved here and put back after the last
    // case.
    auto savedUrl = cfg.url;
    cfg.url["url_getRoomInfo"] = "http://h/room";
    struct Case {
        const char* reply;  // nullptr: transport failure
        bool location;
        bool allowed;
        const char* toast;
    };
    // paramString is JSON text inside JSON and has to be parsed a second time to reach safeSet.
    // With safeSet 1 joining needs the location flag; with 0 it does not. On a refusal the
    // server's msg is shown if there is one, otherwise a fixed text; an unreadable body shares
    // that text, and a transport failure has its own.
    const Case cases[] = {
        {R"({"success":true,"data":{"paramString":"{\"safeSet\":0}"}})", false, true, ""},
        {R"({"success":true,"data":{"paramString":"{\"safeSet\":1}"}})", true, true, ""},
        {R"({"success":true,"data":{"paramString":"{\"safeSet\":1}"}})", false, false,
         "房间为防作弊房间，请检查您的手机是否开启定位权限"},
        {R"({"success":false,"msg":"房间不存在"})", true, false, "房间不存在"},
        {R"({"success":false})", true, false, "请求数据失败"},
        {"garbage", true, false, "请求数据失败"},
        {nullptr, true, false, "获取房间数据失败"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply ? c.reply : "transport failure");
        opened().clear();
        DataManager::Instance().setUserLocationTag(c.location);
        bool allowed = false;
        ui().joinRoomWithSafeCheck(UIBase::getSendFn(), nullptr, "123 456", [&] { allowed = true; });
        ASSERT_NE(http->last(), nullptr);
        // The room id is percent-encoded, so the space in "123 456" becomes %20.
        EXPECT_EQ(http->last()->url, "http://h/room?roomId=123%20456");
        // The spinner is up while the request is in flight and must be detached after every
        // outcome, including failures.
        ASSERT_NE(ui()._waitNode, nullptr);
        EXPECT_NE(ui()._waitNode->getParent(), nullptr);
        if (c.reply) http->reply(http->last()->id, 200, c.reply);
        else http->failTransport(http->last()->id);
        http->poll();
        EXPECT_EQ(ui()._waitNode->getParent(), nullptr);
        EXPECT_EQ(allowed, c.allowed);
        std::vector<std::string> toasts;
        // The spinner's layer can be recorded as an opened window too, so only toast entries are
        // collected.
        for (const auto& o : opened())
            if (o.path == "common/node/MsgTipsNode") toasts.push_back(o.info.get<std::string>());
        if (std::string(c.toast).empty()) EXPECT_TRUE(toasts.empty());
        else EXPECT_EQ(toasts, (std::vector<std::string>{c.toast}));
    }
    cfg.url = savedUrl;
}

TEST_F(Services, OpenShopAfterItsPrefetch) {
    // The shop's own pre-fetch is the client's; one set here stands in for it.
    registerRecording("hall.layer.ShopLayer");
    std::function<void(const eng::Value&)> finish;
    // The pre-fetch is registered with slashes and the window opens under the dotted path; both
    // spellings must lead to the same window.
    ui().registerWindowDataFetch(
        "hall/layer/ShopLayer",
        [&](UIBase*, const SendFn&, std::function<void(const eng::Value&)> done) { finish = std::move(done); });
    ui().openShop(2, nullptr, UIBase::getSendFn());
    ASSERT_TRUE(finish);
    // The window waits for the pre-fetch: nothing opens until finish is called. The fetched data
    // then arrives under httpData, next to the type passed to openShop.
    EXPECT_TRUE(opened().empty());
    finish(eng::Value{{"u", 1}});
    ASSERT_EQ(opened().size(), 1u);
    EXPECT_EQ(opened()[0].path, "hall.layer.ShopLayer");
    EXPECT_EQ(opened()[0].info["type"], 2);
    EXPECT_EQ(opened()[0].info["httpData"]["u"], 1);
}

TEST_F(Services, OneAnimationChildPerNode) {
    int made = 0;
    Log played;
    // The hooks refer to local variables and UiManager outlives the test, so both are set back to
    // null at the end.
    ui().hooks.armatureFactory = [&](const std::string&) {
        ++made;
        return eng::Node::create();
    };
    ui().hooks.armaturePlay = [&](eng::Node& arm, const std::string& motion, float, bool, std::optional<float>) {
        played.push_back(arm.getName() + ":" + motion);
    };
    auto node = eng::Node::create();
    auto a = ui().playAnimation(node, "CHE0", "run");
    // The same name reuses the existing child and only plays another motion, so the factory has
    // run once.
    auto again = ui().playAnimation(node, "CHE0", "stop");
    EXPECT_EQ(a, again);
    EXPECT_EQ(made, 1);
    // Another name replaces the child. The child's name is the fixed prefix plus the animation
    // name, which is how the two cases are told apart in the log.
    auto other = ui().playAnimation(node, "BOOM", "go");
    EXPECT_EQ(node->getChildrenCount(), 1u);
    EXPECT_EQ(ui().getAnimationNode(node), other);
    EXPECT_EQ(played, (Log{"PRIVATE_ARMATURECHE0:run", "PRIVATE_ARMATURECHE0:stop", "PRIVATE_ARMATUREBOOM:go"}));
    ui().delAnimationNode(node);
    EXPECT_EQ(node->getChildrenCount(), 0u);
    ui().hooks.armatureFactory = nullptr;
    ui().hooks.armaturePlay = nullptr;
}

#include "engine/ui/Button.h"

TEST_F(Services, StepperButtonRepeatsWhileHeldAndClamps) {
    auto button = eng::Button::create();
    button->setContentSize({40, 40});
    button->setTouchEnabled(true);
    button->setPosition(100, 100);
    auto label = eng::Text::create();
    label->setString("8");
    scene->addChild(button);
    scene->addChild(label);
    int changes = 0;
    // There is no lower bound here, and the upper one is 10.
    Utils::utils::addAutoBtn(
        button.get(), label.get(), true, [&] { ++changes; }, std::nullopt, 10.0);
    auto& d = eng::Director::instance().getEventDispatcher();
    // The touch point is the button's own centre turned into world coordinates, so the test
    // doesn't depend on where the button stands.
    d.dispatchTouch(eng::EventTouch::Phase::Began, button->convertToWorldSpaceAR({0, 0}));
    EXPECT_EQ(label->getString(), "9");  // the first step at once
    step(0.45);                          // two more steps, the last clamped to 10
    d.dispatchTouch(eng::EventTouch::Phase::Ended, button->convertToWorldSpaceAR({0, 0}));
    EXPECT_EQ(label->getString(), "10");
    // The callback also runs for the step that is clamped: the label goes 9, 10, 10, which makes
    // three calls.
    EXPECT_EQ(changes, 3);
    step(1.0);
    EXPECT_EQ(changes, 3);  // released: no more steps
    // A label that isn't a number is left as it is, and pressing the button shows a toast instead.
    // The touch ends with Cancelled so that no hold stays active.
    label->setString("abc");
    d.dispatchTouch(eng::EventTouch::Phase::Began, button->convertToWorldSpaceAR({0, 0}));
    d.dispatchTouch(eng::EventTouch::Phase::Cancelled, button->convertToWorldSpaceAR({0, 0}));
    EXPECT_EQ(label->getString(), "abc");
    ASSERT_FALSE(opened().empty());
    EXPECT_EQ(opened().back().info, "非法字符");
}

TEST_F(Services, ATextFieldBecomesAnEditBoxInItsPlace) {
    using Flag = eng::EditBox::InputFlag;
    using Mode = eng::EditBox::InputMode;
    auto parent = eng::Node::create();
    auto field = eng::TextField::create("请输入手机号", "font/DejaVuSans.ttf", 26);
    field->setContentSize({300, 50});
    field->setAnchorPoint({0, 0.5f});
    field->setPosition(120, 40);
    field->setTextColor({10, 20, 30, 255});
    field->setMaxLengthEnabled(true);
    field->setMaxLength(11);
    field->setPasswordEnabled(true);
    // A sibling with a lower z-order makes the later count meaningful: two children mean the box
    // took the field's place and wasn't added beside it.
    parent->addChild(eng::Node::create(), 1);
    parent->addChild(field, 7);

    auto box = ui().ConvertTextField2EditBox(field);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(field->getParent(), nullptr);
    EXPECT_EQ(box->getParent(), parent.get());
    EXPECT_EQ(box->getLocalZOrder(), 7);
    EXPECT_EQ(parent->getChildrenCount(), 2u);
    EXPECT_EQ(box->getContentSize(), eng::Size(300, 50));
    EXPECT_EQ(box->getAnchorPoint(), eng::Vec2(0, 0.5f));
    EXPECT_EQ(box->getPosition(), eng::Vec2(120, 40));
    // field is still held by the test after leaving its parent, so its font name can be compared.
    EXPECT_EQ(box->getFontName(), field->getFontName());
    EXPECT_FLOAT_EQ(box->getFontSize(), 26);
    EXPECT_EQ(box->getTextColor(), (eng::Color4B{10, 20, 30, 255}));
    EXPECT_EQ(box->getPlaceHolder(), "请输入手机号");
    const eng::Color4B placeholder = box->getPlaceHolderColor();
    // Only red, green and blue are compared; the alpha value is left open.
    EXPECT_EQ((eng::Color3B{placeholder.r, placeholder.g, placeholder.b}), (eng::Color3B{191, 191, 191}));
    EXPECT_TRUE(box->isMaxLengthEnabled());
    EXPECT_EQ(box->getMaxLength(), 11);
    // The password setting of the field turns into the input flag, while the mode is ANY when no
    // options are given.
    EXPECT_EQ(box->getInputFlag(), Flag::PASSWORD);
    EXPECT_EQ(box->getInputMode(), Mode::ANY);

    // The options replace flag and mode; a field without a limit gives a box without one.
    auto plain = eng::TextField::create("code", "font/DejaVuSans.ttf", 20);
    parent->addChild(plain);
    // Options are plain ints in the order flag, then mode.
    auto coded = ui().ConvertTextField2EditBox(plain, {int(Flag::SENSITIVE), int(Mode::PHONE_NUMBER)});
    ASSERT_NE(coded, nullptr);
    EXPECT_FALSE(coded->isMaxLengthEnabled());
    EXPECT_EQ(coded->getInputFlag(), Flag::SENSITIVE);
    EXPECT_EQ(coded->getInputMode(), Mode::PHONE_NUMBER);
    // A null field is accepted and gives a null box.
    EXPECT_EQ(ui().ConvertTextField2EditBox(nullptr), nullptr);
}
