// The three files of the update server, each read from the same bytes: a body gives a typed
// record or a reason, never a crash, and what a manifest accepts is sane.
#include "client/common/update/UpdateFiles.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto body = fuzz::text(data, size);
    if (auto hosts = UpdateFiles::readHallUrlList(body)) {
        for (const auto& h : *hosts.value)
            if (!UpdateFiles::isHostEntry(h)) fuzz::broken();
    }
    (void)UpdateFiles::readIsFullUpdate(body);
    if (auto manifest = UpdateFiles::readManifest(body)) {
        for (const auto* table : {&manifest.value->res, &manifest.value->src})
            for (const auto& [path, entry] : *table)
                if (path.empty() || entry.size < 0 || !UpdateFiles::isMd5Text(entry.md5)) fuzz::broken();
    }
    return 0;
}
