/*
 * Checks the main window as it is built, before any user action. It covers the frame, the single
 * shared instance, the twenty controls in creation order, and each control's name, state, parent
 * and tab index. It also covers starting texts and colours, slider range, positions, focus chain,
 * and that building the window runs no handler. Each test gets a temporary home and a scripted
 * desktop before it takes the shared window. TearDown closes the window and releases the menu bar
 * instance.
 */
#include <gtest/gtest.h>

#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "app/Maker.h"
#include "app/MenuBar1.h"
#include "mainwindow/Window1.h"
#include "runtime/Window.h"
#include "tests/support/ScriptedDesktop.h"
#include "tests/support/TempHome.h"

namespace {
class Window1LayoutTest : public ::testing::Test {
 protected:
  // Runs before the members below are destroyed, so the window is closed while the scripted
  // desktop and the temporary home still exist.
  void TearDown() override {
    window->Close();
    MenuBar1::releaseInstance();
  }

  TempHome home;
  ScopedScriptedDesktop desktop;
  // Members are initialized in declaration order, so Window1::instance() runs only after home and
  // desktop are in place.
  std::shared_ptr<Window1> window = Window1::instance();
};

TEST_F(Window1LayoutTest, WindowIsCreatedHiddenWithItsFrameAndTheMenuBar) {
  EXPECT_FALSE(window->Visible());
  EXPECT_EQ(window->Title(), "Vardle SE");
  EXPECT_EQ(window->Width(), 560);
  EXPECT_EQ(window->Height(), 493);
  // The content area takes the window's whole 560 by 493 size.
  EXPECT_EQ(window->content()->size(), QSize(560, 493));
  EXPECT_FALSE(window->Resizeable());
  EXPECT_TRUE(window->CloseButton());
  EXPECT_TRUE(window->MinimizeButton());
  EXPECT_FALSE(window->MaximizeButton());
  EXPECT_FALSE(window->FullScreenButton());
  EXPECT_EQ(window->MenuBar(), MenuBar1::instance());
}

// The window is reachable both through Window1::instance() and through the runtime's
// implicit-window lookup under "Window1.Window1", and both give the same object.
TEST_F(Window1LayoutTest, GlobalInstanceIsOneWindowWithTwentyControlsInOrder) {
  EXPECT_EQ(Window1::instance(), window);
  EXPECT_EQ(RuntimeGetImplicitWindow("Window1.Window1"), window);

  // The order includes the four controls inside GroupBox1, which follow it directly.
  const std::vector<std::string> order = {
      "StaticText1",  "StaticText2",  "PushButton1",     "StaticText5",   "PushButton3",
      "step1text",    "steptext1",    "steptext11",      "steptext111",   "result_text",
      "StaticText51", "GroupBox1",    "lines_field",     "UpDownArrows1", "lines_slider",
      "analysis",     "StaticText21", "HelpAboutButton", "review_link",   "ProgressWheel1"};
  std::vector<std::string> names;
  for (const auto& control : window->Controls())
    names.push_back(control->Name());
  EXPECT_EQ(names, order);
}

// Each accessor, the name it must find, and the state the control is created in.
struct ControlCase {
  const char* name;
  // Holds a pointer to a const member accessor and calls it with the window as its object.
  std::function<std::shared_ptr<RectControl>(const Window1&)> accessor;
  bool enabled;
  bool visible;
  // Name of the enclosing control, or "" for a control placed directly on the window.
  const char* parent;
  // Counted within the parent. GroupBox1's children run 0 to 3, while the top-level values have
  // gaps, for example 2 then 9.
  int tabIndex;
};

// Listed in the same order as the Controls() list checked above.
const ControlCase controlCases[] = {
    {"StaticText1", &Window1::StaticText1, true, true, "", 0},
    {"StaticText2", &Window1::StaticText2, true, true, "", 1},
    {"PushButton1", &Window1::PushButton1, true, true, "", 2},
    {"StaticText5", &Window1::StaticText5, true, true, "", 9},
    {"PushButton3", &Window1::PushButton3, false, true, "", 10},
    {"step1text", &Window1::step1text, true, true, "", 11},
    {"steptext1", &Window1::steptext1, true, true, "", 12},
    {"steptext11", &Window1::steptext11, true, true, "", 13},
    {"steptext111", &Window1::steptext111, true, true, "", 14},
    {"result_text", &Window1::result_text, true, true, "", 16},
    {"StaticText51", &Window1::StaticText51, true, true, "", 24},
    {"GroupBox1", &Window1::GroupBox1, false, true, "", 25},
    {"lines_field", &Window1::lines_field, true, true, "GroupBox1", 0},
    {"UpDownArrows1", &Window1::UpDownArrows1, true, true, "GroupBox1", 1},
    {"lines_slider", &Window1::lines_slider, true, true, "GroupBox1", 2},
    {"analysis", &Window1::analysis, true, true, "GroupBox1", 3},
    {"StaticText21", &Window1::StaticText21, true, true, "", 26},
    {"HelpAboutButton", &Window1::HelpAboutButton, true, true, "", 27},
    {"review_link", &Window1::review_link, true, true, "", 28},
    {"ProgressWheel1", &Window1::ProgressWheel1, true, false, "", 29},
};

TEST_F(Window1LayoutTest, EachAccessorFindsItsControlInItsFirstState) {
  for (const ControlCase& c : controlCases) {
    SCOPED_TRACE(c.name);
    const auto control = c.accessor(*window);
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->Name(), c.name);
    EXPECT_EQ(control->Enabled(), c.enabled);
    EXPECT_EQ(control->Visible(), c.visible);
    const auto parent = control->Parent();
    // A null parent is compared as "", which matches the top-level rows.
    EXPECT_EQ(parent ? parent->Name() : "", c.parent);
    EXPECT_EQ(control->TabIndex(), c.tabIndex);
  }
  // Runs after every accessor has been called. If an accessor created a control it could not find,
  // the count would exceed twenty.
  EXPECT_EQ(window->Controls().size(), std::size(controlCases)) << "accessors create nothing";
}

