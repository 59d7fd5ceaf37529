#pragma once

#include <string>
#include <string_view>

// The module globals that start-up fills once and every window reads. Empty until startApp.
extern std::string appName;  // display name
extern std::string appID;    // short application identifier
extern std::string runMode;  // "development" sends web links to the local development server
extern std::string channel;  // distribution channel: "appstore", or the direct channel's word

// The direct channel's word, passed by App and compared by the About window.
inline constexpr std::string_view directChannel = "direct";

// Stores the start-up strings, creates the settings store, shows the main window and, in the
// store channel, counts the launch.
void startApp(const std::string& name, const std::string& id, const std::string& mode,
              const std::string& distributionChannel);
