// The run command's road through the client binary, as scripts/run.sh walks it headless: launch,
// update, preloader, login scene, the desktop build's test login, the hall waiting layer, the gate
// login and the account, the lobby, the gold-coin rooms and back. A picture of every stop; no
// secret in the log.
#include <gtest/gtest.h>

#include <fstream>

#include "tests/integration/update/ClientRun.h"
#include "tests/support/LocalHall.h"

namespace {

namespace fs = std::filesystem;
using testsupport::LocalHall;

std::string readText(const fs::path& file) {
    std::ifstream in(file);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

TEST(MainRoad, TheRunCommandsScriptLogsInAndWalksTheLobbyAndTheGoldCoinRooms) {
    LocalHall hall({"--package", HALL_PACKAGE_DIR});
    ASSERT_TRUE(hall.started()) << hall.error();
    hall.control("file?delay=400");  // as run.sh slows it, so each stop stays for its picture
    const fs::path dir = fs::temp_directory_path() / ("hall-main-road-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "data");

    updateroad::ClientRun client(dir, hall.ports, readText(HALL_SOURCE_DIR "/scripts/main-road.script"), 60, "desktop");
    ASSERT_EQ(client.wait(std::chrono::seconds(90)), 0) << client.output();
    const std::string log = client.output();

    // The hall server saw the gate login accepted and the account asked for, for the test player.
    std::vector<std::string> tcp;
    for (const auto& r : hall.control("requests"))
        if (r.value("peer", "") == "tcp" && r.value("path", "").starts_with("REQ_"))
            tcp.push_back(r.value("path", "") + " " + r["query"].value("playerId", "") + " " +
                          (r["query"].value("success", true) ? "ok" : "refused"));
    ASSERT_GE(tcp.size(), 2u);
    EXPECT_EQ(std::vector<std::string>(tcp.begin(), tcp.begin() + 2),
              (std::vector<std::string>{"REQ_GATE_LOGIN 10001 ok", "REQ_GET_ACCOUNTINFO 10001 ok"}));
    for (const char* shot :
         {"01-launch.png", "03-preloader.png", "04-login.png", "05-agreed.png", "06-hall-connection.png",
          "07-lobby-entry.png", "08-lobby.png", "09-gold-rooms.png", "10-lobby-again.png"})
        EXPECT_TRUE(fs::exists(dir / "shots" / shot)) << shot;
    // The road's stops as the windows' pictures in the gallery.
    for (const auto& [shot, name] : std::vector<std::pair<const char*, const char*>>{
             {"01-launch.png", "app.views.UpdateScene@launch.png"},
             {"02-host-probe.png", "app.views.UpdateScene@host-probe.png"},
             {"03-preloader.png", "common.layer.LoadLayer@preloader.png"},
             {"04-login.png", "app.views.LoginScene@login.png"},
             {"05-agreed.png", "app.views.LoginScene@agreed.png"},
             {"06-hall-connection.png", "hall.HallWaitLayer@gate-login.png"},
             {"07-lobby-entry.png", "hall.HallScene@first-entry.png"},
             {"09-gold-rooms.png", "hall.GoldTimesScene@download-question.png"}})
        updateroad::keepInGallery(dir / "shots" / shot, name);
    for (const char* secret : {"token-", "ticket-", "pwd=", "password=", "user-login?", "123456"})
        EXPECT_EQ(log.find(secret), std::string::npos) << secret << "\n" << log;
    // A failed road keeps its pictures and log for a look.
    if (!HasFailure()) fs::remove_all(dir);
}