TEST_F(Window1LayoutTest, TextsStartAsLaidOut) {
  EXPECT_EQ(window->StaticText1()->Text(),
            "Split text or CSV files into multiple sub-files with Vardle. If you have issues or "
            "questions, please let us know at " +
                std::string(supportAddress));
  EXPECT_EQ(window->StaticText2()->Text(), "Step 1:");
  EXPECT_EQ(window->StaticText21()->Text(), "Step 2:");
  EXPECT_EQ(window->StaticText5()->Text(), "Step 3:");
  EXPECT_EQ(window->StaticText51()->Text(), "Result:");
  EXPECT_EQ(window->PushButton1()->Caption(), "Select File to Split");
  EXPECT_EQ(window->PushButton3()->Caption(), "Split File");
  EXPECT_EQ(window->GroupBox1()->Caption(), "How many lines per sub-file?");
  EXPECT_EQ(window->HelpAboutButton()->Caption(), "?");
  // The link starts as a single space, not as an empty string.
  EXPECT_EQ(window->review_link()->Text(), " ");
  for (const auto& label : {window->step1text(), window->result_text(), window->analysis(),
                            window->steptext1(), window->steptext11(), window->steptext111()})
    EXPECT_EQ(label->Text(), "") << label->Name();
  EXPECT_EQ(window->lines_field()->Text(), "");

  EXPECT_EQ(window->step1text()->TextColor(), Color::FromRGB(0x008040));
  EXPECT_EQ(window->result_text()->TextColor(), Color::FromRGB(0x008080));
  EXPECT_TRUE(window->StaticText1()->Multiline());
  EXPECT_TRUE(window->result_text()->Multiline());
  EXPECT_FALSE(window->StaticText2()->Multiline());
}

