/*
 * Runs a TestWindow through the runtime's window lifecycle and exercises each kind of control
 * under a scripted desktop that collects shown messages. WindowTest's SetUp resets the
 * construction counter and fetches the implicit instance, which runs Layout, CreateControls,
 * AddMenuHandlers and the Open events; TearDown closes it and handles pending Qt events so each
 * test starts without an instance. TestWindow's handlers append to its log and tests compare
 * slices of it: construction always writes five entries first, which is why several tests start at
 * log.begin() + 5. Other tests cover multiline label drawing, RuntimeExceptionText and a
 * resizeable window built with Construct.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QTest>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "runtime/Controls.h"
#include "runtime/Dispatch.h"
#include "runtime/MenuItem.h"
#include "runtime/RuntimeException.h"
#include "runtime/Window.h"
#include "tests/support/DrawnLabel.h"
#include "tests/support/ScriptedDesktop.h"

namespace {
// The key of the implicit-instance registry; SetUp, Layout and the tests must use the same text
// for RuntimeGetImplicitWindow to find the window.
constexpr std::string_view testWindowClass = "TestWindow.TestWindow";

// One control of each kind; its handlers write to the log, so a test sees what ran and when.
class TestWindow : public Window {
 public:
  // Counts Layout runs over all instances; static so it outlives a closed window, and reset in
  // SetUp so a test sees only its own constructions.
  static inline int constructed = 0;
  std::vector<std::string> log;
  // Taken during Layout to show the registry already holds the window while it is being laid out.
  std::shared_ptr<Window> implicitDuringLayout;
  // Run by the button's Action handler after logging; tests swap it to make that handler throw.
  std::function<void()> buttonAction = [] {};

 protected:
  // Visible is false, so construction leaves the window hidden until a test calls Show, and
  // Resizeable false fixes the size at 320 by 240.
  void Layout() override {
    ++constructed;
    log.push_back("Layout");
    implicitDuringLayout = RuntimeGetImplicitWindow(testWindowClass);
    ApplyProperties({{"Width", 320},
                     {"Height", 240},
                     {"MinWidth", 64},
                     {"Frame", 0},
                     {"Title", "Test Window"},
                     {"CloseButton", true},
                     {"Resizeable", false},
                     {"MaximizeButton", false},
                     {"MinimizeButton", true},
                     {"FullScreenButton", false},
                     {"Visible", false}});
  }

  // The field, slider and arrows name the group as InitialParent, but their Left and Top are
  // window coordinates, as the InitialParent test checks: the field sits at 20,130 in the content.
  void CreateControls() override {
    log.push_back("CreateControls");
    // Created out of TabIndex order, so that the tab order cannot come from creation order.
    auto button = add<PushButton>("button", {{"Left", 10},
                                             {"Top", 10},
                                             {"Width", 100},
                                             {"Height", 20},
                                             {"TabIndex", 2},
                                             {"Caption", "Go"},
                                             {"LockLeft", true}});
    // Logging comes before buttonAction, so an exception thrown from it still leaves an "Action"
    // entry.
    button->Action.Bind([this](PushButton&) {
      log.push_back("Action");
      buttonAction();
    });
    add<GroupBox>("group", {{"Left", 10},
                            {"Top", 100},
                            {"Width", 250},
                            {"Height", 120},
                            {"TabIndex", 0},
                            {"Caption", "Group"}});
    auto field = add<TextField>("field", {{"Left", 20},
                                          {"Top", 130},
                                          {"Width", 150},
                                          {"Height", 28},
                                          {"TabIndex", 1},
                                          {"InitialParent", "group"},
                                          {"TextSize", 20},
                                          {"Text", ""}});
    // Logged on every focus loss, so the focus test counts entries.
    field->LostFocus.Bind([this](TextField&) { log.push_back("LostFocus"); });
    auto slider = add<Slider>("slider", {{"Left", 20},
                                         {"Top", 180},
                                         {"Width", 150},
                                         {"Height", 23},
                                         {"TabIndex", 0},
                                         {"InitialParent", "group"},
                                         {"Minimum", 0},
                                         {"Value", 5},
                                         {"Maximum", 100},
                                         {"LineStep", 1},
                                         {"PageStep", 20},
                                         {"LiveScroll", true}});
    // Logs the value after each change, so the slider test reads which calls raised the event.
    slider->ValueChanged.Bind([this](Slider& sender) {
      log.push_back("ValueChanged " + std::to_string(sender.Value()));
    });
    // AcceptFocus false keeps the arrows out of the tab chain even though they have a TabIndex.
    auto arrows = add<UpDownArrows>("arrows", {{"Left", 180},
                                               {"Top", 180},
                                               {"Width", 13},
                                               {"Height", 23},
                                               {"TabIndex", 2},
                                               {"InitialParent", "group"},
                                               {"AcceptFocus", false}});
    arrows->Down.Bind([this](UpDownArrows&) { log.push_back("Down"); });
    arrows->Up.Bind([this](UpDownArrows&) { log.push_back("Up"); });
    auto label = add<Label>("label", {{"Left", 120},
                                      {"Top", 10},
                                      {"Width", 150},
                                      {"Height", 20},
                                      {"TabIndex", 1},
                                      {"Text", "AppName"},
                                      {"TextAlign", 1},
                                      {"TextColor", Color::FromRGB(0x0000FF)},
                                      {"Bold", true},
                                      {"Underline", true}});
    // Appends " 1.0" once, after the window's own Open, so the construction test sees "AppName
    // 1.0".
    label->Open.Bind([this](Label& sender) {
      log.push_back("label Open");
      sender.Text(sender.Text() + " 1.0");
    });
    // Coordinates are relative to the label, as the click at 5,6 shows.
    label->MouseDown.Bind([this](Label&, int x, int y) {
      log.push_back("MouseDown " + std::to_string(x) + "," + std::to_string(y));
      return false;
    });
    add<BevelButton>("bevel", {{"Left", 280},
                               {"Top", 10},
                               {"Width", 26},
                               {"Height", 24},
                               {"TabIndex", 3},
                               {"Caption", "?"},
                               {"AcceptFocus", false}})
        ->Action.Bind([this](BevelButton&) { log.push_back("Bevel"); });
    add<ProgressWheel>("wheel", {{"Left", 280}, {"Top", 60}, {"Width", 33}, {"Height", 32}});
    add<ImageWell>("well", {{"Left", 270}, {"Top", 100}, {"Width", 40}, {"Height", 40}});
  }

  void AddMenuHandlers(Window&) override { log.push_back("AddMenuHandlers"); }
  void Event_Open() override { log.push_back("Open"); }
  void Event_Close() override { log.push_back("Close"); }

 private:
  // Registers the new control under the name before applying properties, with Name put first, and
  // returns it by looking it up through controlAs.
  template <class C>
  std::shared_ptr<C> add(const std::string& name, PropertyList properties) {
    AddControl(name, std::make_shared<C>(*this));
    properties.insert(properties.begin(), {"Name", name});
    auto control = controlAs<C>(*this, name);
    control->ApplyProperties(properties);
    return control;
  }
};

class WindowTest : public ::testing::Test {
 protected:
  // Reset before implicitInstance, so construction counts only this test's window.
  void SetUp() override {
    TestWindow::constructed = 0;
    window = implicitInstance<TestWindow>(testWindowClass);
  }
  // Processing events lets the close and any work Qt queued during the test finish before the next
  // test builds a window.
  void TearDown() override {
    window->Close();
    QCoreApplication::processEvents();
  }

  // Throws NilObjectException instead of returning null, so a missing or wrong-class control stops
  // the test at the lookup.
  template <class C>
  std::shared_ptr<C> control(std::string_view name) const {
    auto found = controlAs<C>(*window, name);
    if (!found)
      throw NilObjectException();
    return found;
  }
  // Activation is needed for focus calls to take effect in the focus test.
  void showAndActivate() const {
    window->Show();
    QApplication::setActiveWindow(window->widget());
  }

  // Declared before window, so it is destroyed after it and still collects messages while the
  // window closes.
  ScopedScriptedDesktop desktop;
  std::shared_ptr<TestWindow> window;
};

// Control Open handlers run after the window's Open, and the window stays hidden after
// construction.
TEST_F(WindowTest, ConstructionRunsTheHooksInOrderAndNoListValueReachesAHandler) {
  EXPECT_EQ(window->log, (std::vector<std::string>{"Layout", "CreateControls", "AddMenuHandlers",
                                                   "Open", "label Open"}));
  // The Open handler ran after construction and its text stays.
  EXPECT_EQ(control<Label>("label")->Text(), "AppName 1.0");
  EXPECT_EQ(window->implicitDuringLayout, window);
  EXPECT_FALSE(window->Visible());
}

TEST_F(WindowTest, ImplicitInstanceIsCreatedOnceAndDroppedWhenClosed) {
  EXPECT_EQ(implicitInstance<TestWindow>(testWindowClass), window);
  EXPECT_EQ(RuntimeGetImplicitWindow(testWindowClass), window);
  EXPECT_EQ(TestWindow::constructed, 1);
  // Nine controls, one for each add call in CreateControls.
  EXPECT_EQ(window->Controls().size(), 9u);

  // Closing the widget runs Event_Close once and drops the registration; a later Close must not
  // raise Close again.
  window->widget()->close();  // the title bar's close button
  EXPECT_EQ(window->log.back(), "Close");
  EXPECT_FALSE(window->Visible());
  EXPECT_EQ(RuntimeGetImplicitWindow(testWindowClass), nullptr);
  window->Close();
  EXPECT_EQ(std::count(window->log.begin(), window->log.end(), "Close"), 1);

  // Once the instance is dropped, asking again constructs a new window.
  auto next = implicitInstance<TestWindow>(testWindowClass);
  EXPECT_NE(next, window);
  EXPECT_EQ(TestWindow::constructed, 2);
  next->Close();
}

TEST_F(WindowTest, LayoutListSetsTitleFixedContentSizeAndButtons) {
  window->Show();
  EXPECT_EQ(window->Title(), "Test Window");
  EXPECT_EQ(window->Width(), 320);
  EXPECT_EQ(window->Height(), 240);
  EXPECT_EQ(window->content()->size(), QSize(320, 240));
  // Minimum and maximum size are equal because the layout set Resizeable false.
  EXPECT_EQ(window->widget()->minimumSize(), window->widget()->maximumSize());
  EXPECT_FALSE(window->Resizeable());
  EXPECT_TRUE(window->CloseButton());
  EXPECT_TRUE(window->MinimizeButton());
  EXPECT_FALSE(window->MaximizeButton());
  EXPECT_FALSE(window->FullScreenButton());
  EXPECT_TRUE(window->Visible());
  window->Hide();
  EXPECT_FALSE(window->Visible());
  // Hiding keeps the registration; only closing drops it.
  EXPECT_EQ(RuntimeGetImplicitWindow(testWindowClass), window);
}

TEST_F(WindowTest, ControlsAreFoundByNameAsTheirClass) {
  EXPECT_NE(controlAs<Slider>(*window, "slider"), nullptr);
  EXPECT_NE(controlAs<GroupBox>(*window, "group"), nullptr);
  // controlAs gives null when the name exists but the class differs.
  EXPECT_EQ(controlAs<Label>(*window, "slider"), nullptr);
  EXPECT_EQ(window->ControlByName("nothing"), nullptr);
  // Controls keep the order they were added in, not the TabIndex order.
  EXPECT_EQ(window->Controls().front()->Name(), "button");
}

TEST_F(WindowTest, InitialParentPlacesAMemberInsideItsParentAtWindowCoordinates) {
  auto group = control<GroupBox>("group");
  auto field = control<TextField>("field");
  EXPECT_EQ(field->Parent(), group);
  EXPECT_EQ(control<PushButton>("button")->Parent(), nullptr);
  EXPECT_EQ(field->widget()->parentWidget(), group->widget());
  // Window coordinates 20,130 are converted into a position inside the group, and Left still reads
  // 20.
  EXPECT_EQ(field->widget()->mapTo(window->content(), QPoint(0, 0)), QPoint(20, 130));
  EXPECT_EQ(field->Left(), 20);
  EXPECT_EQ(field->widget()->size(), QSize(150, 28));
  EXPECT_EQ(group->Caption(), "Group");

  // Disabling the group box disables its members, which keep their own flag.
  group->Enabled(false);
  EXPECT_FALSE(field->widget()->isEnabled());
  EXPECT_TRUE(field->Enabled());
  // The arrows sit in the disabled group, so PressUp raises nothing and the last entry stays
  // "label Open".
  control<UpDownArrows>("arrows")->PressUp();
  EXPECT_EQ(window->log.back(), "label Open");
}

// Walks Qt's focus chain from the slider, keeping widgets that take tab focus inside the content.
// Within the group the slider (0) precedes the field (1); at the top level the group (0) and label
// (1) take no focus, so the button (2) follows the group's members.
TEST_F(WindowTest, TabOrderFollowsTabIndexWithinEachParentAndSkipsNoFocusControls) {
  QWidget* slider = control<Slider>("slider")->widget();
  std::vector<QWidget*> order{slider};
  for (QWidget* next = slider->nextInFocusChain(); next != slider; next = next->nextInFocusChain())
    if (next->focusPolicy() & Qt::TabFocus && window->content()->isAncestorOf(next))
      order.push_back(next);
  EXPECT_EQ(order, (std::vector<QWidget*>{slider, control<TextField>("field")->widget(),
                                          control<PushButton>("button")->widget()}));
  // These three controls take no focus, whatever their TabIndex.
  for (const char* name : {"arrows", "bevel", "label"})
    EXPECT_EQ(window->ControlByName(name)->widget()->focusPolicy(), Qt::NoFocus) << name;
}

// Value 150 is clamped to 100; setting 100 again raises nothing; Maximum 50 pulls the value to 50;
// Minimum 60 pushes it to 60; -3 is clamped back to 60; Maximum 200 leaves it. That gives three
// events, read after the five construction entries.
TEST_F(WindowTest, SliderKeepsItsValueInRangeAndRaisesValueChangedOnlyOnChange) {
  auto slider = control<Slider>("slider");
  EXPECT_EQ(slider->Value(), 5);
  EXPECT_EQ(slider->LineStep(), 1);
  EXPECT_EQ(slider->PageStep(), 20);
  struct Step {
    // Pointer to the setter overload taking int32_t, called below through the slider.
    void (Slider::*set)(int32_t);
    int32_t argument;
    int32_t value;
  };
  const std::vector<Step> steps{{&Slider::Value, 150, 100}, {&Slider::Value, 100, 100},
                                {&Slider::Maximum, 50, 50}, {&Slider::Minimum, 60, 60},
                                {&Slider::Value, -3, 60},   {&Slider::Maximum, 200, 60}};
  for (const auto& step : steps) {
    (slider.get()->*step.set)(step.argument);
    EXPECT_EQ(slider->Value(), step.value);
  }
  EXPECT_EQ(std::vector<std::string>(window->log.begin() + 5, window->log.end()),
            (std::vector<std::string>{"ValueChanged 100", "ValueChanged 50", "ValueChanged 60"}));
}

TEST_F(WindowTest, TextFieldRaisesLostFocusWhenTheFocusLeavesIt) {
  showAndActivate();
  auto field = control<TextField>("field");
  // Enabled again so the field inside the group can take focus.
  control<GroupBox>("group")->Enabled(true);
  field->SetFocus();
  EXPECT_TRUE(field->HasFocus());
  field->Text("25");
  field->ClearFocus();
  EXPECT_FALSE(field->HasFocus());
  EXPECT_EQ(window->log.back(), "LostFocus");

  field->SetFocus();
  // A mouse-reason focus change to another widget must also raise LostFocus, and the text typed
  // earlier stays.
  control<PushButton>("button")->widget()->setFocus(Qt::MouseFocusReason);
  EXPECT_EQ(std::count(window->log.begin(), window->log.end(), "LostFocus"), 2);
  EXPECT_EQ(field->Text(), "25");
}

TEST_F(WindowTest, ButtonsAndArrowsRaiseTheirEventsOnlyWhileEnabled) {
  control<PushButton>("button")->Push();
  control<BevelButton>("bevel")->Push();
  control<UpDownArrows>("arrows")->PressDown();
  control<UpDownArrows>("arrows")->PressUp();
  // Push on the disabled button raises nothing, so only four entries follow construction.
  control<PushButton>("button")->Enabled(false);
  control<PushButton>("button")->Push();
  EXPECT_EQ(std::vector<std::string>(window->log.begin() + 5, window->log.end()),
            (std::vector<std::string>{"Action", "Bevel", "Down", "Up"}));
  EXPECT_EQ(control<PushButton>("button")->Caption(), "Go");
  EXPECT_EQ(control<BevelButton>("bevel")->Caption(), "?");
}

TEST_F(WindowTest, AnExceptionLeavingAHandlerIsShownAndTheApplicationGoesOn) {
  // The thrown exception is caught around the handler and shown as one message, after which a
  // second Push runs normally.
  window->buttonAction = [] { throw NilObjectException(); };
  control<PushButton>("button")->Push();
  window->buttonAction = [] {};
  control<PushButton>("button")->Push();
  EXPECT_EQ(std::count(window->log.begin(), window->log.end(), "Action"), 2);
  EXPECT_EQ(desktop->messages(),
            std::vector<std::string>{"An exception of class NilObjectException "
                                     "was not handled: A Nil object was used."});
}

// Each text must start with the class name; the check is a prefix test, since rfind from position
// 0 only matches at the start.
TEST(RuntimeExceptionText, NamesTheClassOfTheException) {
  const std::vector<std::pair<std::string, std::string>> cases{
      {RuntimeExceptionText(NilObjectException()), "NilObjectException"},
      {RuntimeExceptionText(KeyNotFoundException()), "KeyNotFoundException"},
      {RuntimeExceptionText(RuntimeException("bad")), "RuntimeException"},
      {RuntimeExceptionText(std::out_of_range("range")), "std::out_of_range"}};
  for (const auto& [text, className] : cases)
    EXPECT_EQ(text.rfind("An exception of class " + className + " was not handled: ", 0), 0u)
        << text;
  EXPECT_EQ(RuntimeExceptionText(RuntimeException("bad")),
            "An exception of class RuntimeException was not handled: bad");
}

TEST_F(WindowTest, LabelShowsItsTextAsPlainTextAndReportsMouseDown) {
  auto label = control<Label>("label");
  // The markup must be shown literally, and \r appears as \n in the widget while Text returns it
  // unchanged.
  label->Text("<b>a<c>.txt</b>\rnext");
  auto* qlabel = static_cast<QLabel*>(label->widget());
  EXPECT_EQ(qlabel->textFormat(), Qt::PlainText);
  EXPECT_EQ(qlabel->text(), "<b>a<c>.txt</b>\nnext");
  EXPECT_EQ(label->Text(), "<b>a<c>.txt</b>\rnext");
  EXPECT_EQ(label->TextColor(), Color::FromRGB(0x0000FF));
  EXPECT_TRUE(label->Bold());
  EXPECT_TRUE(label->Underline());
  EXPECT_FALSE(label->Multiline());
  EXPECT_EQ(label->TextAlign(), 1);

  // Centred, unless the line is too wide for the label: then only its end is cut off.
  EXPECT_TRUE(qlabel->alignment() & Qt::AlignHCenter);
  // Too long for 150 pixels, so the alignment switches to left and only the end is cut off.
  label->Text("a line of text far too long for a label that is 150 pixels wide");
  EXPECT_TRUE(qlabel->alignment() & Qt::AlignLeft);

  // The click at label point 5,6 must reach MouseDown with those coordinates.
  QTest::mouseClick(label->widget(), Qt::LeftButton, {}, QPoint(5, 6));
  EXPECT_EQ(window->log.back(), "MouseDown 5,6");
}

// One drawn-text case: name becomes the test name, and shortened says whether the middle must be
// cut.
struct DrawnCase {
  const char* name;
  std::string text;
  bool shortened;
};

// Prints the case name instead of raw bytes when a parameterised test fails.
void PrintTo(const DrawnCase& c, std::ostream* os) {
  *os << c.name;
}

// Reuses WindowTest's setup, so each case draws on a fresh window.
class MultilineLabelTest : public WindowTest, public ::testing::WithParamInterface<DrawnCase> {};

// A multiline label of the main window's size keeps the start and the end of its text in view,
// whatever the length of a word: it wraps inside a word wider than a line, and shortens the text
// in its middle when the lines are more than it holds.
TEST_P(MultilineLabelTest, DrawsTheStartAndTheEndOfItsTextWithinItsBox) {
  const DrawnCase& c = GetParam();
  // Made with the window as owner but not added with AddControl, so it lives only for this test.
  Label label(*window);
  label.ApplyProperties({{"Left", 10},
                         {"Top", 160},
                         {"Width", 241},
                         {"Height", 50},
                         {"Multiline", true},
                         {"TextColor", Color::FromRGB(0x008040)},
                         {"Text", c.text}});
  window->Show();

  EXPECT_EQ(label.Text(), c.text);
  const DrawnText drawn = checkedDrawnText(label);
  EXPECT_EQ(drawn.shortened, c.shortened);
  // The expected start and end have no blanks while the text has them, so these checks hold
  // wherever the lines break.
  EXPECT_TRUE(drawn.tail.ends_with(".csv*1234lines.")) << drawn.tail;
  EXPECT_TRUE(drawn.head.starts_with("Thefileis*")) << drawn.head;
}

// The lambda names each instance after its case, for example Labels/MultilineLabelTest.Short.
INSTANTIATE_TEST_SUITE_P(
    Labels, MultilineLabelTest,
    ::testing::Values(
        DrawnCase{"Short", "The file is *notes.csv* 1234 lines.", false},
        DrawnCase{"WordWiderThanALine",
                  "The file is *customer_export_northern_region_quarterly_2016.csv* 1234 lines.",
                  false},
        DrawnCase{"WordLongerThanTheLabelHolds",
                  "The file is *" + std::string(40, 'x') +
                      "_customer_export_northern_region_quarterly_and_the_rest_of_a_very_long_"
                      "name_2016.csv* 1234 lines.",
                  true},
        DrawnCase{"BlanksAndALongWord",
                  "The file is *a b c d e f g h i j k l m n o p q r s t u v w x y z "
                  "customer_export_northern_region_quarterly_and_more_2016.csv* 1234 lines.",
                  true}),
    [](const auto& info) { return std::string(info.param.name); });

// A box too low for a single line: half a line would show neither the start nor the end.
TEST_F(WindowTest, MultilineLabelLowerThanALineDrawsNothing) {
  // A height of 8 is less than one line, so no line and no ink may be drawn.
  Label label(*window);
  label.ApplyProperties({{"Left", 10},
                         {"Top", 160},
                         {"Width", 241},
                         {"Height", 8},
                         {"Multiline", true},
                         {"Text", "The file is *a b c d e f g h i j.csv* 1234 lines."}});
  window->Show();

  EXPECT_TRUE(label.DrawnLines().empty());
  EXPECT_TRUE(drawnInk(label).isNull());
}

// Turning needs both the wheel and the window shown; hiding the window stops it even while the
// wheel stays visible.
TEST_F(WindowTest, ProgressWheelTurnsOnlyWhileItIsShown) {
  auto wheel = control<ProgressWheel>("wheel");
  EXPECT_FALSE(wheel->Turning());
  window->Show();
  EXPECT_TRUE(wheel->Turning());
  wheel->Visible(false);
  EXPECT_FALSE(wheel->Turning());
  wheel->Visible(true);
  window->Hide();
  EXPECT_FALSE(wheel->Turning());
}

TEST_F(WindowTest, ImageWellShowsItsPictureCentredAndNilShowsNothing) {
  auto well = control<ImageWell>("well");
  // A 20 by 20 image centred in the 40 by 40 well covers 10..29, so 20,20 is red and 5,5 lies
  // outside it.
  QImage red(20, 20, QImage::Format_RGB32);
  red.fill(Qt::red);
  well->Image(std::make_shared<Picture>(red));
  window->Show();
  const QImage shown = well->widget()->grab().toImage();
  EXPECT_EQ(shown.pixelColor(20, 20), QColor(Qt::red));
  EXPECT_NE(shown.pixelColor(5, 5), QColor(Qt::red));
  // Nil clears the picture and reads back as null.
  well->Image(nullptr);
  EXPECT_EQ(well->Image(), nullptr);
  EXPECT_NE(well->widget()->grab().toImage().pixelColor(20, 20), QColor(Qt::red));
}
}  // namespace

namespace {
// Builds an Edit menu with one empty item and attaches the bar only when withMenuBar is set;
// Visible true means Construct leaves it shown.
class ResizeableWindow : public Window {
 protected:
  void Layout() override {
    auto bar = std::make_shared<::MenuBar>();
    auto edit = std::make_shared<MenuItem>();
    edit->Text("&Edit");
    bar->Append(edit);
    edit->Append(std::make_shared<MenuItem>());
    if (withMenuBar)
      MenuBar(bar);
    ApplyProperties({{"Width", 652},
                     {"Height", 371},
                     {"MinWidth", 64},
                     {"MinHeight", 64},
                     {"MaxWidth", 32000},
                     {"MaxHeight", 32000},
                     {"Resizeable", true},
                     {"MaximizeButton", false},
                     {"Visible", true}});
  }

 public:
  bool withMenuBar = false;
};

// Both runs must give a 652 by 371 content, so a menu bar's height does not come out of the layout
// size. Shrinking the widget to 300 by 200 must lower Width, since MinWidth is 64.
TEST(ResizeableWindow, OpensShownAtItsLayoutSizeAndResizesWithinItsLimits) {
  for (bool withMenuBar : {false, true}) {
    auto window = std::make_shared<ResizeableWindow>();
    window->withMenuBar = withMenuBar;
    // Built with Construct directly, not as an implicit instance, so it is closed explicitly at
    // the end of each run.
    window->Construct("ResizeableWindow");
    EXPECT_TRUE(window->Visible());
    EXPECT_EQ(window->content()->size(), QSize(652, 371)) << withMenuBar;
    EXPECT_EQ(window->Width(), 652);
    EXPECT_EQ(window->content()->minimumSize(), QSize(64, 64));
    EXPECT_TRUE(window->Resizeable());
    window->widget()->resize(300, 200);
    EXPECT_LT(window->Width(), 652);
    window->Close();
  }
}
}  // namespace
