#include "client/app/views/UpdateScene.h"

#include "client/packages/mvc/RegisterView.h"
#include "engine/core/Log.h"

HALL_REGISTER_VIEW(UpdateScene);

void UpdateScene::onCreate(const eng::Value&) {
    if (!getResourceNode()->findByPath("txt_msg"))
        eng::log::warn("UpdateScene: layout platfrom/scene/LoadScene has no \"txt_msg\"");
}
