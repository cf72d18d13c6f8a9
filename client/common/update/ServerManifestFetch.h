#pragma once
// The server manifest as the start-up update, the pack download and the repair fetch it: one
// GET, read in the server-file form; a failed or unreadable reply shows "版本信息获取失败...!"
// and the same request goes again after the back-off wait, without end. The requests and the
// waits belong to the owner node: they end with it, and a reply that reaches an owner no
// longer on the screen is dropped.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "client/common/update/RetryBackoff.h"
#include "client/common/update/UpdateFiles.h"

namespace eng {
class Node;
}

class ServerManifestFetch {
public:
    static constexpr std::string_view FAILED_TEXT = "版本信息获取失败...!";

    struct Hooks {
        std::function<void()> beforeRequest;  // optional: each request, retries too
        std::function<void(const std::string& text)> showFailure;
        std::function<void(Manifest manifest)> onManifest;  // its `text` is the body as received
    };

    // The owner must be held by a shared_ptr; this object is a member of it (or outlives it).
    void start(eng::Node* owner, std::string url, Hooks hooks);
    const RetryBackoff& backoff() const { return _backoff; }

private:
    void send();

    std::weak_ptr<eng::Node> _owner;
    std::string _url;
    Hooks _hooks;
    RetryBackoff _backoff;
};
