/*
 * Builds and runs the About window. Layout sets the window's size, frame and title. CreateControls
 * then adds the icon well, the labels and the Okay button from the fixed layouts in this file,
 * binding each handler after the control's list is applied. When the window opens, Event_Open
 * writes the real application name where the layouts hold the text AppName, and the title label's
 * own Open handler appends the short version. The link labels open the support mail address, the
 * web site or named web links; the review link is hidden in the direct channel.
 */
#include "infowindows/HelpAbout.h"

#include <string>

#include "app/Maker.h"
#include "app/appCommon.h"
#include "infowindows/AppIconPicture.h"
#include "infowindows/openWebLink.h"
#include "runtime/Application.h"
#include "runtime/ControlLayout.h"
#include "runtime/Desktop.h"
#include "runtime/RuntimeException.h"
#include "runtime/Text.h"
#include "runtime/WindowLayout.h"

namespace {
// Text colours as packed RGB integers, passed as ControlLayout::textColor.
constexpr uint32_t black = 0x000000;
constexpr uint32_t grey = 0x4C4C4C;
constexpr uint32_t darkGrey = 0x333333;
constexpr uint32_t linkBlue = 0x0000FF;
constexpr uint32_t purpleRed = 0x800040;
// TextAlign values for labels. flushLeft equals the ControlLayout default, so a layout that sets
// no alignment is flush left.
constexpr int32_t flushLeft = 0;
constexpr int32_t centred = 1;

// The controls in creation order. The four links share one style: bold, underlined, blue.
const ControlLayout imageWell1Layout{
    .name = "ImageWell1", .left = 39, .top = 15, .width = 160, .height = 160, .tabIndex = 0};
// Centred under the icon: the label runs from 28 to 28 + 182 = 210 and the icon from 39 to 199, so
// both centre at 119. Its text AppName is replaced when the window opens.
const ControlLayout appTitleLayout{.name = "app_title",
                                   .left = 28,
                                   .top = 182,
                                   .width = 182,
                                   .height = 20,
                                   .tabIndex = 1,
                                   .text = "AppName",
                                   .textAlign = centred,
                                   .textColor = black,
                                   .bold = true};
// With StaticText5 below it, this label forms the left column's tagline. It ends at 208 + 22 =
// 230, and StaticText5 starts at 232, leaving a two-pixel gap.
const ControlLayout staticText2Layout{.name = "StaticText2",
                                      .left = 28,
                                      .top = 208,
                                      .width = 182,
                                      .height = 22,
                                      .tabIndex = 2,
                                      .text = "Made with care by tollenby.",
                                      .textAlign = centred,
                                      .textColor = grey,
                                      .multiline = true};
// The text is built once from domainName, when this file's statics are initialised. Like every
// right-column control, it starts at left 258, past the left column's edge at 210.
const ControlLayout howTextLayout{
    .name = "how_text",
    .left = 258,
    .top = 43,
    .width = 426,
    .height = 91,
    .tabIndex = 3,
    .text = "Check out " + std::string(domainName) + " for more info!",
    .textAlign = flushLeft,
    .textColor = black,
    .multiline = true};
// Heading for how_text. It ends at 20 + 20 = 40, just above how_text at top 43.
const ControlLayout staticText4Layout{.name = "StaticText4",
                                      .left = 258,
                                      .top = 20,
                                      .width = 141,
                                      .height = 20,
                                      .tabIndex = 4,
                                      .text = "How it Works",
                                      .textAlign = flushLeft,
                                      .textColor = darkGrey,
                                      .bold = true};
const ControlLayout staticText5Layout{.name = "StaticText5",
                                      .left = 28,
                                      .top = 232,
                                      .width = 182,
                                      .height = 22,
                                      .tabIndex = 5,
                                      .text = "Big text files, made small.",
                                      .textAlign = centred,
                                      .textColor = grey,
                                      .multiline = true};
// The prompt line; the address label StaticText8 shares its row at top 161.
const ControlLayout staticText6Layout{.name = "StaticText6",
                                      .left = 258,
                                      .top = 161,
                                      .width = 314,
                                      .height = 21,
                                      .tabIndex = 6,
                                      .text = "Please send feedback and feature suggestions to:",
                                      .textAlign = flushLeft,
                                      .textColor = black};
// Heading placed above the feedback row at 161, though its tab index comes after StaticText6.
const ControlLayout staticText7Layout{.name = "StaticText7",
                                      .left = 258,
                                      .top = 139,
                                      .width = 283,
                                      .height = 20,
                                      .tabIndex = 7,
                                      .text = "Feedback / Questions / Comments",
                                      .textAlign = flushLeft,
                                      .textColor = black,
                                      .bold = true};
// Shows supportAddress. StaticText8_MouseDown builds its mailto URL from the same constant, so the
// shown and opened addresses match.
const ControlLayout staticText8Layout{.name = "StaticText8",
                                      .left = 561,
                                      .top = 161,
                                      .width = 153,
                                      .height = 21,
                                      .tabIndex = 8,
                                      .text = std::string(supportAddress),
                                      .textAlign = centred,
                                      .textColor = linkBlue,
                                      .bold = true,
                                      .underline = true};
// Shares the row at top 186 with the web site link StaticText10.
const ControlLayout staticText9Layout{.name = "StaticText9",
                                      .left = 258,
                                      .top = 186,
                                      .width = 103,
                                      .height = 21,
                                      .tabIndex = 9,
                                      .text = "Learn more at:",
                                      .textAlign = flushLeft,
                                      .textColor = black};
// Shows webSite, which StaticText10_MouseDown passes unchanged to GlobalShowURL.
const ControlLayout staticText10Layout{.name = "StaticText10",
                                       .left = 347,
                                       .top = 186,
                                       .width = 188,
                                       .height = 21,
                                       .tabIndex = 10,
                                       .text = std::string(webSite),
                                       .textAlign = centred,
                                       .textColor = linkBlue,
                                       .bold = true,
                                       .underline = true};
// Shares the bottom row at top 325 with the Okay button at left 654.
const ControlLayout staticText11Layout{.name = "StaticText11",
                                       .left = 258,
                                       .top = 325,
                                       .width = 298,
                                       .height = 20,
                                       .tabIndex = 11,
                                       .text = "Thank you for your kindness and support!",
                                       .textAlign = flushLeft,
                                       .textColor = purpleRed,
                                       .bold = true};
// Sets no textAlign, since the bevel button list has no alignment entry.
const ControlLayout bevelButton1Layout{.name = "BevelButton1",
                                       .left = 654,
                                       .top = 325,
                                       .width = 54,
                                       .height = 22,
                                       .tabIndex = 12,
                                       .text = "Okay!",
                                       .textColor = black};
// Multiline and 45 high so the long sentence wraps. This label is also the initial parent of the
// Join Mailing List link.
const ControlLayout staticText91Layout{
    .name = "StaticText91",
    .left = 258,
    .top = 223,
    .width = 443,
    .height = 45,
    .tabIndex = 13,
    .text = "Join our mailing list for product updates and private betas of new products",
    .textAlign = flushLeft,
    .textColor = black,
    .multiline = true};
// Created right after StaticText91, the label its initialParent names. Its box, 283 to 471 across
// and 237 to 258 down, lies inside that label's 258 to 701 and 223 to 268.
const ControlLayout staticText101Layout{.name = "StaticText101",
                                        .left = 283,
                                        .top = 237,
                                        .width = 188,
                                        .height = 21,
                                        .tabIndex = 0,
                                        .text = "Join Mailing List",
                                        .textAlign = centred,
                                        .textColor = linkBlue,
                                        .bold = true,
                                        .underline = true,
                                        .initialParent = "StaticText91"};
// This is the only layout with lockRight set, so this link locks its right edge as well as left
// and top. Its text is replaced in Event_Open and the label may be hidden in its Open handler.
const ControlLayout helpReviewLinkLayout{.name = "help_review_link",
                                         .left = 258,
                                         .top = 280,
                                         .width = 333,
                                         .height = 21,
                                         .tabIndex = 14,
                                         .text = "Review AppName on the Mac App Store",
                                         .textAlign = flushLeft,
                                         .textColor = linkBlue,
                                         .bold = true,
                                         .underline = true,
                                         .lockRight = true};
}  // namespace

