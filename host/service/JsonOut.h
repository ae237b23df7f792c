#pragma once
#include <string>

#include "service/Http.h"

namespace vude::host {

// A JSON answer: Content-Type "application/json; charset=utf-8", Cache-Control
// "no-store", the body bytes as passed.
Reply jsonOut(unsigned status, std::string body);

// Fixed bodies, written exactly so.
inline constexpr const char* kOkBody = "{\"ok\":1}";
inline constexpr const char* kSaveFailedBody = "{\"error\":\"保存失败\"}";

}  // namespace vude::host
