/*
 * Drives the mahjong table view: it binds scene nodes into `_n`, then paints hands, melds,
 * discards, waiting panels and the turn timer onto them, and turns touches into tile selection and
 * discards. Tile nodes double as data, since a node's tag holds the code it shows and -1 means
 * none; getNotBetNum and getSelfCpgArr read those tags back instead of a separate model. The own
 * hand goes through `_arrSelfTileControl`, with its codes mirrored in `_arrSelfTiles`. doInitUi
 * has to run before doRegisterControl, because the controls wrap nodes that bindNodes finds.
 * Discards reserve a slot in `_pendingSlots` first and become visible from a delayed action.
 */
#include "client/mjgame/MjGameBase.h"

#include <algorithm>
#include <cmath>

#include "client/app/manager/SoundManager.h"
#include "client/base/WeakCall.h"
#include "client/mjgame/MahjongUtils.h"
#include "client/rcs/displayUtils.h"
#include "engine/action/CallFunc.h"
#include "engine/action/DelayTime.h"
#include "engine/action/Repeat.h"
#include "engine/action/Sequence.h"
#include "engine/anim/Armature.h"
#include "engine/layout/LayoutLoader.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Text.h"

namespace {

// Builds the 1-based child names of the layout: ("tile_", 3) gives "tile_3".
std::string numbered(std::string_view name, int n) { return std::string(name) + std::to_string(n); }

// A key that is not in MJ_SOUND is skipped silently, so callers need not check it.
void playMjSound(std::string_view key) {
    auto it = SoundManager::MJ_SOUND.find(key);
    if (it != SoundManager::MJ_SOUND.end()) SoundManager::Instance().playSoundByKey(it->second);
}

// A node's position is expressed in its parent's space, so the parent does the conversion; a node
// without a parent is taken to be in world space already.
eng::Vec2 worldPosition(const eng::Node& node) {
    const eng::Node* parent = node.getParent();
    return parent ? parent->convertToWorldSpace(node.getPosition()) : node.getPosition();
}

// A null node contains no point, which lets callers pass unbound pictures.
bool containsWorldPoint(const eng::Node* node, eng::Vec2 point) {
    return node && node->getWorldBoundingBox().contains(point);
}

// Seconds before a discard that found no room in its own area appears in the overflow area; an
// ordinary discard waits 0.
constexpr float kOverflowDelay = 1.0f;
// Added to the world y of the discard, before the conversion to the marker's parent space.
constexpr float kBetPosRaise = 30;
constexpr eng::Color3B kSameKindTint{160, 160, 160};
// Undoes kSameKindTint; showSameBetedTiles writes one of the two to each slot it visits.
constexpr eng::Color3B kPlainTint{255, 255, 255};

}  // namespace

// Set-up ------------------------------------------------------------------------------------

void MjGameBase::doInitUi() {
    _armatureInfo[std::string(kAnimationKey)] = {
        {"armatrue-json", "", "", "mjgame/move/ChiPengGangHu"},
        {"plist", "mjgame/move/ChiPengGangHu0.png", "mjgame/move/ChiPengGangHu0.plist", ""},
        {"plist", "mjgame/move/ChiPengGangHu1.png", "mjgame/move/ChiPengGangHu1.plist", ""},
    };
    // doRegisterControl appends, so without this a second set-up would leave the old controls in
    // front and break the match between control index and hand slot.
    _arrSelfTileControl.clear();
    _dealControl.clear();
    // Must come before initTileTouchEvent, which attaches its listener to the panel_tile found
    // here.
    bindNodes();
    initTileTouchEvent();
    doMjInitUi();
}

// Control i wraps hand slot i of view 1. updateSelfTile relies on that match when it addresses
// slot 13 directly.
void MjGameBase::doRegisterControl() {
    const std::weak_ptr<void> owner = weakOf(this);
    for (std::size_t i = 0; i < kHandTiles; ++i)
        _arrSelfTileControl.push_back(ControlBase::createControl<SelfTileControl>(_n.seat[1].hand[i], owner));
    doMjRegisterControl();
}