// The name string selects this window's instance; ReviewUs uses its own name the same way.
std::shared_ptr<HelpAbout> HelpAbout::instance() {
  return implicitInstance<HelpAbout>("HelpAbout.HelpAbout");
}

// The fixed size holds every control: the Okay button reaches 654 + 54 = 708 across and 325 + 22 =
// 347 down, inside 721 by 367. The title is a placeholder until Event_Open.
void HelpAbout::Layout() {
  ApplyProperties(WindowLayout{
      .width = 721, .height = 367, .frame = 1, .title = "About AppName...", .composite = true}
                      .properties());
}

void HelpAbout::CreateControls() {
  _CreateControls0();
}

// Each control's events are bound only after its list has been applied, so no layout value runs
// a handler.
void HelpAbout::_CreateControls0() {
  // Added by hand instead of through newControl, so its picture can be set between creation and
  // the list. The accessor then fetches it back by name.
  AddControl(imageWell1Layout.name, std::make_shared<ImageWell>(*this));
  // The icon goes in before the list, which sets no image.
  ImageWell& well = nonNil(ImageWell1());
  well.Image(AppIconPicture());
  well.ApplyProperties(imageWell1Layout.plainProperties());

  // newLabel returns the new control, so a handler can be bound straight on the result. Labels
  // with no events are created and their pointer dropped, while the window still holds them under
  // their names.
  newLabel(*this, appTitleLayout)->Open.Bind([this](Label& sender) { app_title_Open(sender); });
  newLabel(*this, staticText2Layout);
  newLabel(*this, howTextLayout);
  newLabel(*this, staticText4Layout);
  newLabel(*this, staticText5Layout);
  newLabel(*this, staticText6Layout);
  newLabel(*this, staticText7Layout);
  // The handler's return value is handed back to the MouseDown event.
  newLabel(*this, staticText8Layout)->MouseDown.Bind([this](Label& sender, int x, int y) {
    return StaticText8_MouseDown(sender, x, y);
  });
  newLabel(*this, staticText9Layout);
  newLabel(*this, staticText10Layout)->MouseDown.Bind([this](Label& sender, int x, int y) {
    return StaticText10_MouseDown(sender, x, y);
  });
  newLabel(*this, staticText11Layout);

  // Created between StaticText11 and StaticText91, which follows its tabIndex of 12 in the
  // creation order.
  newBevelButton(*this, bevelButton1Layout)->Action.Bind([this](BevelButton& sender) {
    BevelButton1_Action(sender);
  });

  newLabel(*this, staticText91Layout);
  // The link is bound after StaticText91 exists, since its layout names that label as its parent.
  newLabel(*this, staticText101Layout)->MouseDown.Bind([this](Label& sender, int x, int y) {
    return StaticText101_MouseDown(sender, x, y);
  });
  // Kept in a local so that both Open and MouseDown are bound to the same label.
  auto reviewLink = newLabel(*this, helpReviewLinkLayout);
  reviewLink->Open.Bind([this](Label& sender) { help_review_link_Open(sender); });
  reviewLink->MouseDown.Bind(
      [this](Label& sender, int x, int y) { return help_review_link_MouseDown(sender, x, y); });
}

