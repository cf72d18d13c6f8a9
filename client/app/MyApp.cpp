/*
 * Seeds the C random generator from the clock at creation, so std::rand differs between runs.
 */
#include "client/app/MyApp.h"

#include <cstdlib>
#include <ctime>

void MyApp::onCreate() { std::srand(static_cast<unsigned>(std::time(nullptr))); }