// Returns the table to an empty hand. Hiding a tile is not enough: meld, discard and winning tiles
// also need the tag -1, or getNotBetNum would go on subtracting tiles of the previous hand.
void MjGameBase::doClearDisk() {
    for (int view = 1; view <= std::min(USER_NUM, kSeats); ++view) {
        Seat& s = _n.seat[static_cast<std::size_t>(view)];
        for (eng::Node* tile : s.hand)
            if (tile) tile->setVisible(false);
        // The own tiles also carry a value in their controls, which touch handling and
        // getNotBetNum read, so hiding the nodes alone would leave it behind.
        if (view == 1)
            for (auto& ctrl : _arrSelfTileControl) ctrl->setValue(std::nullopt);
        for (std::size_t g = 0; g < kMeldGroups; ++g) {
            if (s.groups[g]) s.groups[g]->setVisible(false);
            for (const MeldTile& t : s.melds[g])
                if (t.tile) t.tile->setTag(-1);
        }
        // clearSlot also cancels a reveal still waiting on the slot, which could otherwise show an
        // old discard on the new table.
        for (eng::Node* slot : s.beted) clearSlot(slot);
        for (eng::Node* tile : s.show)
            if (tile) tile->setVisible(false);
        // The last hand slot is where showHuTile puts the winning tile together with its code.
        if (s.hand[kHandTiles - 1]) s.hand[kHandTiles - 1]->setTag(-1);
        if (s.huInfo) s.huInfo->setString("");
    }
    if (_n.node_ting) _n.node_ting->setVisible(false);
    if (_n.node_showBetTing) _n.node_showBetTing->setVisible(false);
    showBetPos(-1);
    setLastNum(0);
    // A drag cut short by the new hand would otherwise leave its picture on the table.
    if (_tempTile) _tempTile->setVisible(false);
    _arrSelfTiles.clear();
    _arrGhost.clear();
    _selectTile = nullptr;
    // With no start point, onTileTouch ignores the remaining moves and the end of a touch that was
    // under way.
    _touchBeginP.reset();
    doMjClearDisk();
}

// Looks up parents before their children, since each lookup starts from the node found before it.
// Names count from 1 and the arrays from 0, so "tile_1" lands in index 0; seats, lights and moves
// are indexed by their own number instead.
void MjGameBase::bindNodes() {
    eng::Node* root = resNode;
    // Views above USER_NUM may be absent from the layout, so their nodes are looked up as
    // optional.
    for (int view = 1; view <= kSeats; ++view) bindSeat(view, view > USER_NUM);

    _n.node_ting = bind(root, "node_ting");
    for (int i = 1; i <= kTingTiles; ++i)
        _n.tingTiles[static_cast<std::size_t>(i - 1)] = bind(_n.node_ting, numbered("tile_", i));
    _n.tingBg = bind(_n.node_ting, "im_bg");

    _n.node_showBetTing = bind(root, "node_showBetTing");
    for (int i = 1; i <= kBetTingItems; ++i) {
        eng::Node* item = bind(_n.node_showBetTing, numbered("tingItem_", i));
        _n.betTingItems[static_cast<std::size_t>(i - 1)] = item;
        _n.betTingTiles[static_cast<std::size_t>(i - 1)] = bind(item, "tile");
        _n.betTingNums[static_cast<std::size_t>(i - 1)] = bind<eng::Text>(item, "txt_num");
    }
    _n.betTingBg = bind(_n.node_showBetTing, "im_bg");

    _n.node_time = bind(root, "node_time");
    _n.sprite_dnxb = bind(_n.node_time, "sprite_dnxb");
    for (int seat = 1; seat <= kSeats; ++seat)
        _n.lights[static_cast<std::size_t>(seat)] = seat <= USER_NUM
                                                        ? bind(_n.sprite_dnxb, numbered("light_", seat))
                                                        : bindOptional(_n.sprite_dnxb, numbered("light_", seat));
    _n.txt_time = bind<eng::Text>(_n.node_time, "txt_time");

    _n.node_game_info = bind(root, "node_game_info");
    _n.txt_lastNum = bind<eng::Text>(_n.node_game_info, "txt_lastNum");

    eng::Node* animation = bind(root, "node_animation");
    // Index 0 is the anchor for centre effects and 1 to kSeats are the anchors beside the seats,
    // as showEffect uses them.
    for (int i = 0; i <= kSeats; ++i) _n.moves[static_cast<std::size_t>(i)] = bind(animation, numbered("move_", i));

    _n.node_betPos = bind(root, "node_betPos");
    _n.sprite_move = bind(_n.node_betPos, "sprite_move");
    _n.panel_tile = bind<eng::Widget>(root, "panel_tile");
    _tempTile = bind(root, "select_tile");
}

// Fills one seat from the layout. With `optional` set, entries may stay null, which is why the
// painting methods test a node before using it.
void MjGameBase::bindSeat(int view, bool optional) {
    Seat& s = _n.seat[static_cast<std::size_t>(view)];
    auto find = [this, optional](eng::Node* parent, const std::string& name) {
        return optional ? bindOptional(parent, name) : bind(parent, name);
    };
    eng::Node* hand = find(resNode, numbered("node_has_tile_", view));
    for (int i = 1; i <= kHandTiles; ++i) s.hand[static_cast<std::size_t>(i - 1)] = find(hand, numbered("tile_", i));
    // The win animation hangs under the last hand tile, the one showHuTile reveals.
    s.huAnimation = find(s.hand[kHandTiles - 1], "node_animation");

    eng::Node* special = find(resNode, numbered("node_special_", view));
    for (int g = 1; g <= kMeldGroups; ++g) {
        eng::Node* group = find(special, numbered("special_", g));
        s.groups[static_cast<std::size_t>(g - 1)] = group;
        for (int t = 1; t <= kMeldTiles; ++t) {
            MeldTile& m = s.melds[static_cast<std::size_t>(g - 1)][static_cast<std::size_t>(t - 1)];
            m.tile = find(group, numbered("tile_", t));
            m.back = find(m.tile, "sprite_back");
            m.arrow = find(m.tile, "sprite_dirction");
        }
    }

    eng::Node* beted = find(resNode, numbered("node_beted_", view));
    for (int i = 1; i <= kDiscardSlots; ++i)
        s.beted[static_cast<std::size_t>(i - 1)] = find(beted, numbered("tile_", i));
    eng::Node* show = find(resNode, numbered("node_show_", view));
    for (int i = 1; i <= kShowTiles; ++i) s.show[static_cast<std::size_t>(i - 1)] = find(show, numbered("tile_", i));

    // This parent is shared by the seats, so it is required even when the seat itself is optional.
    eng::Node* huInfo = bind(resNode, "node_huInfo");
    s.huInfo = optional ? bindOptional<eng::Text>(huInfo, numbered("txt_huInfo", view))
                        : bind<eng::Text>(huInfo, numbered("txt_huInfo", view));
}

