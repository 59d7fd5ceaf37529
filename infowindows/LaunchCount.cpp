#include "infowindows/LaunchCount.h"

#include <cstdint>

#include "app/appCommon.h"
#include "infowindows/ReviewUs.h"
#include "mainwindow/Window1.h"
#include "preferences/prefs.h"
#include "runtime/RuntimeException.h"
#include "runtime/Text.h"

void countLaunch() {
  if (!textEquals(channel, "appstore"))
    return;
  classPreferences& store = nonNil(prefs);
  // Counted in 64 bits: the largest count stays, rather than wrap round to the smallest.
  const int32_t count = toInt32(int64_t{store.getIntegerValue("open_counter", 0)} + 1);
  // Stored before anything is shown, so a failure while showing the prompt does not bring it
  // back at the next launch.
  store.setIntegerValue("open_counter", count);
  if (count == 5) {
    nonNil(ReviewUs::instance()).Show();
    nonNil(nonNil(Window1::instance()).review_link()).Visible(true);
  }
}
