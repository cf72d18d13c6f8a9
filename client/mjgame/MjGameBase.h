#pragma once
// Module "mjgame/MjGameBase": the view side of a mahjong table, the base of the mahjong packs'
// tables. GameBase runs the game and calls the three template methods; this class lays the
// tiles out on the table layout (its node names are fixed, see bindNodes) and offers the
// packs the operations and hooks below. The game loop itself stays in the packs.
//
// Seats: view seats are screen places, 1 the own player at the bottom, then right, top, left;
// the arguments named seat are server seats, turned into view seats by transformPos. Node
// tags of discard slots, meld tiles and hand tile 15 hold the code shown, -1 for none.
#include <array>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "client/game/GameBase.h"
#include "client/mjgame/MjTableFormats.h"
#include "client/mjgame/MjTypes.h"
#include "client/mjgame/SelfTileControl.h"
#include "engine/ui/Widget.h"

namespace eng {
class Text;
class TimelinePlayer;
}  // namespace eng

class MjGameBase : public GameBase {
public:
    static constexpr int kSeats = 4;
    static constexpr int kHandTiles = 15;  // 14 the drawn tile, 15 the won tile
    static constexpr int kMeldGroups = 4;
    static constexpr int kMeldTiles = 4;
    static constexpr int kDiscardSlots = 28;
    static constexpr int kShowTiles = 14;
    static constexpr int kTingTiles = 34;
    static constexpr int kBetTingItems = 30;
    static constexpr float kDragDistance = 35;  // a touch moved further drags the tile
    static constexpr float kBetHeight = 180;    // a drag released above this discards
    static constexpr int kBetPosActionTag = 100;
    static constexpr std::string_view kAnimationKey = "ChiPengGangHu";
    static constexpr std::string_view kBetPosLayout = "mjgame/node/BitPosNode";

    // The own melds as codes, per group of "node_special_1" (empty for a hidden group), and flat.
    struct SelfMelds {
        std::vector<MjTiles> groups;
        MjTiles all;
    };

    // Hooks for the packs ------------------------------------------------------------------
    virtual void doMjInitUi() {}
    virtual void doMjRegisterControl() {}
    virtual void doMjClearDisk() {}
    // The waiting kinds of the own hand, for showTing without a code.
    virtual MjTiles doGetTingCards() { return {}; }
    // The discards of the own 14-tile hand that leave it waiting.
    virtual std::vector<BetCanTing> doGetBetTingCards() { return {}; }
    virtual void doSelectTile(SelfTileControl* ctrl) {}
    virtual std::optional<int> doGetTileIcon(int code) { return std::nullopt; }
    // Must give the hand in display order; every pack overrides it.
    virtual MjTiles doSortHandCards(const MjTiles& codes) { return {}; }
    // The player discards ctrl's tile: the pack sends its request and shows the outcome.
    virtual void betTile(SelfTileControl* ctrl) {}

    // Own hand -------------------------------------------------------------------------------
    // A drawn code (0 or more) is held apart in control 14 whether or not the list holds it;
    // without one, takeFirstAsDrawn holds the first tile of a hand of fewer than 14.
    void updateSelfTile(const MjTiles& codes, bool takeFirstAsDrawn = false,
                        std::optional<int> drawnCode = std::nullopt);
    void showSelfCanBet();
    void removeHandCPGTiles(std::string_view meldString);
    void otherTileDown(SelfTileControl* except = nullptr);

    // Other seats and the end of a hand ------------------------------------------------------
    void setPlayerLastNum(int view, int n, bool hasDrawn);
    void showAllHandsTile(const std::vector<ShowHandInfo>& hands);

    // Turn timer and wall --------------------------------------------------------------------
    void showViewPosTime(int view, int ms);
    void setDNXBRotation();
    void setLastNum(int n);

    // Melds, wins, effects --------------------------------------------------------------------
    void showViewPosCPG(int view, std::string_view meldString);
    SelfMelds getSelfCpgArr() const;
    void showHuTile(int view, int code, int actionType, int order, bool animate);
    void showEffect(int view, int actionType);