// Turns a view number into its seat, or null outside 1 to kSeats. Callers can therefore pass on a
// view unchecked and treat null as nothing to draw.
MjGameBase::Seat* MjGameBase::seatAt(int view) {
    if (view < 1 || view > kSeats) return nullptr;
    return &_n.seat[static_cast<std::size_t>(view)];
}

// Own hand ----------------------------------------------------------------------------------

void MjGameBase::updateSelfTile(const MjTiles& codes, bool takeFirstAsDrawn, std::optional<int> drawnCode) {
    mjtable::SelfHand hand = mjtable::splitSelfHand(doSortHandCards(codes), takeFirstAsDrawn, drawnCode);
    for (std::size_t i = 0; i < _arrSelfTileControl.size(); ++i) {
        if (i < hand.tiles.size()) _arrSelfTileControl[i]->setValue(hand.tiles[i], doGetTileIcon(hand.tiles[i]));
        else _arrSelfTileControl[i]->setValue(std::nullopt);
    }
    if (hand.held) {
        if (_arrSelfTileControl.size() >= 14) _arrSelfTileControl[13]->setValue(*hand.held, doGetTileIcon(*hand.held));
        hand.tiles.insert(hand.tiles.begin(), *hand.held);
    }
    _arrSelfTiles = std::move(hand.tiles);
}

void MjGameBase::showSelfCanBet() {
    for (auto& ctrl : _arrSelfTileControl) ctrl->setTileCanBet(true, false);
}

// Drops each hand tile whose code appears in the meld, then repaints the rest and makes it
// playable again. The remainder is gathered in its own list because updateSelfTile overwrites
// `_arrSelfTiles`.
void MjGameBase::removeHandCPGTiles(std::string_view meldString) {
    const MjTiles named = mjtable::meldCodes(meldString);
    MjTiles rest;
    for (int code : _arrSelfTiles)
        if (std::find(named.begin(), named.end(), code) == named.end()) rest.push_back(code);
    updateSelfTile(rest, true);
    showSelfCanBet();
}

// Lowers the tiles other than `except`. With null nothing stays selected, so the tint on matching
// discards and the waiting panel go as well.
void MjGameBase::otherTileDown(SelfTileControl* except) {
    for (std::size_t i = 0; i < std::min<std::size_t>(14, _arrSelfTileControl.size()); ++i)
        if (_arrSelfTileControl[i].get() != except) _arrSelfTileControl[i]->tileDown();
    if (!except) showSameBetedTiles(nullptr);
}

// Other seats and open hands -----------------------------------------------------------------

void MjGameBase::setPlayerLastNum(int view, int n, bool hasDrawn) {
    Seat* s = view == 1 ? nullptr : seatAt(view);
    if (!s) return;
    const int shown = hasDrawn ? n - 1 : n;
    for (int i = 1; i <= kHandTiles; ++i)
        if (eng::Node* back = s->hand[static_cast<std::size_t>(i - 1)]) back->setVisible(i <= shown);
    if (hasDrawn && s->hand[13]) s->hand[13]->setVisible(true);
}

// Lays hands open at the end. A tile matching the winning code goes to the last show slot, and the
// others fill the slots from the front in sorted order; tiles beyond kShowTiles are dropped.
void MjGameBase::showAllHandsTile(const std::vector<ShowHandInfo>& hands) {
    for (const ShowHandInfo& info : hands) {
        Seat* s = seatAt(transformPos(info.pos));
        // Done before the seat check, so the own hand is emptied even when the position maps to no
        // seat.
        for (auto& ctrl : _arrSelfTileControl) ctrl->setValue(std::nullopt);
        if (!s) continue;
        for (eng::Node* tile : s->hand)
            if (tile) tile->setVisible(false);
        MjTiles ordered;
        mahjongUtils.sortCard(ordered, mjtable::parseCodes(info.cards));
        const std::optional<int> won = mjtable::winningCode(info.huInfos);
        std::size_t next = 0;
        for (int code : ordered) {
            eng::Node* slot = nullptr;
            if (won && code == *won) slot = s->show[kShowTiles - 1];
            else if (next < kShowTiles) slot = s->show[next++];
            if (!slot) continue;
            mahjongUtils.setTileSprite(*slot, code);
            slot->setVisible(true);
        }
    }
}

