/*
 * Tests the About window. Its icon comes and goes with the resource, and its texts, link styling
 * and size are checked. Review-link visibility follows the channel, each link's click URL follows
 * the run mode and channel, and Okay hides the window. InfoWindowTest supplies fixed start-up
 * globals and closes the window after each test. rebuild closes the global instance so that the
 * next instance() call constructs a new window. The first test depends on running before anything
 * else has opened the icon.
 */
#include "infowindows/HelpAbout.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QResource>
#include <QWidget>
#include <string>

#include "app/appCommon.h"
#include "infowindows/AppIconPicture.h"
#include "runtime/Application.h"
#include "tests/infowindows/InfoWindowTest.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The icon's resource leaves and comes back as the library's own resource does. Outside any
// namespace, as Qt's resource macros require.
void unregisterIconResource() {
  Q_CLEANUP_RESOURCE(vardle_resources);
}
void registerIconResource() {
  Q_INIT_RESOURCE(vardle_resources);
}

namespace {
using HelpAboutTest = InfoWindowTest;

// Closes the About window, so that the next use of the global instance builds a new one.
std::shared_ptr<HelpAbout> rebuild(const std::shared_ptr<HelpAbout>& about) {
  about->Close();
  return HelpAbout::instance();
}

// First in the file: the icon, once opened, stays for the rest of the process.
TEST_F(HelpAboutTest, WithoutTheIconTheWellStaysEmptyUntilALaterBuildFindsIt) {
  unregisterIconResource();
  // If the icon is still available after unregistering, an earlier test cached it, so a missing
  // icon cannot be staged; the resource is restored before skipping.
  if (AppIconPicture()) {
    registerIconResource();
    GTEST_SKIP() << "the icon was opened earlier in this process";
  }
  auto about = HelpAbout::instance();
  EXPECT_FALSE(about->ImageWell1()->Image());
  EXPECT_EQ(about->Title(), "About Vardle SE...");
  // A missing icon leaves the well empty without showing any message.
  EXPECT_THAT(desktop->messages(), IsEmpty());

  registerIconResource();
  // Closing and rebuilding makes the new window look the icon up again, now that the resource is
  // back.
  auto icon = rebuild(about)->ImageWell1()->Image();
  ASSERT_TRUE(icon);
  // Once opened, the icon is kept even if the resource goes away.
  unregisterIconResource();
  // Getting the same picture object after the resource is gone shows the picture is cached, not
  // reloaded.
  EXPECT_EQ(AppIconPicture(), icon);
  registerIconResource();
}

TEST_F(HelpAboutTest, IsBuiltHiddenWithTheTextsOfItsOpenEvents) {
  auto about = HelpAbout::instance();
  EXPECT_FALSE(about->Visible());
  EXPECT_EQ(about->Title(), "About Vardle SE...");
  // The title label joins the application name and the app object's ShortVersion.
  EXPECT_EQ(about->app_title()->Text(), "Vardle SE " + getAppObject()->ShortVersion());
  EXPECT_EQ(about->help_review_link()->Text(), "Review Vardle SE on the Mac App Store");
  EXPECT_EQ(about->how_text()->Text(), "Check out vardle.example for more info!");
  EXPECT_EQ(about->StaticText8()->Text(), "help@vardle.example");
  EXPECT_EQ(about->StaticText10()->Text(), "https://www.vardle.example");
  EXPECT_THAT(desktop->messages(), IsEmpty());
}

TEST_F(HelpAboutTest, LinksLookLikeLinksAndTheMailingListLinkSitsInItsText) {
  auto about = HelpAbout::instance();
  // All four clickable labels share the bold, underlined, blue style.
  for (const auto& link : {about->StaticText8(), about->StaticText10(), about->StaticText101(),
                           about->help_review_link()}) {
    SCOPED_TRACE(link->Name());
    EXPECT_TRUE(link->Bold());
    EXPECT_TRUE(link->Underline());
    EXPECT_EQ(link->TextColor(), Color::FromRGB(0x0000FF));
  }
  // The mailing-list link is a child of StaticText91, not of the window.
  EXPECT_EQ(about->StaticText101()->Parent(), about->StaticText91());
  EXPECT_EQ(about->StaticText11()->TextColor(), Color::FromRGB(0x800040));
  EXPECT_EQ(about->Width(), 721);
  EXPECT_EQ(about->Height(), 367);
  EXPECT_FALSE(about->Resizeable());
}

struct ReviewLinkCase {
  const char* channel;
  bool visible;
};

void PrintTo(const ReviewLinkCase& c, std::ostream* os) {
  *os << c.channel;
}

class HelpAboutReviewLinkTest : public InfoWindowTest,
                                public ::testing::WithParamInterface<ReviewLinkCase> {};

TEST_P(HelpAboutReviewLinkTest, ShowsOnlyOutsideTheDirectChannel) {
  // The channel is set before the window is built and shown. The "Direct" case expects the channel
  // comparison to ignore letter case.
  channel = GetParam().channel;
  auto about = HelpAbout::instance();
  about->Show();
  EXPECT_EQ(about->help_review_link()->Visible(), GetParam().visible);
  // Checks the Qt widget as well as the runtime flag, so the two cannot disagree.
  EXPECT_EQ(about->help_review_link()->widget()->isVisible(), GetParam().visible);
}

INSTANTIATE_TEST_SUITE_P(Channels, HelpAboutReviewLinkTest,
                         ::testing::Values(ReviewLinkCase{"direct", false},
                                           ReviewLinkCase{"Direct", false},
                                           ReviewLinkCase{"appstore", true}));

struct AboutLinkCase {
  const char* label;
  const char* runMode;
  const char* channel;
  const char* url;
};

void PrintTo(const AboutLinkCase& c, std::ostream* os) {
  *os << c.label << ' ' << c.runMode << ' ' << c.channel;
}

class HelpAboutLinkTest : public InfoWindowTest,
                          public ::testing::WithParamInterface<AboutLinkCase> {};

TEST_P(HelpAboutLinkTest, ClickOpensItsLinkAndGoesNoFurther) {
  runMode = GetParam().runMode;
  channel = GetParam().channel;
  auto about = HelpAbout::instance();
  auto label = controlAs<Label>(*about, GetParam().label);
  ASSERT_TRUE(label);
  // Wherever the click falls on the label.
  EXPECT_FALSE(label->MouseDown.Raise(*label, 0, 0));
  EXPECT_FALSE(label->MouseDown.Raise(*label, label->Width() - 1, label->Height() - 1));
  // Two clicks give two identical URLs, one per click.
  EXPECT_THAT(desktop->urls(), ElementsAre(GetParam().url, GetParam().url));
}

INSTANTIATE_TEST_SUITE_P(
    Links, HelpAboutLinkTest,
    ::testing::Values(
        // The mail and web-site links go straight to their addresses, whatever the mode.
        AboutLinkCase{"StaticText8", "production", "appstore", "mailto:help@vardle.example"},
        AboutLinkCase{"StaticText8", "development", "direct", "mailto:help@vardle.example"},
        AboutLinkCase{"StaticText10", "development", "direct", "https://www.vardle.example"},
        AboutLinkCase{"StaticText101", "production", "direct",
                      "https://www.vardle.example/click_from_app?app_id=vd&license_type=direct&"
                      "action=join_mailing_list"},
        AboutLinkCase{"StaticText101", "development", "appstore",
                      "http://localhost:8080/click_from_app?app_id=vd&license_type=appstore&"
                      "action=join_mailing_list"},
        AboutLinkCase{"help_review_link", "production", "appstore",
                      "https://www.vardle.example/click_from_app?app_id=vd&license_type=appstore&"
                      "action=review"},
        AboutLinkCase{"help_review_link", "development", "appstore",
                      "http://localhost:8080/click_from_app?app_id=vd&license_type=appstore&"
                      "action=review"}));

TEST_F(HelpAboutTest, OkayHidesTheWindowAndShowingItAgainBringsBackTheSameOne) {
  auto about = HelpAbout::instance();
  about->Show();
  const std::string title = about->app_title()->Text();
  // Pushing BevelButton1 only hides the window, so instance() still returns the same object with
  // its texts kept.
  about->BevelButton1()->Push();
  EXPECT_FALSE(about->Visible());
  auto again = HelpAbout::instance();
  EXPECT_EQ(again, about);
  again->Show();
  EXPECT_TRUE(again->Visible());
  EXPECT_EQ(again->Title(), "About Vardle SE...");
  EXPECT_EQ(again->app_title()->Text(), title);
}

TEST_F(HelpAboutTest, EveryBuildOfTheWindowShowsTheOneIconPicture) {
  auto about = HelpAbout::instance();
  auto icon = about->ImageWell1()->Image();
  ASSERT_TRUE(icon);
  EXPECT_EQ(icon->Width(), 160);
  EXPECT_EQ(icon->Height(), 160);
  // A rebuilt window shows the very same picture object, not a fresh copy.
  EXPECT_EQ(rebuild(about)->ImageWell1()->Image(), icon);
}

}  // namespace
