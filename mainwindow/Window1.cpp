#include "mainwindow/Window1.h"

#include <algorithm>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "app/Maker.h"
#include "app/MenuBar1.h"
#include "runtime/RuntimeException.h"

namespace {
constexpr int32_t notInArray = std::numeric_limits<int32_t>::min();
constexpr Color black = Color::FromRGB(0x000000);
constexpr Color white = Color::FromRGB(0xFFFFFF);
constexpr Color green = Color::FromRGB(0x008040);
constexpr Color teal = Color::FromRGB(0x008080);

PropertyList join(std::initializer_list<PropertyList> lists) {
  PropertyList joined;
  for (const PropertyList& list : lists)
    joined.insert(joined.end(), list.begin(), list.end());
  return joined;
}

// A class's list with a row's own values: a value the list holds is replaced where it stands,
// so the class's order is kept; any other goes at the end.
PropertyList withValues(PropertyList list, const PropertyList& own) {
  for (const Property& value : own) {
    auto it = std::find_if(list.begin(), list.end(),
                           [&](const Property& p) { return p.name == value.name; });
    if (it != list.end())
      it->value = value.value;
    else
      list.push_back(value);
  }
  return list;
}

const PropertyList windowProperties = {
    {"Width", 560},
    {"Height", 493},
    {"MinWidth", 64},
    {"MinHeight", 64},
    {"MaxWidth", 32000},
    {"MaxHeight", 32000},
    {"Frame", 0},
    {"Title", "Vardle SE"},
    {"CloseButton", true},
    {"Resizeable", false},
    {"MaximizeButton", false},
    {"MinimizeButton", true},
    {"FullScreenButton", false},
    {"Composite", false},
    {"MacProcID", 0},
    {"Placement", 0},
    {"Visible", false},
    {"LiveResize", false},
    {"FullScreen", false},
    {"MenuBarVisible", true},
    {"HasBackColor", false},
    {"BackColor", white},
};

// The values each control class is created with, before a row's own.
const PropertyList systemFont = {
    {"TextFont", "System"}, {"TextSize", 0},   {"TextUnit", 0},
    {"Bold", false},        {"Italic", false}, {"Underline", false},
};
const PropertyList noDataBinding = {{"DataSource", ""}, {"DataField", ""}};
const PropertyList enabledAndVisible = {{"Enabled", true}, {"Visible", true}};

const PropertyList labelValues = join({
    {{"Text", ""},
     {"TextColor", black},
     {"TextAlign", 0},
     {"Multiline", false},
     {"Selectable", false},
     {"Transparent", false}},
    systemFont,
    noDataBinding,
    enabledAndVisible,
});
const PropertyList pushButtonValues = join({
    {{"Caption", ""}, {"Default", false}, {"Cancel", false}, {"ButtonStyle", 0}},
    systemFont,
    enabledAndVisible,
});
const PropertyList groupBoxValues = join({{{"Caption", ""}}, systemFont, enabledAndVisible});
const PropertyList textFieldValues = join({
    {{"Border", true},
     {"Password", false},
     {"UseFocusRing", true},
     {"TextColor", black},
     {"BackColor", white},
     {"Format", ""},
     {"CueText", ""},
     {"Text", ""},
     {"Mask", ""},
     {"ReadOnly", false},
     {"LimitText", 0},
     {"AcceptTabs", false},
     {"Alignment", 0},
     {"AutomaticallyCheckSpelling", false}},
    systemFont,
    noDataBinding,
    enabledAndVisible,
});
const PropertyList upDownArrowsValues = join({{{"AcceptFocus", false}}, enabledAndVisible});
// In this order: the value is set inside the range that the minimum and maximum make.
const PropertyList sliderValues = join({
    {{"Minimum", 0},
     {"Value", 0},
     {"Maximum", 100},
     {"LineStep", 1},
     {"PageStep", 20},
     {"LiveScroll", true},
     {"TickStyle", 0}},
    enabledAndVisible,
});
const PropertyList bevelButtonValues = join({
    {{"Caption", ""},
     {"CaptionAlign", 3},
     {"CaptionPlacement", 1},
     {"CaptionDelta", 0},
     {"IconAlign", 0},
     {"IconDX", 0},
     {"IconDY", 0},
     {"Bevel", 0},
     {"HasMenu", 0},
     {"HasBackColor", false},
     {"BackColor", black},
     {"TextColor", black},
     {"Value", false},
     {"MenuValue", 0},
     {"ButtonType", 0},
     {"AcceptFocus", false}},
    systemFont,
    enabledAndVisible,
});
const PropertyList progressWheelValues = enabledAndVisible;

// Binds one of the window's handlers to an event of the named control.
using Binding = std::function<void(Window1&, const std::string& name)>;

template <class C>
Binding on(Event<void(C&)> C::*event, void (Window1::*handler)(C&)) {
  return [event, handler](Window1& window, const std::string& name) {
    (nonNil(controlAs<C>(window, name)).*event).Bind([&window, handler](C& sender) {
      (window.*handler)(sender);
    });
  };
}

// Creates the control, adds it by name and gives it its list, as found again by that name.
using Creation = void (*)(Window1&, const std::string& name, const PropertyList&);

template <class C>
void create(Window1& window, const std::string& name, const PropertyList& properties) {
  window.AddControl(name, std::make_shared<C>(window));
  nonNil(controlAs<C>(window, name)).ApplyProperties(properties);
}

struct ControlRow {
  std::string name;
  Creation creation;
  std::string parent;  // "" for the window
  int32_t left, top, width, height, tabIndex;
  PropertyList values;  // the class's values with the row's own
  std::vector<Binding> events = {};

