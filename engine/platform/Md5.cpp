/*
 * Computes MD5 text through OpenSSL, either directly or on a worker thread that takes one job at a
 * time. Caller and worker share the bytes, the digest and the flags under one mutex, and one
 * condition variable signals changes both ways. start() queues a job, work() hashes it, and
 * result() takes the digest and frees the place.
 */
#include "engine/platform/Md5.h"

#include <openssl/evp.h>

namespace eng {

std::string md5Hex(std::string_view bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_md5(), nullptr) != 1) return {};
    static const char* hex = "0123456789abcdef";
    std::string out;
    out.reserve(length * 2);
    for (unsigned int i = 0; i < length; ++i) {
        // High half first: byte 0x3A gives "3a".
        out.push_back(hex[digest[i] >> 4]);
        out.push_back(hex[digest[i] & 0xF]);
    }
    return out;
}

}  // namespace eng

namespace eng {

Md5Hasher::~Md5Hasher() {
    {
        std::unique_lock lock(_mutex);
        // A queued job is finished first, so its bytes must outlive this wait.
        _changed.wait(lock, [this] { return !_queued || _done; });
        _stop = true;
    }
    _changed.notify_all();
    if (_worker.joinable()) _worker.join();
}

void Md5Hasher::start(std::string_view bytes) {
    if (!_worker.joinable()) _worker = std::thread([this] { work(); });
    {
        std::unique_lock lock(_mutex);
        _changed.wait(lock, [this] { return !_queued || _done; });
        _bytes = bytes;
        _digest.clear();
        _queued = true;
        _done = false;
    }
    _changed.notify_all();
}

std::string Md5Hasher::result() {
    std::unique_lock lock(_mutex);
    if (!_queued) return {};
    _changed.wait(lock, [this] { return _done; });
    _queued = false;
    return std::move(_digest);
}

void Md5Hasher::work() {
    std::unique_lock lock(_mutex);
    while (true) {
        _changed.wait(lock, [this] { return _stop || (_queued && !_done); });
        if (_stop) return;
        const std::string_view bytes = _bytes;
        // Hashing runs unlocked, which holds because start() waits for _done before it replaces
        // _bytes.
        lock.unlock();
        std::string digest = md5Hex(bytes);
        lock.lock();
        _digest = std::move(digest);
        _done = true;
        _changed.notify_all();
    }
}

}  // namespace eng
