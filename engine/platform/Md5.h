#pragma once
#include <condition_variable>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

namespace eng {

// MD5 of the bytes as 32 lower-case hexadecimal digits (the form the update manifest uses).
std::string md5Hex(std::string_view bytes);

// md5Hex on a thread of its own, one job at a time, so that the caller can do other work on
// the same bytes meanwhile (write them out while they are checked).
class Md5Hasher {
public:
    Md5Hasher() = default;
    ~Md5Hasher();
    Md5Hasher(const Md5Hasher&) = delete;
    Md5Hasher& operator=(const Md5Hasher&) = delete;

    // Starts on the bytes, which must stay alive and unchanged until result() returns. A job
    // whose result was not taken is waited for first.
    void start(std::string_view bytes);
    // The hash of the bytes of the last start(); waits for it. Empty without a start().
    std::string result();

private:
    void work();

    std::mutex _mutex;
    std::condition_variable _changed;
    std::string_view _bytes;
    std::string _digest;
    bool _queued = false;  // start() given, result() not taken yet
    bool _done = false;
    bool _stop = false;
    std::thread _worker;
};

}  // namespace eng
