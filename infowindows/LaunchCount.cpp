#include "infowindows/LaunchCount.h"

#include <cstdint>

#include "app/appCommon.h"
#include "infowindows/ReviewUs.h"
#include "mainwindow/Window1.h"
#include "preferences/prefs.h"
#include "runtime/RuntimeException.h"
#include "runtime/Text.h"

namespace {
// One more, in 32-bit arithmetic that wraps from the largest count to the smallest.
int32_t nextCount(int32_t count) {
  return static_cast<int32_t>(static_cast<uint32_t>(count) + 1u);
}
}  // namespace

void countLaunch() {
  if (!textEquals(channel, "appstore"))
    return;
  classPreferences& store = nonNil(prefs);
  const int32_t count = nextCount(store.getIntegerValue("open_counter", 0));
  // Stored before anything is shown, so a failure while showing the prompt does not bring it
  // back at the next launch.
  store.setIntegerValue("open_counter", count);
  if (count == 5) {
    nonNil(ReviewUs::instance()).Show();
    nonNil(nonNil(Window1::instance()).review_link()).Visible(true);
  }
}
