#pragma once
// The hall web endpoints whose replies follow what a player did before: the sign-in week
// (getSingInfo, Sing) and the mailbox (getMailList, getMailDetails, getMailReward,
// deleteMailList). Each player (the `userid` or `uid` of the query) starts from the reply files
// data/hall/replies/getSingInfo.json and getMailList.json; /__localhall/reset starts over.
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "Shared.h"

namespace localhall {

class HallRewards {
public:
    explicit HallRewards(Shared& shared) : _shared(shared) {}

    // The reply of one of these endpoints; none for any other.
    std::optional<Json> reply(const std::string& endpoint, const Json& query);
    void reset();

private:
    Json& week(const std::string& player);
    Json& mailbox(const std::string& player);
    Json* mail(const std::string& player, const Json& query);

    Shared& _shared;
    std::mutex _m;
    std::map<std::string, Json> _weeks;      // player -> {serialNum, isSign}
    std::map<std::string, Json> _mailboxes;  // player -> list of mails
};

}  // namespace localhall