// Turn timer ---------------------------------------------------------------------------------

void MjGameBase::showViewPosTime(int view, int ms) {
    _nowViewPos = view;
    // The old countdown must stop first, even when only hiding: two running at once would both
    // decrement `_timeLeft` and the clock would run at double speed.
    stopAllActionsByTag(TAG_ACTIN_GAME_TIME);
    const bool shown = view >= 0;
    if (_n.node_time) _n.node_time->setVisible(shown);
    if (_n.node_game_info) _n.node_game_info->setVisible(shown);
    if (!shown) return;
    // Has to be set before the repeat count below is taken from it.
    _timeLeft = mjtable::turnSeconds(ms);
    for (int seat = 1; seat <= std::min(USER_NUM, kSeats); ++seat) {
        if (eng::Node* light = _n.lights[static_cast<std::size_t>(seat)]) {
            light->stopAllActions();
            light->setVisible(false);
        }
    }
    if (view == 0) {
        if (_n.txt_time) _n.txt_time->setString("0");
        return;
    }
    for (int seat = 1; seat <= std::min(USER_NUM, kSeats); ++seat)
        if (transformPos(seat) == view) Utils::displayUtils::nodeBlink(_n.lights[static_cast<std::size_t>(seat)]);
    if (_n.txt_time) _n.txt_time->setString(std::to_string(std::max(_timeLeft, 0)));
    // One tick a second until 0; a start at 0 or below still ticks once, showing 0.
    auto tick = eng::Sequence::create(
        eng::DelayTime::create(1),
        eng::CallFunc::create(weakCall(this, [view](MjGameBase& self) { self.countDown(view); })));
    // Starting at 15 gives 15 ticks, with the text going from 15 down to 0.
    auto countdown = eng::Repeat::create(tick, static_cast<unsigned>(std::max(_timeLeft, 1)));
    countdown->setTag(TAG_ACTIN_GAME_TIME);
    runAction(countdown);
}

// One tick of showViewPosTime. The text stops at 0 even though the counter may drop to -1 when the
// start was 0.
void MjGameBase::countDown(int view) {
    --_timeLeft;
    if (_n.txt_time) _n.txt_time->setString(std::to_string(std::max(_timeLeft, 0)));
    // Testing for equality sounds the warning once per countdown, for the own turn. A turn that
    // starts at 3 gets none, as its first tick already makes it 2.
    if (_timeLeft == 3 && view == 1) SoundManager::Instance().playSoundByKey(SoundManager::SOUND.at("naozhong"));
}

void MjGameBase::setDNXBRotation() {
    // -1 means the own seat is not known yet, and the dial is left as it is. Seat 1 gives 0
    // degrees and seat 3 gives 180.
    if (_selfPos != -1 && _n.sprite_dnxb) _n.sprite_dnxb->setRotation(90.0f * static_cast<float>(_selfPos - 1));
}

void MjGameBase::setLastNum(int n) {
    if (_n.txt_lastNum) _n.txt_lastNum->setString(std::to_string(n));
}

// Melds, wins, effects -----------------------------------------------------------------------

void MjGameBase::showViewPosCPG(int view, std::string_view meldString) {
    Seat* s = seatAt(view);
    if (!s) return;
    const auto groups = mjtable::parseMeldString(meldString);
    for (std::size_t g = 0; g < kMeldGroups; ++g) {
        const MeldGroup* group = g < groups.size() && groups[g] ? &*groups[g] : nullptr;
        if (s->groups[g]) s->groups[g]->setVisible(group != nullptr);
        for (std::size_t t = 0; t < kMeldTiles; ++t) {
            const MeldTile& m = s->melds[g][t];
            if (!m.tile) continue;
            if (!group || t >= group->codes.size()) {
                // -1 marks a tile that shows none, so counts of unseen tiles read no stale code.
                m.tile->setVisible(false);
                m.tile->setTag(-1);
                continue;
            }
            const int code = group->codes[t];
            // The meld rules count tiles from 1, the array from 0.
            const int index = static_cast<int>(t) + 1;
            mahjongUtils.setTileSprite(*m.tile, code);
            m.tile->setVisible(true);
            if (m.back) m.back->setVisible(mjtable::meldBackShown(group->type, index, _isAGHideAll));
            if (m.arrow) {
                const bool arrow = mjtable::meldArrowShown(group->type, index);
                if (arrow) {
                    auto* sprite = dynamic_cast<eng::Sprite*>(m.arrow);
                    // The arrow picture is chosen by the view of the seat the tile came from, so
                    // the same meld can use a different frame for each player.
                    const std::string frame = "mjgame/image/other/sprite_dirction" +
                                              std::to_string(transformPos(group->fromSeat)) + ".png";
                    if (sprite) sprite->setSpriteFrame(frame);
                }
                m.arrow->setVisible(arrow);
            }
            // With `_isAGHideAll` set the code is withheld from the tag too, so getSelfCpgArr and
            // getNotBetNum pass over the tile.
            m.tile->setTag(_isAGHideAll ? -1 : code);
        }
    }
}

