/*
 * Opens the ranking's explanation panel, adding the shared activity atlas to its release table.
 */
#include "client/hall/layer/ShowDetailLayer.h"

#include "client/hall/layer/NewRankLayer.h"
#include "client/packages/mvc/RegisterView.h"

HALL_REGISTER_VIEW(ShowDetailLayer);

void ShowDetailLayer::initUi(const eng::Value&) { _releaseTable.push_back(newrank::activityAtlas()); }
