/*
 * openWebLink turns an action into a click link and opens it through the desktop. The host depends
 * on the fixture's runMode: development, in any letter case, gives a local server, and any other
 * mode, even an empty one, gives the public host. The fixture's channel becomes license_type. The
 * table tests each combination against the exact link, and the last test shows that repeated calls
 * each open the link again.
 */
#include "infowindows/openWebLink.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "app/appCommon.h"
#include "tests/infowindows/InfoWindowTest.h"

using ::testing::ElementsAre;

namespace {
// name only labels the row in output; url is the whole link expected.
struct LinkCase {
  const char* name;
  const char* runMode;
  const char* channel;
  const char* action;
  const char* url;
};

void PrintTo(const LinkCase& c, std::ostream* os) {
  *os << c.name;
}

using WebLinkTest = InfoWindowTest;

class OpenWebLinkTest : public InfoWindowTest, public ::testing::WithParamInterface<LinkCase> {};

TEST_P(OpenWebLinkTest, OpensTheClickLinkOfTheModeChannelAndAction) {
  runMode = GetParam().runMode;
  channel = GetParam().channel;
  // The action is the only argument; the mode and channel come from the fixture.
  openWebLink(GetParam().action);
  // A single element: each call opens exactly one link.
  EXPECT_THAT(desktop->urls(), ElementsAre(GetParam().url));
}

// Rows with an empty value still build the link, leaving that parameter empty after its "=".
INSTANTIATE_TEST_SUITE_P(
    Links, OpenWebLinkTest,
    ::testing::Values(
        LinkCase{"storeReview", "production", "appstore", "review",
                 "https://www.vardle.example/click_from_app?app_id=vd&license_type=appstore&"
                 "action=review"},
        LinkCase{"directMailingList", "production", "direct", "join_mailing_list",
                 "https://www.vardle.example/click_from_app?app_id=vd&license_type=direct&"
                 "action=join_mailing_list"},
        LinkCase{"developmentServer", "development", "appstore", "review",
                 "http://localhost:8080/click_from_app?app_id=vd&license_type=appstore&"
                 "action=review"},
        // The mode is compared as the runtime compares texts: letter case does not count.
        LinkCase{"developmentInAnyLetterCase", "Development", "direct", "join_mailing_list",
                 "http://localhost:8080/click_from_app?app_id=vd&license_type=direct&"
                 "action=join_mailing_list"},
        LinkCase{"emptyMode", "", "direct", "review",
                 "https://www.vardle.example/click_from_app?app_id=vd&license_type=direct&"
                 "action=review"},
        LinkCase{"emptyAction", "production", "direct", "",
                 "https://www.vardle.example/click_from_app?app_id=vd&license_type=direct&"
                 "action="},
        // Nothing is escaped: the value goes into the link as it is.
        LinkCase{"valuesUnescaped", "production", "", "a b&c#d",
                 "https://www.vardle.example/click_from_app?app_id=vd&license_type=&"
                 "action=a b&c#d"}));

TEST_F(WebLinkTest, EveryCallOpensTheLinkAgain) {
  openWebLink("review");
  openWebLink("review");
  // Both calls are recorded, and the two links are equal, so a repeat is not dropped.
  ASSERT_EQ(desktop->urls().size(), 2u);
  EXPECT_EQ(desktop->urls()[0], desktop->urls()[1]);
}
}  // namespace