// Reads the own melds back from the tags set by showViewPosCPG. A hidden group still adds an empty
// entry, so index g in `groups` stays the meld's position on the table; `all` is the same codes in
// one flat list.
MjGameBase::SelfMelds MjGameBase::getSelfCpgArr() const {
    SelfMelds melds;
    const Seat& s = _n.seat[1];
    for (std::size_t g = 0; g < kMeldGroups; ++g) {
        MjTiles codes;
        if (s.groups[g] && s.groups[g]->isVisible()) {
            for (const MeldTile& m : s.melds[g])
                if (m.tile && m.tile->getTag() >= 0) codes.push_back(m.tile->getTag());
        }
        melds.all.insert(melds.all.end(), codes.begin(), codes.end());
        melds.groups.push_back(std::move(codes));
    }
    return melds;
}

// Shows a win: the tile goes to the last hand slot of the winner's view, and the result text
// follows when the animation ends, or at once without one.
void MjGameBase::showHuTile(int view, int code, int actionType, int order, bool animate) {
    // If the own hand holds the winning code, one copy leaves it so that the tile does not appear
    // twice.
    if (auto it = std::find(_arrSelfTiles.begin(), _arrSelfTiles.end(), code); it != _arrSelfTiles.end()) {
        // Works on a copy because updateSelfTile replaces the member.
        MjTiles rest = _arrSelfTiles;
        rest.erase(rest.begin() + (it - _arrSelfTiles.begin()));
        updateSelfTile(rest);
    }
    Seat* s = seatAt(view);
    if (!s) return;
    if (s->hand[13]) s->hand[13]->setVisible(false);
    if (eng::Node* won = s->hand[kHandTiles - 1]) {
        mahjongUtils.setTileSprite(*won, code);
        won->setVisible(true);
        // The tag lets getNotBetNum count the winning tile.
        won->setTag(code);
    }
    const std::string text = mjtable::huText(order, actionType);
    eng::Text* label = s->huInfo;
    if (animate && s->huAnimation) {
        s->huAnimation->setVisible(true);
        auto node = playAnimation(s->huAnimation->shared_from_this(), std::string(kAnimationKey), "TX_hu", -1, false);
        auto* armature = dynamic_cast<eng::Armature*>(node.get());
        // Waits for the end event only if the movement really started; otherwise that event might
        // not come and the text would be missing.
        if (armature && armature->getAnimation()->getCurrentMovementID() == "TX_hu") {
            armature->getAnimation()->setMovementEventCallFunc(weakCall(
                this, [label, text](MjGameBase&, eng::Armature*, eng::MovementEventType type, const std::string& id) {
                    if (type == eng::MovementEventType::COMPLETE && id == "TX_hu" && label) label->setString(text);
                }));
            return;
        }
        // No animation to wait for: the text must not be lost with it.
    }
    if (label) label->setString(text);
}

// Plays the sound, voice and animations of an action; an action with no effect entry does nothing.
// A win takes a random voice line between voiceFrom and voiceTo, both included. A view without a
// user control still gets its animations, just no voice.
void MjGameBase::showEffect(int view, int actionType) {
    const auto effect = mjtable::effectOf(actionType);
    if (!effect) return;
    auto speaker = _arrUserInfoControl.find(view);
    UserInfoControl* voice = speaker != _arrUserInfoControl.end() ? speaker->second.get() : nullptr;
    if (effect->huSound) {
        playMjSound("hu");
        std::uniform_int_distribution<int> line(effect->voiceFrom, effect->voiceTo);
        if (voice) voice->playSound(2, line(_voiceRandom));
    } else if (effect->voice && voice) {
        voice->playSound(2, *effect->voice);
    }
    if (!effect->centre.empty()) playMovement(_n.moves[0], effect->centre);
    if (view >= 1 && view <= kSeats) playMovement(_n.moves[static_cast<std::size_t>(view)], effect->seat);
}

void MjGameBase::playMovement(eng::Node* anchor, const std::string& movement) {
    if (anchor) playAnimation(anchor->shared_from_this(), std::string(kAnimationKey), movement, -1, false);
}

// Discards ----------------------------------------------------------------------------------

void MjGameBase::clearSlot(eng::Node* slot) {
    if (!slot) return;
    slot->stopAllActions();
    slot->setVisible(false);
    slot->setTag(-1);
    _pendingSlots.erase(slot);
}

