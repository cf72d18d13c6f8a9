/*
 * Records requests and holds their answers until poll() delivers them. add stores a request and
 * its callback under the same index and may answer it at once from a script; reply and
 * failTransport answer by id. All answers go through finish, which queues them in _done, so no
 * callback runs outside poll().
 */
#include "tests/doubles/FakeHttpClient.h"

#include "engine/core/Log.h"
#include "engine/core/WeakHandle.h"

namespace eng {
namespace {
bool matches(const std::string& pattern, const std::string& url) {
    std::string plain = log::withoutQuery(url);
    if (!pattern.empty() && pattern.back() == '*') {
        return plain.compare(0, pattern.size() - 1, pattern, 0, pattern.size() - 1) == 0;
    }
    return plain == pattern;
}
}  // namespace

HttpRequestId FakeHttpClient::get(std::string url, HttpCallback done, HttpOwner owner, HttpOptions options) {
    return add(HttpMethod::Get, std::move(url), {}, std::move(done), std::move(owner), options);
}

HttpRequestId FakeHttpClient::post(std::string url, std::string formBody, HttpCallback done, HttpOwner owner,
                                   HttpOptions options) {
    return add(HttpMethod::Post, std::move(url), std::move(formBody), std::move(done), std::move(owner), options);
}

HttpRequestId FakeHttpClient::add(HttpMethod method, std::string url, std::string body, HttpCallback done,
                                  HttpOwner owner, HttpOptions options) {
    // Ids start at 1 because 0 means no request; entries are not erased, so id - 1 stays a valid
    // index.
    HttpRequestId id = _requests.size() + 1;
    _requests.push_back({id, method, url, std::move(body), false, options.maxBodyBytes});
    Entry e;
    e.done = std::move(done);
    // An empty weak pointer also reads as expired, so poll() needs this flag to tell no owner from
    // a lost one.
    e.hasOwner = !isEmptyWeak(owner);
    e.owner = std::move(owner);
    _entries.push_back(std::move(e));
    // Scripts are tried in the order they were added, and the first match answers.
    for (const auto& s : _scripts) {
        if (matches(s.pattern, url)) {
            finish(id, s.response);
            break;
        }
    }
    return id;
}

void FakeHttpClient::script(std::string urlWithoutQuery, HttpResponse response) {
    _scripts.push_back({std::move(urlWithoutQuery), std::move(response)});
}

bool FakeHttpClient::finish(HttpRequestId id, HttpResponse response) {
    if (id == 0 || id > _requests.size() || _requests[id - 1].finished) return false;
    _requests[id - 1].finished = true;
    // A body exactly at the limit passes: with a limit of 10, 10 bytes arrive and 11 become an
    // error.
    if (response.completed && response.body.size() > _requests[id - 1].maxBodyBytes) {
        response = HttpResponse{};
        response.error = bodyLimitError(_requests[id - 1].maxBodyBytes);
    }
    _done.emplace_back(id, std::move(response));
    return true;
}

bool FakeHttpClient::reply(HttpRequestId id, long status, std::string body) {
    HttpResponse r;
    r.completed = true;
    r.status = status;
    r.body = std::move(body);
    return finish(id, std::move(r));
}

bool FakeHttpClient::failTransport(HttpRequestId id, std::string error) {
    HttpResponse r;
    r.error = std::move(error);
    return finish(id, std::move(r));
}

HttpRequestId FakeHttpClient::oldestPending() const {
    for (const auto& r : _requests) {
        if (!r.finished) return r.id;
    }
    return 0;
}

// An answer already queued stays in _done and counts as pending until the next poll, which skips
// it for lack of a callback.
void FakeHttpClient::cancel(HttpRequestId id) {
    if (id == 0 || id > _requests.size()) return;
    _requests[id - 1].finished = true;
    _entries[id - 1].done = nullptr;
}

void FakeHttpClient::poll() {
    // Only what was done before this poll: answers scripted by callbacks wait for the next one.
    auto batch = std::move(_done);
    // A moved-from deque has unspecified contents, so it is emptied explicitly.
    _done.clear();
    for (auto& [id, response] : batch) {
        Entry& e = _entries[id - 1];
        auto done = std::move(e.done);
        e.done = nullptr;
        if (!done) continue;
        if (e.hasOwner && e.owner.expired()) continue;
        // The callback may send a new request and so reallocate _entries; e must not be used after
        // this call.
        done(response);
    }
}

// Counts unanswered requests plus undelivered answers: of three requests with one answered, it
// gives 3 until poll() and 2 after.
std::size_t FakeHttpClient::pending() const {
    std::size_t n = _done.size();
    for (const auto& r : _requests) {
        if (!r.finished) ++n;
    }
    return n;
}

}  // namespace eng
