#pragma once

#include <string_view>

#include "runtime/Application.h"

// The display name, compiled in: the runtime is brought up with it, and App hands it to startApp.
inline constexpr char appDisplayName[] = "Vardle SE";

// The distribution channel this build was made for: the direct channel's word, or "appstore".
std::string_view buildChannel();

// The application object: hides the File menu and runs startApp when the application opens.
class App : public Application {
 public:
  void Event_Open() override;
  void Event_Close() override;
};
