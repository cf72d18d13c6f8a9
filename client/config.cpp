#include "client/config.h"

namespace config {
namespace {
int g_smallVision = GAME_INSTALL_VISION;
}
int gameSmallVision() { return g_smallVision; }
void setGameSmallVision(int v) { g_smallVision = v; }
}  // namespace config
