#include "client/app/views/UpdateScene.h"

#include "client/packages/mvc/RegisterView.h"
#include "engine/ui/Text.h"

HALL_REGISTER_VIEW(UpdateScene);

void UpdateScene::onCreate(const eng::Value&) { _n.txt_msg = bind<eng::Text>(getResourceNode(), "txt_msg"); }
