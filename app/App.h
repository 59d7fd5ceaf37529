#pragma once

#include "runtime/Application.h"

// The display name, compiled in: the runtime is brought up with it, and App hands it to startApp.
inline constexpr char appDisplayName[] = "Vardle SE";

// The application object: hides the File menu and runs startApp when the application opens.
class App : public Application {
 public:
  void Event_Open() override;
  void Event_Close() override;
};
