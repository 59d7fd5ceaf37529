#pragma once

#include <memory>

#include "runtime/MenuItem.h"

// The system's one menu bar: File (About, Quit) and Edit. The application and the main window
// both present this same object.
class MenuBar1 : public MenuBar {
 public:
  // Builds the whole tree.
  MenuBar1();

  // The global instance, built on first use.
  static std::shared_ptr<MenuBar1> instance();
  // Empties the global, then lets go of the bar; the exit list's step for the menu bar.
  static void releaseInstance();

 private:
  // The File menu and its items.
  void Untitled0();
  // The Edit menu and its items.
  void Untitled1();
};
