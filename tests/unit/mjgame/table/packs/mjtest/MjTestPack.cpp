// A small mahjong test pack: its table derives from MjGameBase on a layout that holds every
// node the base binds (MjTestTable.json, written by make_layout.py). It deals, sorts with the
// tile logic's sorts, takes its waits from the wait search and discards through betTile, all
// locally; a test drives the rest through the base's operations and these "CUSTOM" commands:
//   MJTEST_DEAL {hand: [codes], drawn: code}   a new hand; without a hand, a shuffled wall
//   MJTEST_SET {refuse: bool}                  refused discards come back to the hand
// It reports MJTEST_BET (the code), MJTEST_SELECT (the code) and MJTEST_VOICE {view, kind, n}.
//
// Parameter: {players (4), self (1), deal: bool, showcase: bool}; server seats run 1 to
// players. With two players the other one sits opposite and the empty sides are the areas of
// server seats 3 (right) and 4 (left), where the overflow of long discard rows goes.
#include <algorithm>
#include <memory>
#include <random>
#include <string>

#include "client/mjgame/MahjongUtils.h"
#include "client/mjgame/MjGameBase.h"
#include "client/mjgame/ShowBetNode.h"
#include "client/packages/mvc/AppBase.h"
#include "client/rcs/Utils.h"
#include "client/rcs/ValueReader.h"
#include "engine/platform/ModuleRegistry.h"

namespace {

// A physical tile: block, copy (the bits 16 and 32), face.
int codeOf(int kind, int copy) {
    const int suit = TileKind::suit(kind), rank = TileKind::rank(kind);
    if (suit == 4) return 192 + copy * 16 + (kind - TileKind::kFirstHonour);
    const int block = suit == 3 ? 0 : suit;  // block 0 holds the 3x suit
    return block * 64 + copy * 16 + (rank - 1);
}

MjTiles codesOf(const eng::Value& list) {
    MjTiles codes;
    if (!list.is_array()) return codes;
    for (const auto& v : list)
        if (auto code = values::asInteger(v)) codes.push_back(static_cast<int>(*code));
    return codes;
}

class MjTestVoice final : public UserInfoControl {
public:
    explicit MjTestVoice(int view) : _view(view) {}
    void playSound(int kind, int n) override {
        Utils::utils::sendCustomEvt("MJTEST_VOICE", eng::Value{{"view", _view}, {"kind", kind}, {"n", n}});
    }

private:
    int _view;
};

class MjTestTable final : public MjGameBase {
    HALL_VIEW_RESOURCE(MjTestTable, MJTEST_LAYOUT)
public:
    int transformPos(int serverSeat) const override {
        if (serverSeat < 1 || serverSeat > USER_NUM) return 0;
        const int self = _selfPos >= 1 && _selfPos <= _playerNum ? _selfPos : 1;
        if (_playerNum == 2) {
            if (serverSeat > 2) return serverSeat == 3 ? 2 : 4;
            return serverSeat == self ? 1 : 3;
        }
        if (serverSeat > _playerNum) return 0;
        return (serverSeat - self + _playerNum) % _playerNum + 1;
    }

    void onEnter() override {
        MjGameBase::onEnter();
        if (_entered) return;
        _entered = true;
        if (values::asBool(values::field(_info, "showcase"), false)) showcase();
        else if (values::asBool(values::field(_info, "deal"), false)) deal({}, std::nullopt);
    }

protected:
    void prepareFields() override {
        _playerNum = static_cast<int>(values::asInteger(values::field(_info, "players"), 4));
        _selfPos = static_cast<int>(values::asInteger(values::field(_info, "self"), 1));
        USER_NUM = 4;
    }
    void doMjInitUi() override { addCustomEvent(); }
    void doMjRegisterControl() override {
        for (int view = 1; view <= USER_NUM; ++view) _arrUserInfoControl[view] = std::make_shared<MjTestVoice>(view);
    }

    MjTiles doSortHandCards(const MjTiles& codes) override {
        MjTiles out;
        if (_arrGhost.empty()) mahjongUtils.sortCard(out, codes);
        else mahjongUtils.sortCardHasGhost(out, codes, _arrGhost);
        return out;
    }
    MjTiles doGetTingCards() override {
        return mahjongUtils.getTingCards(_arrSelfTiles, _arrGhost, {TingRule::SevenPairs}, false);
    }
    std::vector<BetCanTing> doGetBetTingCards() override {
        return mahjongUtils.getBetTingTiles(_arrSelfTiles, _arrGhost, {TingRule::SevenPairs}, false);
    }
    void doSelectTile(SelfTileControl* ctrl) override {
        Utils::utils::sendCustomEvt("MJTEST_SELECT", ctrl->getTileInfo().value_or(-1));
    }

    void betTile(SelfTileControl* ctrl) override {
        const auto code = ctrl->getTileInfo();
        if (!code) return;
        Utils::utils::sendCustomEvt("MJTEST_BET", *code);
        if (_tempTile) _tempTile->setVisible(false);
        if (_refuse) {
            // The server said no: the tile goes back into the hand as it was.
            otherTileDown();
            ctrl->tileDown();
            return;
        }
        showTing(*code);
        MjTiles rest = _arrSelfTiles;
        rest.erase(std::find(rest.begin(), rest.end(), *code));
        updateSelfTile(rest);
        showSelfCanBet();
        showTileBet(1, _selfPos, *code);
    }