    // Discards -------------------------------------------------------------------------------
    void showTileBet(int view, int seat, int code);
    void showViewPosAllBeteds(int view, int seat, std::string_view discardStr);
    void showNotEnoughTile(int view, int seat, int code, bool animate);
    void removeBetedCard(int code);
    // The marker over a discard: shown over node when flag is 1, hidden otherwise.
    void showBetPos(int flag, eng::Node* node = nullptr);

    // Waiting tiles --------------------------------------------------------------------------
    void showTing(std::optional<int> code, bool keep = false);
    void showBetTing(const std::optional<BetCanTing>& record);
    void checkBetTing();
    int getNotBetNum(int kind) const;

    // Touch handling -------------------------------------------------------------------------
    SelfTileControl* getSelectTile(eng::Vec2 point) const;
    void setSelectTile(SelfTileControl* ctrl);
    // nullptr stands for "-1": every slot back to its colour and the bet-ting panel hidden.
    void showSameBetedTiles(SelfTileControl* ctrl);
    void initTileTouchEvent();

    // Fields ---------------------------------------------------------------------------------
    std::vector<std::shared_ptr<SelfTileControl>> _arrSelfTileControl;
    MjTiles _arrSelfTiles;
    SelfTileControl* _selectTile = nullptr;
    eng::Node* _tempTile = nullptr;
    std::optional<eng::Vec2> _touchBeginP;
    MjTiles _arrGhost;
    bool _isAGHideAll = false;
    std::vector<std::shared_ptr<ControlBase>> _dealControl;
    int _nowViewPos = 0;

protected:
    void doInitUi() override;
    void doRegisterControl() override;
    void doClearDisk() override;

private:
    struct MeldTile {
        eng::Node* tile = nullptr;
        eng::Node* back = nullptr;
        eng::Node* arrow = nullptr;
    };
    struct Seat {
        std::array<eng::Node*, kHandTiles> hand{};
        eng::Node* huAnimation = nullptr;  // "node_animation" of hand tile 15
        std::array<eng::Node*, kMeldGroups> groups{};
        std::array<std::array<MeldTile, kMeldTiles>, kMeldGroups> melds{};
        std::array<eng::Node*, kDiscardSlots> beted{};
        std::array<eng::Node*, kShowTiles> show{};
        eng::Text* huInfo = nullptr;
    };

    void bindNodes();
    void bindSeat(int view, bool optional);
    Seat* seatAt(int view);
    void onTileTouch(eng::Widget* sender, eng::Widget::TouchEventType type);
    void countDown(int view);
    void playMovement(eng::Node* anchor, const std::string& movement);
    void clearSlot(eng::Node* slot);
    void fillSlot(eng::Node* slot, int code);
    // A hidden slot not already promised to a discard that shows on a later frame.
    eng::Node* freeSlot(Seat& seat);
    void revealSlot(eng::Node* slot, bool sound);
    void sizePanel(eng::Node* bg, float base, float perItem, int n);

    struct {
        std::array<Seat, kSeats + 1> seat{};  // by view seat, 0 unused
        eng::Node* node_ting = nullptr;
        std::array<eng::Node*, kTingTiles> tingTiles{};
        eng::Node* tingBg = nullptr;
        eng::Node* node_showBetTing = nullptr;
        std::array<eng::Node*, kBetTingItems> betTingItems{};
        std::array<eng::Node*, kBetTingItems> betTingTiles{};
        std::array<eng::Text*, kBetTingItems> betTingNums{};
        eng::Node* betTingBg = nullptr;
        eng::Node* node_time = nullptr;
        eng::Node* sprite_dnxb = nullptr;
        std::array<eng::Node*, kSeats + 1> lights{};  // by server seat
        eng::Text* txt_time = nullptr;
        eng::Node* node_game_info = nullptr;
        eng::Text* txt_lastNum = nullptr;
        std::array<eng::Node*, kSeats + 1> moves{};  // 0 the centre, then by view seat
        eng::Node* node_betPos = nullptr;
        eng::Node* sprite_move = nullptr;
        eng::Widget* panel_tile = nullptr;
    } _n;

    std::shared_ptr<eng::TimelinePlayer> _betPosTimeline;
    bool _betPosTried = false;
    std::set<const eng::Node*> _pendingSlots;
    int _timeLeft = 0;
    std::mt19937 _voiceRandom{std::random_device{}()};
};