// Each accessor finds its control by the name its layout gives. Renaming a control means changing
// both the layout name and this string.
std::shared_ptr<ImageWell> HelpAbout::ImageWell1() const {
  return controlAs<ImageWell>(*this, "ImageWell1");
}
std::shared_ptr<Label> HelpAbout::app_title() const {
  return controlAs<Label>(*this, "app_title");
}
std::shared_ptr<Label> HelpAbout::StaticText2() const {
  return controlAs<Label>(*this, "StaticText2");
}
std::shared_ptr<Label> HelpAbout::how_text() const {
  return controlAs<Label>(*this, "how_text");
}
std::shared_ptr<Label> HelpAbout::StaticText4() const {
  return controlAs<Label>(*this, "StaticText4");
}
std::shared_ptr<Label> HelpAbout::StaticText5() const {
  return controlAs<Label>(*this, "StaticText5");
}
std::shared_ptr<Label> HelpAbout::StaticText6() const {
  return controlAs<Label>(*this, "StaticText6");
}
std::shared_ptr<Label> HelpAbout::StaticText7() const {
  return controlAs<Label>(*this, "StaticText7");
}
std::shared_ptr<Label> HelpAbout::StaticText8() const {
  return controlAs<Label>(*this, "StaticText8");
}
std::shared_ptr<Label> HelpAbout::StaticText9() const {
  return controlAs<Label>(*this, "StaticText9");
}
std::shared_ptr<Label> HelpAbout::StaticText10() const {
  return controlAs<Label>(*this, "StaticText10");
}
std::shared_ptr<Label> HelpAbout::StaticText11() const {
  return controlAs<Label>(*this, "StaticText11");
}
std::shared_ptr<BevelButton> HelpAbout::BevelButton1() const {
  return controlAs<BevelButton>(*this, "BevelButton1");
}
std::shared_ptr<Label> HelpAbout::StaticText91() const {
  return controlAs<Label>(*this, "StaticText91");
}
std::shared_ptr<Label> HelpAbout::StaticText101() const {
  return controlAs<Label>(*this, "StaticText101");
}
std::shared_ptr<Label> HelpAbout::help_review_link() const {
  return controlAs<Label>(*this, "help_review_link");
}

