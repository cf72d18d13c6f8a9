/*
 * Fills the web server's address into the banner list and reads banner pictures from the data
 * folder.
 */
#include "HallLobby.h"

namespace localhall {

std::optional<Json> HallLobby::reply(const std::string& endpoint) const {
    if (endpoint != "getScrollImageData") return std::nullopt;
    std::string text = _shared.readData("hall/replies/getScrollImageData.json");
    const std::string mark = "${HALL_WEB}";
    const std::string host = "127.0.0.1:" + std::to_string(_shared.ports.web);
    // Continuing behind the inserted host keeps the loop from rescanning it.
    for (std::size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + host.size()))
        text.replace(at, mark.size(), host);
    Json j = Json::parse(text, nullptr, false);
    // Parsing does not throw here; malformed text gives the same empty result as an unknown
    // endpoint.
    if (j.is_discarded()) return std::nullopt;
    return j;
}

std::string HallLobby::picture(const std::string& name) const {
    return _shared.readData("hall/images/" + name + ".png");
}

}  // namespace localhall
