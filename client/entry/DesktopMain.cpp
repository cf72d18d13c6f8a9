#include "engine/core/Log.h"

int main(int argc, char** argv) {
    eng::log::info("hallclient: starting");
    return 0;
}
