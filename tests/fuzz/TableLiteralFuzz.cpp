// The update server's table literals, read as data: any body reads or is refused with a
// place and a reason, never a crash; what reads has no deeper nesting than the limit.
#include "client/common/update/TableLiteral.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {
int depthOf(const eng::Value& v) {
    int deepest = 0;
    if (v.is_structured())
        for (const auto& e : v) deepest = std::max(deepest, depthOf(e));
    return v.is_structured() ? deepest + 1 : 0;
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto r = TableLiteral::read(fuzz::text(data, size));
    if (r.ok != r.error.empty()) fuzz::broken();
    if (r && depthOf(r.value) > TableLiteral::MAX_DEPTH) fuzz::broken();
    return 0;
}