// Puts a code in a slot without showing it; the caller decides when that happens. It also drops
// any earlier promise on the slot, so callers that delay the reveal must insert into
// `_pendingSlots` after this call.
void MjGameBase::fillSlot(eng::Node* slot, int code) {
    slot->stopAllActions();
    _pendingSlots.erase(slot);
    mahjongUtils.setTileSprite(*slot, code);
    slot->setTag(code);
}

// First slot that is neither visible nor promised, or null when the area is full. Visibility alone
// would not do, since a slot waiting for its reveal is still hidden.
eng::Node* MjGameBase::freeSlot(Seat& seat) {
    for (eng::Node* slot : seat.beted)
        if (slot && !slot->isVisible() && !_pendingSlots.count(slot)) return slot;
    return nullptr;
}

// Ends the promise and shows the tile. From here on its visibility is what keeps freeSlot from
// handing it out.
void MjGameBase::revealSlot(eng::Node* slot, bool sound) {
    _pendingSlots.erase(slot);
    if (sound) playMjSound("mjout");
    slot->setVisible(true);
    showBetPos(1, slot);
}

// Places a new discard. The tag is set at once, so getNotBetNum already counts the tile while its
// reveal is waiting.
void MjGameBase::showTileBet(int view, int seat, int code) {
    Seat* s = seatAt(view);
    eng::Node* slot = s ? freeSlot(*s) : nullptr;
    // Covers both an unknown view and a full area; either way the tile goes to the overflow area.
    if (!slot) {
        showNotEnoughTile(view, seat, code, true);
        return;
    }
    fillSlot(slot, code);
    // Shown on the next frame; until then the slot is promised, so a second discard of the
    // same seat within this frame takes the next one.
    _pendingSlots.insert(slot);
    slot->runAction(eng::Sequence::create(
        eng::DelayTime::create(0),
        eng::CallFunc::create(weakCall(this, [slot](MjGameBase& self) { self.revealSlot(slot, true); }))));
}

// Redraws a seat's discards from the string, entry i into slot i. A blank entry leaves its slot
// empty instead of moving later tiles up, and entries beyond kDiscardSlots go to the overflow area
// without animation.
void MjGameBase::showViewPosAllBeteds(int view, int seat, std::string_view discardStr) {
    Seat* s = seatAt(view);
    if (!s) return;
    const auto entries = mjtable::parseDiscardStr(discardStr);
    for (std::size_t i = 0; i < kDiscardSlots; ++i) {
        eng::Node* slot = s->beted[i];
        if (!slot) continue;
        if (i < entries.size() && entries[i]) {
            fillSlot(slot, *entries[i]);
            slot->setVisible(true);
        } else {
            clearSlot(slot);
        }
    }
    for (std::size_t i = kDiscardSlots; i < entries.size(); ++i)
        if (entries[i]) showNotEnoughTile(view, seat, *entries[i], false);
}

// Puts a discard in the area of another seat, chosen from the player count and the discarding
// seat; the view argument plays no part.
void MjGameBase::showNotEnoughTile(int, int seat, int code, bool animate) {
    Seat* area = seatAt(transformPos(mjtable::overflowSeat(_playerNum, seat)));
    if (!area) return;
    eng::Node* slot = nullptr;
    // A slot already carrying this code is used again, so redrawing the same discards does not add
    // a second copy.
    for (eng::Node* candidate : area->beted)
        if (candidate && candidate->getTag() == code) {
            slot = candidate;
            break;
        }
    if (!slot) slot = freeSlot(*area);
    // A full overflow area too: nothing is left to show the tile in.
    if (!slot) return;
    fillSlot(slot, code);
    if (!animate) {
        slot->setVisible(true);
        return;
    }
    _pendingSlots.insert(slot);
    slot->runAction(eng::Sequence::create(
        eng::DelayTime::create(kOverflowDelay),
        eng::CallFunc::create(weakCall(this, [slot](MjGameBase& self) { self.revealSlot(slot, true); }))));
}

// Takes a discard off the table, for the first match in view order. The gap is reused, because
// freeSlot searches from the front. The marker is hidden even when nothing matched.
void MjGameBase::removeBetedCard(int code) {
    for (int view = 1; view <= kSeats; ++view) {
        Seat& s = _n.seat[static_cast<std::size_t>(view)];
        auto it = std::find_if(s.beted.begin(), s.beted.end(),
                               [code](eng::Node* n) { return n && n->getTag() == code; });
        if (it != s.beted.end()) {
            clearSlot(*it);
            break;
        }
    }
    showBetPos(-1);
}

