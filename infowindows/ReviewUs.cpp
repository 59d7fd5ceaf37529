/*
 * Builds the review prompt window. It holds a large heading, a paragraph of request text, two link
 * labels and an Okay button that closes the window. Layout makes the window resizeable, visible
 * and titled. CreateControls adds the controls from the fixed layouts here, binding each handler
 * after the control's list is applied, and Event_Open puts the application name into the heading.
 * countLaunch shows this window through instance().
 */
#include "infowindows/ReviewUs.h"

#include <string>

#include "app/Maker.h"
#include "app/appCommon.h"
#include "infowindows/openWebLink.h"
#include "runtime/ControlLayout.h"
#include "runtime/RuntimeException.h"
#include "runtime/WindowLayout.h"

namespace {
constexpr uint32_t black = 0x000000;
// This link colour differs from the About window's linkBlue, so links in the two windows are not
// the same blue.
constexpr uint32_t linkBlue = 0x0080FF;
constexpr int32_t flushLeft = 0;
constexpr int32_t centred = 1;

// Paragraphs are separated by two carriage returns, as the label shows them.
std::string requestText() {
  // Joined with supportAddress each time it is called; label3Layout is its only user here.
  return "We strive for 5 star reviews and happy customers, so would you mind taking the time to "
         "review our app on the Mac App Store? We'd sincerely appreciate it!  Support from users "
         "like you means we can continue making great products.\r\r"
         "Also, sign up for our mailing list, and be notified of product updates and betas.\r\r"
         "Finally, feel free to email us at " +
         std::string(supportAddress) +
         ".\r\r"
         "Thanks again! We won't bug you anymore. :)";
}

// The controls in creation order. Label1 lies left of the window's content, where it is never
// seen.
const ControlLayout label1Layout{.name = "Label1",
                                 .left = -239,
                                 .top = 159,
                                 .width = 100,
                                 .height = 20,
                                 .tabIndex = 0,
                                 .text = "Untitled",
                                 .textAlign = flushLeft,
                                 .textColor = black};
// Its text is replaced in Event_Open. The text size of 36 is why this label is 44 high.
const ControlLayout pleasereviewLayout{.name = "pleasereview",
                                       .left = 20,
                                       .top = 21,
                                       .width = 612,
                                       .height = 44,
                                       .tabIndex = 1,
                                       .text = "Please review appname!",
                                       .textAlign = flushLeft,
                                       .textColor = black,
                                       .multiline = true,
                                       .textSize = 36};
// The only control in either window with enabled set to false. It is 165 high so the three
// paragraphs fit.
const ControlLayout label3Layout{.name = "Label3",
                                 .left = 20,
                                 .top = 79,
                                 .width = 612,
                                 .height = 165,
                                 .tabIndex = 2,
                                 .text = requestText(),
                                 .textAlign = flushLeft,
                                 .textColor = black,
                                 .multiline = true,
                                 .enabled = false,
                                 .textSize = 14};
// Centred across the window: 166 + 321 / 2 = 326.5, against half the 652-pixel width, 326.
const ControlLayout label4Layout{.name = "Label4",
                                 .left = 166,
                                 .top = 256,
                                 .width = 321,
                                 .height = 38,
                                 .tabIndex = 3,
                                 .text = "Review on Mac App Store",
                                 .textAlign = centred,
                                 .textColor = linkBlue,
                                 .bold = true,
                                 .underline = true,
                                 .textSize = 18};
// Centred on the same axis as Label4: 197 + 259 / 2 = 326.5.
const ControlLayout label5Layout{.name = "Label5",
                                 .left = 197,
                                 .top = 293,
                                 .width = 259,
                                 .height = 40,
                                 .tabIndex = 4,
                                 .text = "Join Mailing List",
                                 .textAlign = centred,
                                 .textColor = linkBlue,
                                 .bold = true,
                                 .underline = true,
                                 .textSize = 18};
// Bottom right of the window: 572 + 60 = 632 across and 335 + 22 = 357 down, inside 652 by 371.
const ControlLayout bevelButton1Layout{.name = "BevelButton1",
                                       .left = 572,
                                       .top = 335,
                                       .width = 60,
                                       .height = 22,
                                       .tabIndex = 5,
                                       .text = "Okay!",
                                       .textColor = black};
}  // namespace

// Looked up by this window's own name; countLaunch and BevelButton1_Action both reach the window
// through here.
std::shared_ptr<ReviewUs> ReviewUs::instance() {
  return implicitInstance<ReviewUs>("ReviewUs.ReviewUs");
}

// Unlike the About window, this list sets visible, resizeable and liveResize. Every control here
// locks only left and top, so each keeps its place when the window grows.
void ReviewUs::Layout() {
  ApplyProperties(WindowLayout{.width = 652,
                               .height = 371,
                               .title = "Thanks!",
                               .resizeable = true,
                               .visible = true,
                               .liveResize = true}
                      .properties());
}

void ReviewUs::CreateControls() {
  _CreateControls0();
}

// Each control's events are bound only after its list has been applied, so no layout value runs
// a handler.
void ReviewUs::_CreateControls0() {
  // Label1 takes tab index 0 even though it is never seen.
  newLabel(*this, label1Layout);
  newLabel(*this, pleasereviewLayout);
  newLabel(*this, label3Layout);
  // Label4 and Label5 are the only controls here with mouse handlers, each bound after its list.
  newLabel(*this, label4Layout)->MouseDown.Bind([this](Label& sender, int x, int y) {
    return Label4_MouseDown(sender, x, y);
  });
  newLabel(*this, label5Layout)->MouseDown.Bind([this](Label& sender, int x, int y) {
    return Label5_MouseDown(sender, x, y);
  });

  // The button's Action is bound after its list, like the labels' events.
  newBevelButton(*this, bevelButton1Layout)->Action.Bind([this](BevelButton& sender) {
    BevelButton1_Action(sender);
  });
}

// Each accessor finds its control by the name its layout gives, so a renamed layout needs the
// string here changed too.
std::shared_ptr<Label> ReviewUs::Label1() const {
  return controlAs<Label>(*this, "Label1");
}
std::shared_ptr<Label> ReviewUs::pleasereview() const {
  return controlAs<Label>(*this, "pleasereview");
}
std::shared_ptr<Label> ReviewUs::Label3() const {
  return controlAs<Label>(*this, "Label3");
}
std::shared_ptr<Label> ReviewUs::Label4() const {
  return controlAs<Label>(*this, "Label4");
}
std::shared_ptr<Label> ReviewUs::Label5() const {
  return controlAs<Label>(*this, "Label5");
}
std::shared_ptr<BevelButton> ReviewUs::BevelButton1() const {
  return controlAs<BevelButton>(*this, "BevelButton1");
}

// Only the heading changes; Label3's request text contains no application name.
void ReviewUs::Event_Open() {
  nonNil(pleasereview()).Text("Please Review " + appName + "!");
}

// Same review link key as the About window's review link.
bool ReviewUs::Label4_MouseDown(Label&, int, int) {
  openWebLink("review");
  return false;
}

// Same join_mailing_list link key as the About window's mailing-list label.
bool ReviewUs::Label5_MouseDown(Label&, int, int) {
  openWebLink("join_mailing_list");
  return false;
}

// Closes the window rather than hiding it as the About window's Okay button does.
void ReviewUs::BevelButton1_Action(BevelButton&) {
  nonNil(instance()).Close();
}
