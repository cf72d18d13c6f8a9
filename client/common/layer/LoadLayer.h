#pragma once
// Module "common/layer/LoadLayer": the preloader. It loads the loader's resource list into the
// engine's caches one item at a time, at most one start per frame and each after the previous
// one completed, so the waiting animation keeps playing; then it enters the loader's scene
// with the whole window parameter. The connection waiting layers reuse its scene entry.
#include <string>

#include "client/base/layer/WaitBaseLayer.h"
#include "client/packages/mvc/ResEntry.h"
#include "engine/core/Scheduler.h"

namespace loadlayer {
// The rows of `res_list`; a row that is no table becomes an entry of no type (skipped).
ResList readResList(const eng::Value& resList);
// The smallest whole number not below index / count * 100 (0 for an empty list).
int percentOf(int index, int count);
}  // namespace loadlayer

class LoadLayer : public WaitBaseLayer {
    HALL_VIEW_LAYOUT(LoadLayer, "common/layer/LoadLayer", "common/layer/WaitLayer")

public:
    void initUi(const eng::Value& info) override;
    void doEnter() override;

    // The scene entry: the context of DataManager becomes (socketId, socketType) when both are
    // given; then the scene `packageName` of the loader is entered with the whole window
    // parameter and the loader's transition, time and extra argument.
    void enterScene();

    int loadIndex() const { return _loadIndex; }
    bool isLoading() const { return _isLoading; }

protected:
    std::string timelineFile() const override { return std::string(RESOURCE_FILENAME); }
    void starLoading(const eng::Value& loadConfig);

    eng::Value _enterParams;  // the window parameter, handed to the entered scene whole
    eng::Value _enterScene;   // the loader's `scene` record
    eng::Value _socketId;
    eng::Value _socketType;

private:
    void loading();
    void startItem(const ResEntry& item);
    void itemDone();

    ResList _loadList;
    int _loadIndex = 1;
    int _loadAllCount = 0;
    bool _isLoading = false;
    eng::TimerHandle _updateTimer = 0;
};
