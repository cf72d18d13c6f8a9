#pragma once
// The static file host of the update: HallUrlList under "/qorlv/v2/", is_full_update,
// version_list and the listed files under the update roots "/qorlv/v2/android/" and
// "/qorlv/v2/ios/" (both serve the same tree). Query strings are ignored.
//
// Two trees. Without --package: data/filehost/update, with its hand-made version_list. With
// --package DIR: the published tree, made when the host starts from the built package (every
// file of its res/ and src/) with data/filehost/published laid over it: one changed file of an
// installed pack, a pack the package does not carry in a folder the first start lists as
// installed (so the update fetches it), and a file of a pack that is not installed (so only a
// pack download fetches it). Its version_list is made from those files.
//
// Modes (Shared::fileOption, set with /__localhall/file?...):
//   tree=plain       the package alone, without the overlay (a server equal to the install)
//   manifest=hostile the version_list also lists a path that climbs out of the folder
//   delay=MS         every reply of the file host waits MS milliseconds (a slow host)
// and per path (Shared::fileDamage): md5, truncate, missing, and stall (the reply is held
// until the mode is reset, so an update can be stopped at a chosen file).
#include <httplib.h>

#include <atomic>
#include <map>
#include <string>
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
    struct Tree {
        std::map<std::string, std::string> files;  // manifest path -> real file
        std::string manifest;                      // its version_list text
    };
    void publish(const std::string& packageDir);
    void serveUpdateFile(const std::string& rest, httplib::Response& res);
    // Waits as the modes ask before a reply; false when the host is stopping.
    bool hold(const std::string& rest);

    Shared& _shared;
    httplib::Server _server;
    std::thread _thread;
    std::atomic<bool> _stopping{false};
    bool _published = false;
    Tree _plain;    // the package as built
    Tree _changed;  // with the overlay
};

}  // namespace localhall
