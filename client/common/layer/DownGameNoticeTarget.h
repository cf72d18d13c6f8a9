#pragma once
// What the pack download layer ("common/layer/DownGameLayer") takes besides its parameter: the
// hall waiting layer fetches the club and match packs without the success toast.
class DownGameNoticeTarget {
public:
    virtual ~DownGameNoticeTarget() = default;
    virtual void setNoticeState(bool show) = 0;
};