// Moves the last-discard marker above `node` when flag is 1; another flag hides it. Flag 1 without
// a node shows it where it was, paused on its first frame.
void MjGameBase::showBetPos(int flag, eng::Node* node) {
    // The timeline is loaded once, on first use. The flag is set before loading, so a failed load
    // is not repeated with each discard.
    if (!_betPosTried) {
        _betPosTried = true;
        _betPosTimeline = eng::LayoutLoader::createTimeline(std::string(kBetPosLayout));
        if (_betPosTimeline && _n.sprite_move) {
            _betPosTimeline->setTag(kBetPosActionTag);
            _n.sprite_move->runAction(_betPosTimeline);
        }
    }
    if (_betPosTimeline) _betPosTimeline->gotoFrameAndPause(0);
    if (!_n.node_betPos) return;
    _n.node_betPos->setVisible(flag == 1);
    if (flag != 1 || !node) return;
    // Slot and marker may have different parents, so the position goes through world space. A slot
    // at world y 200 puts the marker at 230 before it is converted back.
    eng::Vec2 at = worldPosition(*node);
    at.y += kBetPosRaise;
    eng::Node* parent = _n.node_betPos->getParent();
    _n.node_betPos->setPosition(parent ? parent->convertToNodeSpace(at) : at);
    if (_betPosTimeline) _betPosTimeline->gotoFrameAndPlay(0, true);
}

// Waiting tiles ------------------------------------------------------------------------------

void MjGameBase::sizePanel(eng::Node* bg, float base, float perItem, int n) {
    if (bg) bg->setContentSize({base + perItem * static_cast<float>(n), 54});
}

// Shows the tiles the hand waits for. With a code, it uses the record that checkBetTing stored for
// discarding that kind; without one, it asks doGetTingCards. No match leaves the list empty, and
// the panel is hidden.
void MjGameBase::showTing(std::optional<int> code, bool keep) {
    MjTiles kinds;
    if (code) {
        const int kind = mahjongUtils.changeTileNum(*code);
        for (auto& ctrl : _arrSelfTileControl) {
            const auto& record = ctrl->getBetCanTing();
            if (record && record->bet == kind) {
                // Copied out, because the records may be cleared further down.
                kinds = record->ting;
                break;
            }
        }
    } else {
        kinds = doGetTingCards();
    }
    const int n = static_cast<int>(std::min<std::size_t>(kinds.size(), kTingTiles));
    for (std::size_t i = 0; i < kTingTiles; ++i) {
        eng::Node* tile = _n.tingTiles[i];
        if (!tile) continue;
        if (static_cast<int>(i) < n) mahjongUtils.setTileSpriteWithNum(*tile, kinds[i]);
        tile->setVisible(static_cast<int>(i) < n);
    }
    sizePanel(_n.tingBg, 60, 25, n);
    // Unless `keep` is set, the stored records are dropped; checkBetTing has to run again before
    // another lookup by code can find one.
    if (!keep)
        for (auto& ctrl : _arrSelfTileControl) ctrl->setBetCanTing(std::nullopt);
    if (_n.node_ting) _n.node_ting->setVisible(n > 0);
    if (_n.node_showBetTing) _n.node_showBetTing->setVisible(false);
}

// Shows what the hand would wait for after a discard, with the number of unseen tiles beside each
// kind. An empty optional just hides the panel and leaves its items as they were.
void MjGameBase::showBetTing(const std::optional<BetCanTing>& record) {
    if (record) {
        // A hand waiting on every kind names 34: the panel has 30 items and shows the first 30.
        const int n = static_cast<int>(std::min<std::size_t>(record->ting.size(), kBetTingItems));
        for (std::size_t i = 0; i < kBetTingItems; ++i) {
            const bool shown = static_cast<int>(i) < n;
            if (shown && _n.betTingTiles[i]) mahjongUtils.setTileSpriteWithNum(*_n.betTingTiles[i], record->ting[i]);
            if (shown && _n.betTingNums[i]) _n.betTingNums[i]->setString(std::to_string(getNotBetNum(record->ting[i])));
            if (_n.betTingItems[i]) _n.betTingItems[i]->setVisible(shown);
        }
        sizePanel(_n.betTingBg, 50, 37, n);
    }
    if (_n.node_showBetTing) _n.node_showBetTing->setVisible(record.has_value());
}

// Attaches to each own tile the waits that discarding it would give. Records name a kind and tiles
// hold codes, so the code is converted first, and two tiles of one kind both receive the record.
// Old records are cleared beforehand so that none survives a changed hand.
void MjGameBase::checkBetTing() {
    for (auto& ctrl : _arrSelfTileControl) ctrl->setBetCanTing(std::nullopt);
    for (const BetCanTing& record : doGetBetTingCards()) {
        if (!record.bet) continue;
        for (auto& ctrl : _arrSelfTileControl) {
            const auto code = ctrl->getTileInfo();
            if (code && mahjongUtils.changeTileNum(*code) == *record.bet) ctrl->setBetCanTing(record);
        }
    }
    if (_n.node_ting) _n.node_ting->setVisible(false);
}