TEST_F(Window1LayoutTest, SliderStartsAtZeroInZeroToHundred) {
  const auto slider = window->lines_slider();
  EXPECT_EQ(slider->Minimum(), 0);
  EXPECT_EQ(slider->Maximum(), 100);
  EXPECT_EQ(slider->Value(), 0);
  EXPECT_EQ(slider->LineStep(), 1);
  EXPECT_EQ(slider->PageStep(), 20);
}

// Each rect is left, top, width, height in content coordinates. lines_field at (98, 168) sits 12
// by 32 inside GroupBox1 at (86, 136), yet its Left and Top still read 98 and 168.
TEST_F(Window1LayoutTest, ControlsSitAtTheirContentCoordinates) {
  const struct {
    std::shared_ptr<RectControl> control;
    QRect rect;
  } cases[] = {
      {window->StaticText1(), {14, 8, 489, 38}},      {window->GroupBox1(), {86, 136, 454, 133}},
      {window->lines_field(), {98, 168, 184, 28}},    {window->UpDownArrows1(), {294, 215, 13, 23}},
      {window->analysis(), {337, 168, 182, 84}},      {window->HelpAboutButton(), {515, 8, 26, 24}},
      {window->ProgressWheel1(), {292, 309, 33, 32}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.control->Name());
    EXPECT_EQ(QRect(c.control->Left(), c.control->Top(), c.control->Width(), c.control->Height()),
              c.rect);
    QWidget* widget = c.control->widget();
    // Maps the Qt widget's origin into the content widget, so the control's own coordinates and
    // the widget's real position must agree.
    EXPECT_EQ(QRect(widget->mapTo(window->content(), QPoint(0, 0)), widget->size()), c.rect);
  }
}

// The arrows and the help button refuse focus. Of the remaining controls, only those whose policy
// includes tab focus enter the chain.
TEST_F(Window1LayoutTest, OnlyTheButtonsFieldAndSliderTakeTheFocusInTabOrder) {
  EXPECT_EQ(window->UpDownArrows1()->widget()->focusPolicy(), Qt::NoFocus);
  EXPECT_EQ(window->HelpAboutButton()->widget()->focusPolicy(), Qt::NoFocus);

  // The focus chain, from the first control, through the controls that take the focus.
  std::vector<std::string> chain;
  QWidget* first = window->PushButton1()->widget();
  QWidget* widget = first;
  // Walks Qt's focus chain from PushButton1 until it comes back around, or until twenty names are
  // collected. Widgets that belong to no control, or that lack tab focus, add nothing.
  do {
    for (const auto& control : window->Controls())
      if (control->widget() == widget && (widget->focusPolicy() & Qt::TabFocus))
        chain.push_back(control->Name());
    widget = widget->nextInFocusChain();
  } while (widget != first && chain.size() < 20);
  EXPECT_EQ(chain, (std::vector<std::string>{"PushButton1", "PushButton3", "lines_field",
                                             "lines_slider"}));
}

TEST_F(Window1LayoutTest, CreatingTheWindowRunsNoHandler) {
  // No call was made to the scripted desktop while the window was built.
  EXPECT_TRUE(desktop->calls.empty());
  EXPECT_EQ(window->analysis()->Text(), "");
  EXPECT_EQ(window->lines_field()->Text(), "");
  // The source state starts empty: no file, a count of zero and the flag off.
  EXPECT_EQ(window->sourceFile, nullptr);
  EXPECT_EQ(window->sourceFileLineCount, 0);
  EXPECT_FALSE(window->useTRtrick);

  // Every handler is bound.
  EXPECT_TRUE(window->PushButton1()->Action.IsBound());
  EXPECT_TRUE(window->PushButton3()->Action.IsBound());
  EXPECT_TRUE(window->lines_field()->LostFocus.IsBound());
  EXPECT_TRUE(window->UpDownArrows1()->Down.IsBound());
  EXPECT_TRUE(window->UpDownArrows1()->Up.IsBound());
  EXPECT_TRUE(window->lines_slider()->ValueChanged.IsBound());
  EXPECT_TRUE(window->HelpAboutButton()->Action.IsBound());
}
}  // namespace
