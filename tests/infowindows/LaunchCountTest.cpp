/*
 * Tests the store-channel launch counter. Each launch stores open_counter plus one. The review
 * prompt appears when the stored count is 5, after that count has been written. The tests cover
 * starting counts at the int32 bounds, non-store channels that neither read nor write the setting,
 * and channel names in mixed case. LaunchCountTest gives each test a new preferences store in the
 * store channel. launch() runs one count and closes any prompt, as the end of a run would.
 * PromptWatcher records the stored count at the moment the prompt window is shown.
 */
#include "infowindows/LaunchCount.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QEvent>
#include <QWidget>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include "app/appCommon.h"
#include "infowindows/ReviewUs.h"
#include "mainwindow/Window1.h"
#include "preferences/prefs.h"
#include "tests/infowindows/InfoWindowTest.h"

namespace {
constexpr int32_t maxCount = std::numeric_limits<int32_t>::max();
// The bounds drive the overflow cases; minCount is also the read default, so an absent key cannot
// pass for a real count.
constexpr int32_t minCount = std::numeric_limits<int32_t>::min();

// Notes the stored count at the moment the review prompt first appears on screen.
class PromptWatcher : public QObject {
 public:
  PromptWatcher() { qApp->installEventFilter(this); }
  ~PromptWatcher() override { qApp->removeEventFilter(this); }
  std::optional<int32_t> countWhenShown;

 protected:
  // Only the first Show of a top-level window titled "Thanks!" is recorded; returning false lets
  // the event carry on as usual.
  bool eventFilter(QObject* object, QEvent* event) override {
    auto* widget = qobject_cast<QWidget*>(object);
    if (event->type() == QEvent::Show && widget && widget->isWindow() &&
        widget->windowTitle() == "Thanks!" && !countWhenShown)
      countWhenShown = prefs->getIntegerValue("open_counter", minCount);
    return false;
  }
};

class LaunchCountTest : public InfoWindowTest {
 protected:
  LaunchCountTest() {
    channel = "appstore";
    // Only the store channel counts launches, so each test starts there with a new, empty store.
    prefs = std::make_shared<classPreferences>("Vardle SE");
  }

  // One launch's count; tells whether it brought the review prompt, and closes the prompt as
  // the end of that run would.
  bool launch() {
    countLaunch();
    auto prompt = RuntimeGetImplicitWindow("ReviewUs.ReviewUs");
    const bool shown = prompt && prompt->Visible();
    // Closing the prompt lets the next launch's lookup find a new prompt or none at all.
    if (prompt)
      prompt->Close();
    return shown;
  }
  int32_t stored() { return prefs->getIntegerValue("open_counter", minCount); }
};

TEST_F(LaunchCountTest, TheFifthLaunchBringsThePromptAfterStoringItsCount) {
  // Hidden here only to see that the fifth launch shows it.
  Window1::instance()->review_link()->Visible(false);
  PromptWatcher watcher;
  std::vector<int> promptedAt;
  for (int run = 1; run <= 6; ++run) {
    if (launch())
      promptedAt.push_back(run);
    EXPECT_EQ(stored(), run);
    if (run == 5) {
      EXPECT_TRUE(Window1::instance()->review_link()->Visible());
    }
  }
  EXPECT_EQ(promptedAt, std::vector<int>{5});
  // The prompt saw a stored count of 5, so the count is written before the prompt appears.
  EXPECT_EQ(watcher.countWhenShown, 5);
}

struct StoredCountCase {
  int32_t stored;
  int launches;
  int32_t last;      // the count stored by the last launch
  int promptLaunch;  // the launch that brings the prompt, 0 for none
};

void PrintTo(const StoredCountCase& c, std::ostream* os) {
  *os << "stored " << c.stored;
}

class LaunchCountFromStoredTest : public LaunchCountTest,
                                  public ::testing::WithParamInterface<StoredCountCase> {};

TEST_P(LaunchCountFromStoredTest, CountsOnFromTheStoredNumber) {
  prefs->setIntegerValue("open_counter", GetParam().stored);
  int promptLaunch = 0;
  for (int run = 1; run <= GetParam().launches; ++run)
    if (launch())
      promptLaunch = run;
  EXPECT_EQ(stored(), GetParam().last);
  EXPECT_EQ(promptLaunch, GetParam().promptLaunch);
}

INSTANTIATE_TEST_SUITE_P(Counts, LaunchCountFromStoredTest,
                         ::testing::Values(StoredCountCase{4, 1, 5, 1},
                                           StoredCountCase{-1, 7, 6, 6},
                                           StoredCountCase{5, 2, 7, 0},
                                           StoredCountCase{maxCount, 1, maxCount, 0},
                                           StoredCountCase{minCount, 1, minCount + 1, 0}));

TEST_F(LaunchCountTest, OutsideTheStoreChannelTheSettingIsNeitherReadNorWritten) {
  prefs->setIntegerValue("open_counter", 4);
  channel = std::string(directChannel);
  launch();
  EXPECT_EQ(stored(), 4);
  EXPECT_FALSE(RuntimeGetImplicitWindow("ReviewUs.ReviewUs"));
  // Not even a store to read from is needed.
  prefs = nullptr;
  EXPECT_FALSE(launch());
}

TEST_F(LaunchCountTest, TheStoreChannelIsNamedInAnyLetterCase) {
  prefs->setIntegerValue("open_counter", 4);
  // "AppStore" still counts as the store channel, so launch 5 brings the prompt.
  channel = "AppStore";
  EXPECT_TRUE(launch());
}
}  // namespace
