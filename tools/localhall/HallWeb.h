#pragma once
// The hall's web server: the host probe and the login ("/mirelan/i/appinterface/user-login"),
// the domain test ("/mirelan/i/appinterface/test"), and every other endpoint under
// "/mirelan/i/appinterface/<name>" from data/hall/replies/<name>.json (GET, or POST with a form
// body, which the request log keeps whole under "$body"), and the lobby's banner pictures under
// "/hallimg/" (HallLobby). The control endpoints
// under "/__localhall/" switch reply and fault modes for tests.
#include <httplib.h>

#include <thread>

#include "HallLobby.h"
#include "HallPhone.h"
#include "HallRewards.h"
#include "Shared.h"

namespace localhall {

class HallTcp;

class HallWeb {
public:
    HallWeb(Shared& shared, HallTcp& tcp);
    ~HallWeb();
    int bind(int port);
    void start();
    void stop();

private:
    // Writes the reply of the endpoint in its current mode; false when the mode is "ok".
    bool replyInMode(const std::string& endpoint, httplib::Response& res);
    void login(const httplib::Request& req, httplib::Response& res);
    // Any other endpoint, from its reply file (see replyFile).
    void endpoint(const httplib::Request& req, httplib::Response& res);
    // A reply that depends on the query: "<name>.<key>=<value>.json" for the first query pair
    // (in key order) that has such a file, else "<name>.json"; "" when there is none.
    std::string replyFile(const std::string& name, const httplib::Request& req) const;
    void control(const httplib::Request& req, httplib::Response& res);

    Shared& _shared;
    HallTcp& _tcp;
    HallRewards _rewards;
    HallLobby _lobby;
    HallPhone _phone;
    httplib::Server _server;
    std::thread _thread;
};

}  // namespace localhall
