#pragma once
// Included by the .cpp of a view class that registers itself under a module path.
#include "client/packages/mvc/AppBase.h"
#include "client/packages/mvc/ViewBase.h"

template <class T>
void registerView(const std::string& modulePath) {
    registerViewFactory(modulePath, [](AppBase* app, const std::string& name, const eng::Value& info) {
        auto made = ViewBase::create<T>(app, name, info);
        return ViewResult{made.view, made.error};
    });
}
