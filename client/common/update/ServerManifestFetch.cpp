/*
 * Runs a request loop: send issues the GET, and its reply either delivers the manifest and resets
 * the wait, or reports the failure and schedules send again. The reply and the timer hold the
 * owner weakly and lock it before they touch this object, which may have gone with it.
 */
#include "client/common/update/ServerManifestFetch.h"

#include "client/base/HttpLimits.h"
#include "engine/core/Log.h"
#include "engine/platform/HttpClient.h"
#include "engine/scene/Node.h"

void ServerManifestFetch::start(eng::Node* owner, std::string url, Hooks hooks) {
    // A null owner leaves the weak pointer empty, so no reply gets past the lock in send.
    _owner = owner ? owner->weak_from_this() : std::weak_ptr<eng::Node>();
    _url = std::move(url);
    _hooks = std::move(hooks);
    send();
}

void ServerManifestFetch::send() {
    if (_hooks.beforeRequest) _hooks.beforeRequest();
    // `this` lives as long as the owner; the request is dropped once the owner has gone.
    eng::HttpClient::instance().get(
        _url,
        [this, weak = _owner](const eng::HttpResponse& r) {
            auto owner = weak.lock();
            // Leaving here schedules no retry either, so the loop ends for an owner that is off
            // the scene.
            if (!owner || !owner->isRunning()) return;
            std::string why;
            if (r.succeeded()) {
                auto m = UpdateFiles::readManifest(r.body);
                if (m) {
                    _backoff.succeeded();
                    if (_hooks.onManifest) _hooks.onManifest(std::move(*m.value));
                    return;
                }
                why = m.error;
            } else {
                why = r.completed ? "status " + std::to_string(r.status) : r.error;
            }
            eng::log::warn("server manifest " + eng::log::withoutQuery(_url) + ": " + why);
            if (_hooks.showFailure) _hooks.showFailure(std::string(FAILED_TEXT));
            _backoff.retryLater(owner.get(), [this, weak] {
                if (weak.lock()) send();
            });
        },
        _owner, httpLimits::upTo(httpLimits::VERSION_LIST));
}
