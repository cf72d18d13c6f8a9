/*
 * Declares the application class, which extends AppBase with a creation hook.
 */
#pragma once
#include "client/packages/mvc/AppBase.h"

class MyApp : public AppBase {
public:
    using AppBase::AppBase;

protected:
    void onCreate() override;
};
