#pragma once

#include <gtest/gtest.h>

#include <string>

#include "tests/support/ScriptedDesktop.h"
#include "tests/support/TempHome.h"

// A fresh HOME, a scripted Desktop and the start-up strings as App gives them (direct channel,
// production mode). Tears down the windows the test left, so the next test builds its own.
class InfoWindowTest : public ::testing::Test {
 protected:
  InfoWindowTest();
  ~InfoWindowTest() override;

  TempHome home;
  ScopedScriptedDesktop desktop;

 private:
  std::string savedName_, savedID_, savedMode_, savedChannel_;
};