    void onCoustomEvt(const Command& cmd, const EventData& data) override {
        const eng::Value& v = data.value();
        if (cmd == "MJTEST_DEAL") {
            std::optional<int> drawn;
            if (auto d = values::asInteger(values::field(v, "drawn"))) drawn = static_cast<int>(*d);
            deal(codesOf(values::field(v, "hand")), drawn);
        } else if (cmd == "MJTEST_SET") {
            _refuse = values::asBool(values::field(v, "refuse"), _refuse);
        }
    }

private:
    // A new hand: the given own hand (or 13 from a shuffled wall, and a drawn tile), 13 backs
    // at the other seats, the own turn on the timer.
    void deal(MjTiles hand, std::optional<int> drawn) {
        clearDisk();
        MjTiles wall;
        for (int kind : TileKind::kAll)
            for (int copy = 0; copy < 4; ++copy) wall.push_back(codeOf(kind, copy));
        if (hand.empty()) {
            std::shuffle(wall.begin(), wall.end(), std::mt19937(7));
            hand.assign(wall.begin(), wall.begin() + 13);
            drawn = wall[13];
        }
        updateSelfTile(hand, false, drawn);
        showSelfCanBet();
        for (int view = 2; view <= USER_NUM; ++view)
            if (view == 3 || _playerNum != 2) setPlayerLastNum(view, 13, false);
        setLastNum(static_cast<int>(wall.size()) - 13 * _playerNum - 1);
        setDNXBRotation();
        showViewPosTime(1, 15000);
        checkBetTing();
    }

    // Every seat full: hands, melds of each kind, discards, a win, both waiting panels and the
    // enlarged discard at each seat.
    void showcase() {
        // 11 12 13 | 21 22 23 | 35 36 37 | 45 45 | 19 19, drawn 28: discarding the 28 waits on
        // 19 and 45.
        deal({codeOf(11, 0), codeOf(12, 0), codeOf(13, 0), codeOf(21, 0), codeOf(22, 0), codeOf(23, 0), codeOf(35, 0),
              codeOf(36, 0), codeOf(37, 0), codeOf(45, 0), codeOf(45, 1), codeOf(19, 0), codeOf(19, 1)},
             codeOf(28, 0));
        setPlayerLastNum(2, 7, true);
        setPlayerLastNum(3, 10, false);
        setPlayerLastNum(4, 13, false);
        auto meld = [](std::vector<int> codes, int type, int from) {
            std::string text;
            for (int c : codes) text += (text.empty() ? "" : ",") + std::to_string(c);
            return text + "_" + std::to_string(type) + "_0_" + std::to_string(from);
        };
        showViewPosCPG(2, meld({codeOf(14, 1), codeOf(14, 2), codeOf(14, 3)}, 2, 1) + "|" +
                              meld({codeOf(42, 0), codeOf(42, 1), codeOf(42, 2), codeOf(42, 3)}, 5, 2));
        showViewPosCPG(3, meld({codeOf(33, 0), codeOf(33, 1), codeOf(33, 2), codeOf(33, 3)}, 3, 4));
        showViewPosCPG(4, meld({codeOf(25, 1), codeOf(26, 1), codeOf(27, 1)}, 8, 3) + "|" +
                              meld({codeOf(31, 0), codeOf(31, 1), codeOf(31, 2)}, 2, 2));
        std::string discards[5];
        const int kinds[] = {41, 17, 29, 34, 46, 15, 38, 43, 24, 32, 47, 16};
        for (int view = 1; view <= 4; ++view)
            for (int i = 0; i < 9 + view; ++i)
                discards[view] += (i ? "," : "") + std::to_string(codeOf(kinds[(i + view) % 12], view % 4));
        for (int view = 1; view <= 4; ++view) {
            int seat = 1;
            while (transformPos(seat) != view && seat < 4) ++seat;
            showViewPosAllBeteds(view, seat, discards[view]);
        }
        showBetPos(1, resNode->findByPath("node_beted_4/tile_13"));
        showHuTile(3, codeOf(39, 3), ActionType::ZiMo, 1, false);
        showViewPosTime(2, 12000);
        const auto record = _arrSelfTileControl[13]->getBetCanTing();
        showTing(codeOf(28, 0), true);
        showBetTing(record);
        for (int view = 1; view <= 4; ++view) {
            auto big = ViewBase::create<ShowBetNode>(getApp(), "", eng::Value()).view;
            if (big) big->show(this, view, TileKind::kAll[static_cast<std::size_t>(view * 7)]);
        }
    }

    bool _entered = false;
    bool _refuse = false;
};

}  // namespace

ENG_PACK_ENTRY(registrar) {
    registrar->add(
        "mjtest/MjTestTable",
        [](const std::any& app, const std::string& name, const eng::Value& info) -> std::shared_ptr<eng::Node> {
            AppBase* const* a = std::any_cast<AppBase*>(&app);
            return ViewBase::create<MjTestTable>(a ? *a : nullptr, name, info).view;
        });
    return true;
}
