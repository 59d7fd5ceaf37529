/*
 * Builds the main window of the splitter: instance() hands out the shared window, Layout()
 * attaches the menu bar and sets its size and title, and CreateControls() makes every control in
 * one pass. Each control is made from a ControlLayout and, where it has a handler, bound to a
 * Window1 method right away through bindHandler. The accessors at the end find those controls
 * again by the names given here, so a name changed in one place must change in the other.
 */
#include "mainwindow/Window1.h"

#include <string>
#include <utility>

#include "app/Maker.h"
#include "app/MenuBar1.h"
#include "runtime/ControlLayout.h"
#include "runtime/RuntimeException.h"
#include "runtime/WindowLayout.h"

namespace {
// Text colours as 0xRRGGBB: black for fixed captions, green for labels the steps fill in
// (step1text, steptext*, analysis), teal for result_text alone.
constexpr uint32_t black = 0x000000;
constexpr uint32_t green = 0x008040;
constexpr uint32_t teal = 0x008080;

// A function rather than a constant, because the support address is appended to the literal each
// time it is built.
std::string introduction() {
  return "Split text or CSV files into multiple sub-files with Vardle. If you have issues or "
         "questions, please let us know at " +
         std::string(supportAddress);
}

// Builds the layout of a Label; only "analysis" passes a parent, GroupBox1, and only the four
// labels that can hold several lines pass multiline.
ControlLayout label(std::string name, int32_t left, int32_t top, int32_t width, int32_t height,
                    int32_t tabIndex, std::string text, uint32_t color, bool multiline = false,
                    std::string parent = "") {
  // Designated initializers must follow ControlLayout's member order, so a field added out of
  // order here fails to compile.
  return {.name = std::move(name),
          .left = left,
          .top = top,
          .width = width,
          .height = height,
          .tabIndex = tabIndex,
          .text = std::move(text),
          .textColor = color,
          .multiline = multiline,
          .initialParent = std::move(parent)};
}

// Binds one of the window's handlers to an event of a control, after the control's list.
template <class C>
void bindHandler(Window1& window, const std::shared_ptr<C>& control, Event<void(C&)> C::*event,
                 void (Window1::*handler)(C&)) {
  (nonNil(control).*event).Bind([&window, handler](C& sender) { (window.*handler)(sender); });
}
}  // namespace

std::shared_ptr<Window1> Window1::instance() {
  return implicitInstance<Window1>("Window1.Window1");
}

// The size leaves room for every control: the help button ends at 515 + 26 = 541 of 560, and
// review_link at 466 + 20 = 486 of 493.
void Window1::Layout() {
  MenuBar(MenuBar1::instance());
  ApplyProperties(WindowLayout{.width = 560, .height = 493, .title = "Vardle SE"}.properties());
}

void Window1::CreateControls() {
  _CreateControls0();
}

