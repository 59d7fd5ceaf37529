#include "app/App.h"

#include <string>
#include <string_view>

#include "app/MenuBar1.h"
#include "app/appCommon.h"
#include "runtime/RuntimeException.h"

#ifndef VARDLE_CHANNEL
#error "VARDLE_CHANNEL names the build's distribution channel"
#endif

namespace {
constexpr std::string_view configuredChannel = VARDLE_CHANNEL;
static_assert(configuredChannel == directChannel || configuredChannel == "appstore",
              "VARDLE_CHANNEL is either the direct channel's word or \"appstore\"");
}  // namespace

std::string_view buildChannel() {
  return configuredChannel;
}

void App::Event_Open() {
  // About and Quit stay reachable where the desktop presents them; the File menu itself goes.
  nonNil(nonNil(MenuBar1::instance()).Item(0)).Visible(false);
  startApp(appDisplayName, "vd", "production", std::string(buildChannel()));
}

void App::Event_Close() {}
