/*
 * Drives the main window's lines-per-file controls through the MainRoadTest fixture. Each test
 * opens a generated source with choose(), then moves the slider, presses the arrows or types into
 * the field. It then checks that the slider value, the field text and the analysis sentence agree.
 * Table-driven suites cover the sub-file count, the ends of a 32-bit range and how typed text is
 * read back into the slider. One test puts its own wc in the home's bin folder to reach a count
 * that no small file gives.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "runtime/Text.h"
#include "tests/mainwindow/MainRoadTest.h"
#include "tests/support/StandInTools.h"

namespace {
using LinesPerFileTest = MainRoadTest;

// Builds the sentence the window writes under the slider: v 3 and subFiles 4 give "At 3 lines per
// file, you will get 4 sub-files."
std::string analysisFor(int v, int subFiles) {
  return "At " + str(v) + " lines per file, you will get " + str(subFiles) + " sub-files.";
}

// One row of the slider table: a source of n lines, the slider set to v, and the expected sub-file
// count, which is n divided by v rounded up.
struct AnalysisCase {
  int n, v, subFiles;
};

void PrintTo(const AnalysisCase& c, std::ostream* os) {
  *os << c.n << " lines at " << c.v;
}

class AnalysisTable : public MainRoadTest, public ::testing::WithParamInterface<AnalysisCase> {};

TEST_P(AnalysisTable, TheSliderWritesTheFieldAndTheNumberOfSubFiles) {
  const AnalysisCase& c = GetParam();
  choose(source("n.txt", numberedLines(1, c.n)));

  window->lines_slider()->Value(c.v);

  EXPECT_EQ(window->lines_field()->Text(), str(c.v));
  EXPECT_EQ(window->analysis()->Text(), analysisFor(c.v, c.subFiles));
}

// Each row checks the rounding up: 10 at 3 leaves one line for a fourth file, 1000 at 333 also
// leaves one line for a fourth, and 10 at 4 gives 4, 4 and 2, so 3.
INSTANTIATE_TEST_SUITE_P(Counts, AnalysisTable,
                         ::testing::Values(AnalysisCase{10, 3, 4}, AnalysisCase{10, 1, 10},
                                           AnalysisCase{10, 4, 3}, AnalysisCase{7, 3, 3},
                                           AnalysisCase{7, 1, 7}, AnalysisCase{1000, 333, 4},
                                           AnalysisCase{200000, 2, 100000},
                                           AnalysisCase{456976, 1, 456976}));

TEST_F(LinesPerFileTest, TheArrowsStepTheSliderAndStopAtItsEnds) {
  choose(source("ten.txt", numberedLines(1, 10)));  // range 1 .. 5, value 5
  auto arrows = window->UpDownArrows1();

  arrows->PressUp();
  EXPECT_EQ(window->lines_slider()->Value(), 5);
  EXPECT_EQ(window->lines_field()->Text(), "5");

  // Two steps down from the top of 1 .. 5 land on 3, and ten lines at 3 per file round up to 4
  // sub-files.
  arrows->PressDown();
  arrows->PressDown();
  EXPECT_EQ(window->lines_slider()->Value(), 3);
  EXPECT_EQ(window->lines_field()->Text(), "3");
  EXPECT_EQ(window->analysis()->Text(), analysisFor(3, 4));

  // From 3 only two steps remain; the other two presses must leave the value at the minimum 1 and
  // raise no message box.
  for (int i = 0; i < 4; ++i)
    arrows->PressDown();
  EXPECT_EQ(window->lines_slider()->Value(), 1);
  EXPECT_EQ(window->lines_field()->Text(), "1");
  EXPECT_EQ(window->analysis()->Text(), analysisFor(1, 10));
  EXPECT_TRUE(desktop->messages().empty());
}

// A file of more lines than twice the largest Integer: the slider's top is the largest Integer,
// and one more must not wrap round to the bottom of the range.
TEST_F(LinesPerFileTest, TheUpArrowKeepsTheTopOfAHugeFilesRange) {
  const std::string top = "2147483647";
  StandInTools tools(home.path() / "bin");
  // This wc discards what it is fed and reports five billion lines, so the two-byte file is
  // counted as a huge one.
  tools.add("wc", "cat > /dev/null; echo 5000000000");
  choose(source("huge.txt", "x\n"));
  ASSERT_EQ(window->lines_slider()->Value(), std::numeric_limits<int32_t>::max());

  window->UpDownArrows1()->PressUp();

  EXPECT_EQ(window->lines_slider()->Value(), std::numeric_limits<int32_t>::max());
  EXPECT_EQ(window->lines_field()->Text(), top);
  // Five billion over 2147483647 is about 2.33, which rounds up to 3 sub-files.
  EXPECT_EQ(window->analysis()->Text(), "At " + top + " lines per file, you will get 3 sub-files.");
  EXPECT_TRUE(desktop->messages().empty());
}

struct RangeEndCase {
  const char* label;
  int32_t minimum, maximum, start;
  bool up;
};

void PrintTo(const RangeEndCase& c, std::ostream* os) {
  *os << c.label;
}

class RangeEndTable : public MainRoadTest, public ::testing::WithParamInterface<RangeEndCase> {};

// The arrows step in 64 bits and the slider keeps the result in its range, whatever the range.
TEST_P(RangeEndTable, AnArrowAtTheEndOfTheIntegersKeepsTheValue) {
  const RangeEndCase& c = GetParam();
  choose(source("ten.txt", numberedLines(1, 10)));
  auto slider = window->lines_slider();
  // The ten-line file's own range 1 .. 5 is overwritten, so only the row's range bounds the press.
  slider->Minimum(c.minimum);
  slider->Maximum(c.maximum);
  slider->Value(c.start);

  if (c.up)
    window->UpDownArrows1()->PressUp();
  else
    window->UpDownArrows1()->PressDown();

  // Stepping past either end must clamp rather than wrap, so both the value and the field stay at
  // the start.
  EXPECT_EQ(slider->Value(), c.start);
  EXPECT_EQ(window->lines_field()->Text(), str(c.start));
}

constexpr int32_t smallest = std::numeric_limits<int32_t>::min();
constexpr int32_t largest = std::numeric_limits<int32_t>::max();

INSTANTIATE_TEST_SUITE_P(
    Ranges, RangeEndTable,
    ::testing::Values(RangeEndCase{"UpAtTheLargest", 1, largest, largest, true},
                      RangeEndCase{"DownAtTheSmallest", smallest, -1, smallest, false},
                      RangeEndCase{"UpInTheWidestRange", smallest, largest, largest, true},
                      RangeEndCase{"DownInTheWidestRange", smallest, largest, smallest, false}),
    [](const auto& info) { return std::string(info.param.label); });

struct TypedCase {
  int start;
  const char* typed;
  int value;  // what the slider holds afterwards: the field must show it
};

void PrintTo(const TypedCase& c, std::ostream* os) {
  *os << c.start << " then \"" << c.typed << '"';
}

class TypedTable : public MainRoadTest, public ::testing::WithParamInterface<TypedCase> {};

// With 40 lines the range is 1 .. 20. The field takes the focus only in a shown window.
TEST_P(TypedTable, LeavingTheFieldShowsTheValueTheSplitWillUse) {
  const TypedCase& c = GetParam();
  window->Show();
  choose(source("forty.txt", numberedLines(1, 40)));
  window->lines_slider()->Value(c.start);
  auto field = window->lines_field();
  field->SetFocus();
  field->Text(c.typed);

  // Leaving the field is what makes the window read the typed text back into the slider.
  field->ClearFocus();

  EXPECT_EQ(window->lines_slider()->Value(), c.value);
  EXPECT_EQ(field->Text(), str(c.value));
  // Sub-files are 40 divided by the value rounded up: at 3, (40 + 3 - 1) / 3 = 14.
  EXPECT_EQ(window->analysis()->Text(), analysisFor(c.value, (40 + c.value - 1) / c.value));
  EXPECT_TRUE(desktop->messages().empty());
}

// Leading digits are read and the rest is ignored, so " 7 lines" gives 7 and "12.7" gives 12. Text
// with no number, zero and negatives end at the minimum 1, and anything above 20 ends at 20.
INSTANTIATE_TEST_SUITE_P(Texts, TypedTable,
                         ::testing::Values(TypedCase{20, "3", 3}, TypedCase{20, " 7 lines", 7},
                                           TypedCase{20, "12.7", 12}, TypedCase{20, "abc", 1},
                                           TypedCase{1, "abc", 1}, TypedCase{20, "0", 1},
                                           TypedCase{20, "-5", 1}, TypedCase{20, "999", 20},
                                           TypedCase{20, "20 per file", 20},
                                           TypedCase{5, "99999999999", 20},
                                           // Beyond what a Double holds.
                                           TypedCase{5, "1e400", 20}, TypedCase{5, "-1e400", 1}));

// Two files whose slider values are the same give no value change; the analysis must still
// describe the second file.
TEST_F(LinesPerFileTest, TheAnalysisFollowsANewFileThatKeepsTheSliderValue) {
  // Two lines give the range 1 .. 1, so the slider already holds 1 before the one-line file is
  // chosen.
  choose(source("two.txt", numberedLines(1, 2)));
  ASSERT_EQ(window->analysis()->Text(), analysisFor(1, 2));

  choose(source("one.txt", numberedLines(1, 1)));

  EXPECT_EQ(window->lines_slider()->Value(), 1);
  EXPECT_EQ(window->analysis()->Text(), analysisFor(1, 1));
}
}  // namespace
