#pragma once
// The shape of an HTTP request function as windows pass it around: send(caller, url, ok, fail),
// like UIBase::sendGetHttp. ok gets the reply text; fail gets the finished request (status,
// transport error).
#include <functional>
#include <string>

#include "engine/platform/HttpClient.h"

class UIBase;

using HttpOkFn = std::function<void(const std::string& body)>;
using HttpFailFn = std::function<void(const eng::HttpResponse& request)>;
using SendFn = std::function<void(UIBase* caller, const std::string& url, HttpOkFn ok, HttpFailFn fail)>;