// Each control is complete, its events bound after its list, before the next one is made, so no
// value of a list reaches a handler. The group box comes before the four controls inside it.
void Window1::_CreateControls0() {
  newLabel(*this, label("StaticText1", 14, 8, 489, 38, 0, introduction(), black, true));
  newLabel(*this, label("StaticText2", 14, 51, 54, 20, 1, "Step 1:", black));
  const ControlLayout pushButton1{.name = "PushButton1",
                                  .left = 86,
                                  .top = 51,
                                  .width = 196,
                                  .height = 20,
                                  .tabIndex = 2,
                                  .text = "Select File to Split"};
  // bindHandler passes the new control through nonNil before binding, so the handler is never
  // bound to a control that was not made.
  bindHandler(*this,
              newControl<PushButton>(*this, pushButton1.name, pushButton1.pushButtonProperties()),
              &PushButton::Action, &Window1::PushButton1_Action);
  newLabel(*this, label("StaticText5", 14, 312, 54, 20, 9, "Step 3:", black));
  // Step 3 starts disabled; PushButton1_Action enables it only once a file has given a non-zero
  // line count.
  const ControlLayout pushButton3{.name = "PushButton3",
                                  .left = 86,
                                  .top = 312,
                                  .width = 196,
                                  .height = 20,
                                  .tabIndex = 10,
                                  .text = "Split File",
                                  .enabled = false};
  bindHandler(*this,
              newControl<PushButton>(*this, pushButton3.name, pushButton3.pushButtonProperties()),
              &PushButton::Action, &Window1::PushButton3_Action);
  // Beside PushButton1 (86 + 196 = 282, then a gap to 294); PushButton1_Action writes the file
  // name and line count here.
  newLabel(*this, label("step1text", 294, 51, 241, 50, 11, "", green, true));
  newLabel(*this, label("steptext1", 86, 264, 302, 20, 12, "", green));
  newLabel(*this, label("steptext11", 86, 382, 303, 20, 13, "", green));
  newLabel(*this, label("steptext111", 106, 415, 302, 20, 14, "", green));
  // Written by splitSourceInto, refuse and WorkEnds; withdrawRefusal clears it only while it still
  // shows the last refusal.
  newLabel(*this, label("result_text", 86, 414, 449, 59, 16, "", teal, true));
  newLabel(*this, label("StaticText51", 14, 414, 54, 20, 24, "Result:", black));
  // Disabled like step 3 until a file is counted; made before its four children, which name it as
  // their parent.
  const ControlLayout groupBox1{.name = "GroupBox1",
                                .left = 86,
                                .top = 136,
                                .width = 454,
                                .height = 133,
                                .tabIndex = 25,
                                .text = "How many lines per sub-file?",
                                .enabled = false};
  newControl<GroupBox>(*this, groupBox1.name, groupBox1.groupBoxProperties());

  // Tab indices restart inside the group box: field 0, arrows 1, slider 2, analysis 3.
  const ControlLayout linesField{.name = "lines_field",
                                 .left = 98,
                                 .top = 168,
                                 .width = 184,
                                 .height = 28,
                                 .tabIndex = 0,
                                 .textSize = 20,
                                 .initialParent = "GroupBox1"};
  bindHandler(*this,
              newControl<TextField>(*this, linesField.name, linesField.textFieldProperties()),
              &TextField::LostFocus, &Window1::lines_field_LostFocus);
  const ControlLayout upDownArrows1{.name = "UpDownArrows1",
                                    .left = 294,
                                    .top = 215,
                                    .width = 13,
                                    .height = 23,
                                    .tabIndex = 1,
                                    .initialParent = "GroupBox1",
                                    .values = {{"AcceptFocus", false}}};
  // Kept in a variable so that both events, Down and Up, are bound on the same control.
  const auto arrows =
      newControl<UpDownArrows>(*this, upDownArrows1.name, upDownArrows1.plainProperties());
  bindHandler(*this, arrows, &UpDownArrows::Down, &Window1::UpDownArrows1_Down);
  bindHandler(*this, arrows, &UpDownArrows::Up, &Window1::UpDownArrows1_Up);
  // The value is set inside the range that the minimum and maximum before and after it make.
  const ControlLayout linesSlider{.name = "lines_slider",
                                  .left = 98,
                                  .top = 215,
                                  .width = 184,
                                  .height = 23,
                                  .tabIndex = 2,
                                  .initialParent = "GroupBox1",
                                  .values = {{"Minimum", 0},
                                             {"Value", 0},
                                             {"Maximum", 100},
                                             {"LineStep", 1},
                                             {"PageStep", 20},
                                             {"LiveScroll", true},
                                             {"TickStyle", 0}}};
  // ValueChanged rewrites lines_field and analysis; PushButton1_Action later resets the range to 1
  // through half the line count, for example 1 to 4 for 7 lines.
  bindHandler(*this, newControl<Slider>(*this, linesSlider.name, linesSlider.plainProperties()),
              &Slider::ValueChanged, &Window1::lines_slider_ValueChanged);
  // Right of the slider (98 + 184 = 282, then 294 + 13 = 307 for the arrows, then 337);
  // lines_slider_ValueChanged writes the sub-file estimate here.
  newLabel(*this, label("analysis", 337, 168, 182, 84, 3, "", green, true, "GroupBox1"));

  // Its top of 136 lines it up with the group box it captions, though it is made after the box's
  // contents.
  newLabel(*this, label("StaticText21", 14, 136, 54, 20, 26, "Step 2:", black));
  const ControlLayout helpAboutButton{.name = "HelpAboutButton",
                                      .left = 515,
                                      .top = 8,
                                      .width = 26,
                                      .height = 24,
                                      .tabIndex = 27,
                                      .text = "?"};
  // newBevelButton takes the whole layout, unlike newControl, which takes a name and a property
  // set.
  bindHandler(*this, newBevelButton(*this, helpAboutButton), &BevelButton::Action,
              &Window1::HelpAboutButton_Action);
  // Starts with a single space as its text, in black, in the bottom right corner.
  newLabel(*this, label("review_link", 452, 466, 100, 20, 28, " ", black));
  // Hidden at start and placed just right of PushButton3 (ending at 282); PushButton3_Action shows
  // it and WorkEnds hides it when the press ends.
  const ControlLayout progressWheel1{.name = "ProgressWheel1",
                                     .left = 292,
                                     .top = 309,
                                     .width = 33,
                                     .height = 32,
                                     .tabIndex = 29,
                                     .visible = false};
  newControl<ProgressWheel>(*this, progressWheel1.name, progressWheel1.plainProperties());
}

