#pragma once
// The static file host of the update: HallUrlList under "/qorlv/v2/", is_full_update,
// version_list and the listed files under the update roots "/qorlv/v2/android/" and
// "/qorlv/v2/ios/" (both serve the same data/filehost/update folder). Query strings are ignored.
#include <httplib.h>

#include <thread>

#include "Shared.h"

namespace localhall {

class FileHost {
public:
    explicit FileHost(Shared& shared);
    ~FileHost();
    int bind(int port);  // the bound port, or -1
    void start();
    void stop();

private:
    void serveUpdateFile(const std::string& rest, httplib::Response& res);
    Shared& _shared;
    httplib::Server _server;
    std::thread _thread;
};

}  // namespace localhall
