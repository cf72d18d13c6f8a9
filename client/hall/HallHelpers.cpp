/*
 * Serves the hall's windows with reads of the cached login and the clock, writes to the own
 * player's balances, and changes to scene nodes. A balance push runs from applySelfDataChange,
 * which decodes the body, into applyPropCounts, which calls the entity's setters. Both slides go
 * through one routine that takes the direction as a flag. Nothing is kept here between calls.
 */
#include "client/hall/HallHelpers.h"

#include <chrono>

#include "client/app/manager/DataManager.h"
#include "client/app/manager/UiManager.h"
#include "client/app/models/gameConfig.h"
#include "client/rcs/ValueReader.h"
#include "engine/action/CallFunc.h"
#include "engine/action/FadeTo.h"
#include "engine/action/MoveTo.h"
#include "engine/action/Sequence.h"
#include "engine/action/Spawn.h"
#include "engine/core/Log.h"
#include "engine/platform/CredentialStore.h"
#include "engine/platform/Json.h"
#include "engine/platform/ProtoCodec.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/Node.h"

namespace hall {

std::string loginToken() {
    // The record is loaded anew on each call. No record, one that does not parse and one without
    // pwd all end as the same empty text, so a caller cannot tell these cases apart.
    const std::string record = eng::CredentialStore::instance().load(eng::UserDefault::instance(), "strLogin");
    if (record.empty()) return {};
    auto login = eng::json::parse(record);
    return login ? values::asText(values::field(*login, "pwd"), "") : std::string();
}

std::int64_t nowSeconds() {
    if (const auto& clock = UiManager::Instance().hooks.wallClockSeconds) return clock();
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

std::shared_ptr<RadioButtonCtrl> radioGroup(RadioButtonCtrl::BtnTable boxes, CtrlInstance owner,
                                            std::function<void(eng::Widget* box)> onChosen) {
    // The callback is in place before onEnter starts the group, so a choice made during the start
    // already reaches onChosen, which may be empty. The box index is dropped.
    auto radio = RadioButtonCtrl::onCreate(
        {std::move(boxes), std::move(owner), {}, [onChosen = std::move(onChosen)](eng::Widget* box, int) {
             if (onChosen) onChosen(box);
         }});
    radio->onEnter();
    return radio;
}

void applyPropCounts(UserEntity& user, const eng::Value& counts) {
    if (!counts.is_array()) return;
    for (const auto& c : counts) {
        auto type = values::asInteger(values::field(c, "type"));
        const eng::Value& count = values::field(c, "count");
        // An entry without a readable type is skipped and the rest still apply. Entries run in
        // order, so of two for GOLD with counts 5 and 7 the 7 stays.
        if (!type) continue;
        switch (*type) {
            case gameConfig::propsId::GOLD: user.setGold(count); break;
            case gameConfig::propsId::ROOM_CARD: user.setRoomCard(count); break;
            case gameConfig::propsId::SCORE: user.setScore(count); break;
            case gameConfig::propsId::PRIZE_CARD: user.setPrizeCard(count); break;
            default: break;
        }
    }
}

bool applySelfDataChange(std::string_view body) {
    auto r = eng::ProtoCodec::instance().decode("ProtoNet.ResNotifySelfDataChange", body);
    // A failed decode leaves every balance as it was. True only says that the body decoded, not
    // that a balance changed.
    if (!r) {
        eng::log::warn("ResNotifySelfDataChange did not decode: " + r.error);
        return false;
    }
    applyPropCounts(*DataManager::Instance().getMySelf(),
                    values::field(values::field(r.value, "accountInfo"), "counts"));
    return true;
}

void showTabLook(eng::Node* tab, bool chosen, std::string_view on, std::string_view off) {
    if (!tab) return;
    if (eng::Node* n = tab->getChildByName(on)) n->setVisible(chosen);
    if (eng::Node* n = tab->getChildByName(off)) n->setVisible(!chosen);
}

namespace {
void slide(eng::Node* mask, eng::Node* panel, float seconds, bool in, std::function<void()> done) {
    const std::uint8_t opacity = in ? 255 : 0;
    if (mask) {
        // Only the entry sets starting values; the exit fades and moves from wherever the nodes
        // stand.
        if (in) mask->setOpacity(0);
        mask->runAction(eng::FadeTo::create(seconds, opacity));
    }
    // done hangs on the panel's action, so without a panel it runs at once, while the mask may
    // still be fading.
    if (!panel) {
        if (done) done();
        return;
    }
    if (in) {
        panel->setPositionX(1136);
        panel->setOpacity(0);
    }
    // Spawn runs move and fade side by side, and Sequence holds done back until both have ended.
    // The target keeps the panel's y as it is now.
    panel->runAction(eng::Sequence::create(
        eng::Spawn::create(eng::MoveTo::create(seconds, {in ? 0.0f : 1136.0f, panel->getPositionY()}),
                           eng::FadeTo::create(seconds, opacity)),
        eng::CallFunc::create([done = std::move(done)] {
            if (done) done();
        })));
}
}  // namespace

void slideIn(eng::Node* mask, eng::Node* panel, float seconds, std::function<void()> done) {
    slide(mask, panel, seconds, true, std::move(done));
}

void slideOut(eng::Node* mask, eng::Node* panel, float seconds, std::function<void()> done) {
    slide(mask, panel, seconds, false, std::move(done));
}

}  // namespace hall