// The title, the app_title label and the review link each hold the placeholder AppName from Layout
// or their layouts until this runs.
void HelpAbout::Event_Open() {
  nonNil(app_title()).Text(appName);
  Title("About " + appName + "...");
  nonNil(help_review_link()).Text("Review " + appName + " on the Mac App Store");
}

// Appends a space and the application object's short version to whatever text the label holds at
// that moment, so AppName becomes AppName 1.2, or a real name followed by its version.
void HelpAbout::app_title_Open(Label& sender) {
  sender.Text(sender.Text() + " " + nonNil(getAppObject()).ShortVersion());
}

// Builds a mailto URL from supportAddress, the same text StaticText8 shows.
bool HelpAbout::StaticText8_MouseDown(Label&, int, int) {
  GlobalShowURL("mailto:" + std::string(supportAddress));
  return false;
}

// Opens the same text that StaticText10 shows, unchanged.
bool HelpAbout::StaticText10_MouseDown(Label&, int, int) {
  GlobalShowURL(std::string(webSite));
  return false;
}

// Hides the window through the shared instance rather than closing it; the Okay button of ReviewUs
// closes its window instead.
void HelpAbout::BevelButton1_Action(BevelButton&) {
  nonNil(instance()).Hide();
}

// Uses the same join_mailing_list link key as ReviewUs's Label5.
bool HelpAbout::StaticText101_MouseDown(Label&, int, int) {
  openWebLink("join_mailing_list");
  return false;
}

// In the direct channel the link is hidden. In any other channel it stays visible, as the label
// list sets Visible true.
void HelpAbout::help_review_link_Open(Label&) {
  if (textEquals(channel, directChannel))
    nonNil(help_review_link()).Visible(false);
}

// Uses the same review link key as ReviewUs's Label4.
bool HelpAbout::help_review_link_MouseDown(Label&, int, int) {
  openWebLink("review");
  return false;
}
