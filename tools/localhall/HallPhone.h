#pragma once
// The hall web endpoints of the phone window: the SMS code (getPhoneCheckingCode), binding or
// changing the account's number (bindPone, with the player id and gate ticket of a login) and
// the password reset (resetPassword). Every number is sent the data set's "checkingCode"; a
// binding or reset takes only a code sent to that number before. What they change (numbers,
// passwords) holds until /__localhall/reset and is what the phone login checks; the profile's
// profile and phone-number requests (getUserInfo, getPlayerPhoneNumber) show the number a
// binding left.
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>

#include "Shared.h"

namespace localhall {

class HallPhone {
public:
    explicit HallPhone(Shared& shared) : _shared(shared) {}

    // The reply of one of these endpoints; none for any other.
    std::optional<Json> reply(const std::string& endpoint, const Json& query);
    // A profile reply (getUserInfo) with the number a binding left for that player.
    std::string withBoundPhone(const std::string& body, const std::string& player);
    // The player whose number and password these are, "" when none.
    std::string playerFor(const std::string& phone, const std::string& password);
    void reset();

private:
    struct Changed {
        std::string phone;
        std::string password;
    };
    Changed current(const Json& account);  // the account as the player left it

    Shared& _shared;
    std::mutex _m;
    std::set<std::string> _codesSent;         // numbers a code went to
    std::map<std::string, Changed> _changed;  // player -> number and password now
};

}  // namespace localhall
