/*
 * Sets the start-up globals to fixed values for each info-window test and restores the saved
 * values afterwards. When no app object exists, it registers a plain Application. It also closes
 * any About or review window left open, so the next test builds new ones.
 */
#include "tests/infowindows/InfoWindowTest.h"

#include <memory>

#include "app/appCommon.h"
#include "preferences/prefs.h"
#include "runtime/Application.h"
#include "runtime/Window.h"

InfoWindowTest::InfoWindowTest()
    : savedName_(appName), savedID_(appID), savedMode_(runMode), savedChannel_(channel) {
  appName = "Vardle SE";
  appID = "vd";
  runMode = "production";
  channel = std::string(directChannel);
  if (!getAppObject())
    RuntimeRegisterAppObject(std::make_shared<Application>());
}

InfoWindowTest::~InfoWindowTest() {
  for (const char* className : {"HelpAbout.HelpAbout", "ReviewUs.ReviewUs"})
    if (auto window = RuntimeGetImplicitWindow(className))
      window->Close();
  // Dropping prefs keeps a store made in one test from carrying into the next test's fresh home.
  prefs = nullptr;
  appName = savedName_;
  appID = savedID_;
  runMode = savedMode_;
  channel = savedChannel_;
}