  PropertyList properties() const {
    return join({
        {{"Name", name},
         {"Index", notInArray},
         {"Left", left},
         {"Top", top},
         {"Width", width},
         {"Height", height},
         {"LockLeft", true},
         {"LockTop", true},
         {"LockRight", false},
         {"LockBottom", false},
         {"TabPanelIndex", 0},
         {"TabIndex", tabIndex},
         {"TabStop", true},
         {"HelpTag", ""},
         {"AutoDeactivate", true},
         {"InitialParent", parent}},
        values,
    });
  }
};

PropertyList label(const std::string& text, Color color, bool multiline = false) {
  return withValues(labelValues, {{"Text", text}, {"TextColor", color}, {"Multiline", multiline}});
}

// In the order of creation; the group box comes before the four controls placed inside it.
const std::vector<ControlRow>& controlRows() {
  static const std::string introduction =
      "Split text or CSV files into multiple sub-files with Vardle. If you have issues or "
      "questions, please let us know at " +
      std::string(supportAddress);
  // clang-format off
  static const std::vector<ControlRow> rows = {
      // name, class, parent, Left, Top, Width, Height, TabIndex, values, events
      {"StaticText1", create<Label>, "", 14, 8, 489, 38, 0, label(introduction, black, true)},
      {"StaticText2", create<Label>, "", 14, 51, 54, 20, 1, label("Step 1:", black)},
      {"PushButton1", create<PushButton>, "", 86, 51, 196, 20, 2,
       withValues(pushButtonValues, {{"Caption", "Select File to Split"}}),
       {on(&PushButton::Action, &Window1::PushButton1_Action)}},
      {"StaticText5", create<Label>, "", 14, 312, 54, 20, 9, label("Step 3:", black)},
      {"PushButton3", create<PushButton>, "", 86, 312, 196, 20, 10,
       withValues(pushButtonValues, {{"Caption", "Split File"}, {"Enabled", false}}),
       {on(&PushButton::Action, &Window1::PushButton3_Action)}},
      {"step1text", create<Label>, "", 294, 51, 241, 50, 11, label("", green, true)},
      {"steptext1", create<Label>, "", 86, 264, 302, 20, 12, label("", green)},
      {"steptext11", create<Label>, "", 86, 382, 303, 20, 13, label("", green)},
      {"steptext111", create<Label>, "", 106, 415, 302, 20, 14, label("", green)},
      {"result_text", create<Label>, "", 86, 414, 449, 59, 16, label("", teal, true)},
      {"StaticText51", create<Label>, "", 14, 414, 54, 20, 24, label("Result:", black)},
      {"GroupBox1", create<GroupBox>, "", 86, 136, 454, 133, 25,
       withValues(groupBoxValues,
                  {{"Caption", "How many lines per sub-file?"}, {"Enabled", false}})},
      {"lines_field", create<TextField>, "GroupBox1", 98, 168, 184, 28, 0,
       withValues(textFieldValues, {{"TextSize", 20}}),
       {on(&TextField::LostFocus, &Window1::lines_field_LostFocus)}},
      {"UpDownArrows1", create<UpDownArrows>, "GroupBox1", 294, 215, 13, 23, 1, upDownArrowsValues,
       {on(&UpDownArrows::Down, &Window1::UpDownArrows1_Down),
        on(&UpDownArrows::Up, &Window1::UpDownArrows1_Up)}},
      {"lines_slider", create<Slider>, "GroupBox1", 98, 215, 184, 23, 2, sliderValues,
       {on(&Slider::ValueChanged, &Window1::lines_slider_ValueChanged)}},
      {"analysis", create<Label>, "GroupBox1", 337, 168, 182, 84, 3, label("", green, true)},
      {"StaticText21", create<Label>, "", 14, 136, 54, 20, 26, label("Step 2:", black)},
      {"HelpAboutButton", create<BevelButton>, "", 515, 8, 26, 24, 27,
       withValues(bevelButtonValues, {{"Caption", "?"}}),
       {on(&BevelButton::Action, &Window1::HelpAboutButton_Action)}},
      {"review_link", create<Label>, "", 452, 466, 100, 20, 28, label(" ", black)},
      {"ProgressWheel1", create<ProgressWheel>, "", 292, 309, 33, 32, 29,
       withValues(progressWheelValues, {{"Visible", false}})},
  };
  // clang-format on
  return rows;
}
}  // namespace

std::shared_ptr<Window1> Window1::instance() {
  return implicitInstance<Window1>("Window1.Window1");
}

void Window1::Layout() {
  MenuBar(MenuBar1::instance());
  ApplyProperties(windowProperties);
}

void Window1::CreateControls() {
  _CreateControls0();
}

void Window1::_CreateControls0() {
  // Each control is complete, its events bound after its list, before the next one is made, so
  // no value of a list reaches a handler.
  for (const ControlRow& row : controlRows()) {
    row.creation(*this, row.name, row.properties());
    for (const Binding& bind : row.events)
      bind(*this, row.name);
  }
}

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
std::shared_ptr<ProgressWheel> Window1::ProgressWheel1() const {
  return controlAs<ProgressWheel>(*this, "ProgressWheel1");
}
