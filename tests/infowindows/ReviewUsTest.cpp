/*
 * Checks the window that asks for a review. Each test takes the window from ReviewUs::instance().
 * The fixture's runMode and channel pick which links the clicks should open, and desktop->urls()
 * lists the opened links in order so the test can read them back. The first test checks what the
 * window shows when it opens. The table test clicks the two link labels and then checks the links
 * that opened. The last test checks that Okay closes the window and drops its implicit instance.
 */
#include "infowindows/ReviewUs.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "app/appCommon.h"
#include "tests/infowindows/InfoWindowTest.h"

using ::testing::ElementsAre;

namespace {
using ReviewUsTest = InfoWindowTest;

TEST_F(ReviewUsTest, OpensShownWithItsHeadingAndRequest) {
  auto review = ReviewUs::instance();
  // instance() alone leaves the window visible; no Show call is made.
  EXPECT_TRUE(review->Visible());
  EXPECT_EQ(review->Title(), "Thanks!");
  EXPECT_EQ(review->pleasereview()->Text(), "Please Review Vardle SE!");
  // Compared character for character, with \r\r as each paragraph break, so any change to the
  // wording must be made here too.
  EXPECT_EQ(review->Label3()->Text(),
            "We strive for 5 star reviews and happy customers, so would you mind taking the time "
            "to review our app on the Mac App Store? We'd sincerely appreciate it!  Support from "
            "users like you means we can continue making great products.\r\r"
            "Also, sign up for our mailing list, and be notified of product updates and betas."
            "\r\r"
            "Finally, feel free to email us at help@vardle.example.\r\r"
            "Thanks again! We won't bug you anymore. :)");
  EXPECT_EQ(review->Label4()->Text(), "Review on Mac App Store");
  EXPECT_EQ(review->Label5()->Text(), "Join Mailing List");
  EXPECT_EQ(review->BevelButton1()->Caption(), "Okay!");
  // The layout's spare label lies wholly left of the content, where no one sees it.
  EXPECT_LT(review->Label1()->Left() + review->Label1()->Width(), 0);
}

// One row per run mode: runMode and channel go into the fixture, and review and mailingList are
// the whole links expected from the two labels.
struct ReviewLinkCase {
  const char* runMode;
  const char* channel;
  const char* review;
  const char* mailingList;
};

// Names the row in gtest output, for example "production appstore", instead of a dump of its
// bytes.
void PrintTo(const ReviewLinkCase& c, std::ostream* os) {
  *os << c.runMode << ' ' << c.channel;
}

class ReviewUsLinkTest : public InfoWindowTest,
                         public ::testing::WithParamInterface<ReviewLinkCase> {};

TEST_P(ReviewUsLinkTest, EachLinkOpensItsClickLinkAndTheWindowStays) {
  runMode = GetParam().runMode;
  channel = GetParam().channel;
  auto review = ReviewUs::instance();
  auto reviewLink = review->Label4();
  auto mailingListLink = review->Label5();
  // Each press must return false. The points differ, one of them the corner 0,0, so where the
  // label is pressed does not change the link.
  EXPECT_FALSE(reviewLink->MouseDown.Raise(*reviewLink, 3, 4));
  EXPECT_FALSE(mailingListLink->MouseDown.Raise(*mailingListLink, 100, 20));
  EXPECT_FALSE(reviewLink->MouseDown.Raise(*reviewLink, 0, 0));
  // Order counts: review, mailing list, then review again, so a repeated click opens its link
  // again.
  EXPECT_THAT(desktop->urls(),
              ElementsAre(GetParam().review, GetParam().mailingList, GetParam().review));
  EXPECT_TRUE(review->Visible());
  // The clicks neither close nor rebuild the window.
  EXPECT_EQ(ReviewUs::instance(), review);
}

// The production row expects the public host over https; the development row expects a local
// server over plain http. license_type follows the channel in both.
INSTANTIATE_TEST_SUITE_P(
    Modes, ReviewUsLinkTest,
    ::testing::Values(
        ReviewLinkCase{"production", "appstore",
                       "https://www.vardle.example/click_from_app?app_id=vd&license_type=appstore&"
                       "action=review",
                       "https://www.vardle.example/click_from_app?app_id=vd&license_type=appstore&"
                       "action=join_mailing_list"},
        ReviewLinkCase{"development", "direct",
                       "http://localhost:8080/click_from_app?app_id=vd&license_type=direct&"
                       "action=review",
                       "http://localhost:8080/click_from_app?app_id=vd&license_type=direct&"
                       "action=join_mailing_list"}));

TEST_F(ReviewUsTest, OkayClosesTheWindow) {
  auto review = ReviewUs::instance();
  review->BevelButton1()->Push();
  EXPECT_FALSE(review->Visible());
  // After Okay no implicit instance remains, so a later instance() builds a new window.
  EXPECT_FALSE(RuntimeGetImplicitWindow("ReviewUs.ReviewUs"));
}
}  // namespace
