#pragma once
// The parameter of a wait layer built on LoadAndSocketLayer, read tolerantly from the table
// that openWindow passes (values::asInteger): a missing or mistyped field keeps its default.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/platform/Value.h"

// `type` of the parameter.
enum class WaitMode : int {
    None = 0,
    CreateRoom = 1,
    JoinRoom = 2,
    Reconnect = 3,
    Login = 4,
    QuickGold = 5,
    ChangeDisk = 6,
    EnterMatch = 7,
    EnterRoom = 8,
};

struct WaitLayerInfo {
    WaitMode type = WaitMode::None;
    std::int64_t socketId = 0;    // the game id, 0 for the hall
    std::int64_t socketType = 0;  // the room type, 0 for the hall
    eng::Value arrSafeIps = eng::Value::array();
    eng::Value roomId;
    eng::Value playKey;
    eng::Value goldType;
    eng::Value minNeed;
    eng::Value timesType;
    eng::Value raw;  // the whole table, for the creation fields a subclass reads

    static WaitLayerInfo read(const eng::Value& info);
    // The table a wait layer is opened with: `raw`'s fields, then `type`, the socket fields,
    // `arrSafeIps` and the named fields that are set. read(toValue()) gives the same record.
    eng::Value toValue() const;

    // The modes whose addresses come with the parameter (the others ask the hall server).
    bool connectsAtOnce() const;

    // The matching parameter of modes 5 and 6: game id, "_playKey_", play key ("7_playKey_2").
    static std::string matchingParam(const eng::Value& gameId, const eng::Value& playKey);
};