// Each accessor looks up the exact name used in _CreateControls0; a mismatch returns Nil rather
// than failing here.
std::shared_ptr<Label> Window1::StaticText1() const {
  return controlAs<Label>(*this, "StaticText1");
}
std::shared_ptr<Label> Window1::StaticText2() const {
  return controlAs<Label>(*this, "StaticText2");
}
std::shared_ptr<PushButton> Window1::PushButton1() const {
  return controlAs<PushButton>(*this, "PushButton1");
}
std::shared_ptr<Label> Window1::StaticText5() const {
  return controlAs<Label>(*this, "StaticText5");
}
std::shared_ptr<PushButton> Window1::PushButton3() const {
  return controlAs<PushButton>(*this, "PushButton3");
}
std::shared_ptr<Label> Window1::step1text() const {
  return controlAs<Label>(*this, "step1text");
}
std::shared_ptr<Label> Window1::steptext1() const {
  return controlAs<Label>(*this, "steptext1");
}
std::shared_ptr<Label> Window1::steptext11() const {
  return controlAs<Label>(*this, "steptext11");
}
std::shared_ptr<Label> Window1::steptext111() const {
  return controlAs<Label>(*this, "steptext111");
}
std::shared_ptr<Label> Window1::result_text() const {
  return controlAs<Label>(*this, "result_text");
}
std::shared_ptr<Label> Window1::StaticText51() const {
  return controlAs<Label>(*this, "StaticText51");
}
std::shared_ptr<GroupBox> Window1::GroupBox1() const {
  return controlAs<GroupBox>(*this, "GroupBox1");
}
std::shared_ptr<TextField> Window1::lines_field() const {
  return controlAs<TextField>(*this, "lines_field");
}
std::shared_ptr<UpDownArrows> Window1::UpDownArrows1() const {
  return controlAs<UpDownArrows>(*this, "UpDownArrows1");
}
std::shared_ptr<Slider> Window1::lines_slider() const {
  return controlAs<Slider>(*this, "lines_slider");
}
std::shared_ptr<Label> Window1::analysis() const {
  return controlAs<Label>(*this, "analysis");
}
std::shared_ptr<Label> Window1::StaticText21() const {
  return controlAs<Label>(*this, "StaticText21");
}
std::shared_ptr<BevelButton> Window1::HelpAboutButton() const {
  return controlAs<BevelButton>(*this, "HelpAboutButton");
}
std::shared_ptr<Label> Window1::review_link() const {
  return controlAs<Label>(*this, "review_link");
}
// WorkEnds reads this accessor while an exception may be unwinding and leaves the wheel alone when
// it returns Nil.
std::shared_ptr<ProgressWheel> Window1::ProgressWheel1() const {
  return controlAs<ProgressWheel>(*this, "ProgressWheel1");
}
