#pragma once
#include <string>
#include <vector>

#include "engine/platform/NativeBridge.h"

namespace eng {

// Records every call; a test answers as the shell would with deliverJsonAnswer/deliverRecordAnswer.
class FakeNativeBridge final : public NativeBridge {
public:
    void call(const NativeCall& call) override { _calls.push_back(call); }
    const std::vector<NativeCall>& calls() const { return _calls; }
    void clear() { _calls.clear(); }
    // The method names called so far, in order.
    std::vector<std::string> methods() const;

private:
    std::vector<NativeCall> _calls;
};

}  // namespace eng