// Tiles of a kind the player cannot see: 4 less those among the discards, melds, winning tiles and
// the own hand. One discarded and two in hand leave 1. It returns 0 as soon as four are found, so
// the result does not go negative.
int MjGameBase::getNotBetNum(int kind) const {
    int left = 4;
    // True once every tile of the kind is accounted for.
    auto seen = [&left, kind](int code) {
        // Tags of -1 are skipped before conversion, as they stand for no tile.
        if (code >= 0 && mahjongUtils.changeTileNum(code) == kind) --left;
        return left <= 0;
    };
    for (int view = 1; view <= kSeats; ++view) {
        const Seat& s = _n.seat[static_cast<std::size_t>(view)];
        for (const eng::Node* slot : s.beted)
            if (slot && seen(slot->getTag())) return 0;
        for (const auto& group : s.melds)
            for (const MeldTile& m : group)
                if (m.tile && seen(m.tile->getTag())) return 0;
        if (s.hand[kHandTiles - 1] && seen(s.hand[kHandTiles - 1]->getTag())) return 0;
    }
    for (const auto& ctrl : _arrSelfTileControl)
        if (auto code = ctrl->getTileInfo(); code && seen(*code)) return 0;
    return left;
}

// Touch -------------------------------------------------------------------------------------

SelfTileControl* MjGameBase::getSelectTile(eng::Vec2 point) const {
    for (const auto& ctrl : _arrSelfTileControl)
        if (ctrl->getTileInfo() && ctrl->getTileCanBet() && containsWorldPoint(ctrl->getTileBackImage(), point))
            return ctrl.get();
    return nullptr;
}

// Prepares the drag picture with the tile's face before any move shows it, then lowers the other
// tiles and tints matching discards.
void MjGameBase::setSelectTile(SelfTileControl* ctrl) {
    if (!ctrl) return;
    if (_tempTile && ctrl->getTileInfo()) mahjongUtils.setTileSprite(*_tempTile, *ctrl->getTileInfo());
    otherTileDown(ctrl);
    showSameBetedTiles(ctrl);
    playMjSound("touchmj");
    doSelectTile(ctrl);
}

// Tints visible discards of the selected kind and resets the others in the same pass, so a new
// selection needs no separate clean-up. Null resets them all and hides the waiting panel.
void MjGameBase::showSameBetedTiles(SelfTileControl* ctrl) {
    const std::optional<int> code = ctrl ? ctrl->getTileInfo() : std::nullopt;
    const int kind = code ? mahjongUtils.changeTileNum(*code) : -1;
    for (int view = 1; view <= std::min(USER_NUM, kSeats); ++view) {
        for (eng::Node* slot : _n.seat[static_cast<std::size_t>(view)].beted) {
            if (!slot) continue;
            const bool same = code && slot->isVisible() && slot->getTag() >= 0 &&
                              mahjongUtils.changeTileNum(slot->getTag()) == kind;
            slot->setColor(same ? kSameKindTint : kPlainTint);
        }
    }
    if (!ctrl) showBetTing(std::nullopt);
}

void MjGameBase::initTileTouchEvent() {
    if (_n.panel_tile) _n.panel_tile->addTouchEventListener(weakCall(this, &MjGameBase::onTileTouch));
}

// A touch selects on BEGAN, drags on MOVED and decides on ENDED: past kBetHeight discards the
// tile, on the tile itself leaves it raised, anywhere else lowers the hand.
void MjGameBase::onTileTouch(eng::Widget* sender, eng::Widget::TouchEventType type) {
    using Type = eng::Widget::TouchEventType;
    if (type == Type::BEGAN) {
        _touchBeginP = sender->getTouchBeganPosition();
        _selectTile = getSelectTile(*_touchBeginP);
        if (_selectTile) setSelectTile(_selectTile);
        return;
    }
    // Moves and ends of a touch that began before this hand are not ours.
    if (!_touchBeginP) return;
    auto hideDrag = [this] {
        if (_tempTile) _tempTile->setVisible(false);
    };
    if (type == Type::MOVED) {
        const eng::Vec2 at = sender->getTouchMovePosition();
        const float dx = at.x - _touchBeginP->x, dy = at.y - _touchBeginP->y;
        // The distance is measured from the start of the touch, so small jitter does not start a
        // drag, and moving back near the start hides the picture again.
        if (_selectTile && std::sqrt(dx * dx + dy * dy) > kDragDistance && _tempTile) {
            eng::Node* parent = _tempTile->getParent();
            _tempTile->setPosition(parent ? parent->convertToNodeSpace(at) : at);
            _tempTile->setVisible(true);
            _selectTile->tileHide();
        } else {
            hideDrag();
        }
        return;
    }
    if (type == Type::ENDED) {
        const eng::Vec2 at = sender->getTouchEndPosition();
        // Tested before the hit test, so height alone decides a discard, wherever the touch ends
        // sideways.
        if (_selectTile && at.y > kBetHeight) {
            betTile(_selectTile);
        } else if (_selectTile && containsWorldPoint(_selectTile->getTileBackImage(), at)) {
            hideDrag();
            _selectTile->tileUp();
        } else {
            hideDrag();
            otherTileDown();
        }
        _selectTile = nullptr;
        return;
    }
    // Any other event, such as a cancelled touch, drops the selection without discarding.
    hideDrag();
    otherTileDown();
    _selectTile = nullptr;
}
