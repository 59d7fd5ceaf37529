/*
 * Stores the start-up strings, creates the settings store named after appName, shows the main
 * window, and counts the launch only in the "appstore" channel.
 */
#include "app/appCommon.h"

#include <memory>

#include "infowindows/LaunchCount.h"
#include "mainwindow/Window1.h"
#include "preferences/prefs.h"
#include "runtime/RuntimeException.h"
#include "runtime/Text.h"

std::string appName;
std::string appID;
std::string runMode;
std::string channel;

void startApp(const std::string& name, const std::string& id, const std::string& mode,
              const std::string& distributionChannel) {
  appName = name;
  appID = id;
  runMode = mode;
  channel = distributionChannel;
  // appName must already be assigned, since the store is built from it.
  prefs = std::make_shared<classPreferences>(appName);
  nonNil(Window1::instance()).Show();
  if (textEquals(channel, "appstore"))
    countLaunch();
}
