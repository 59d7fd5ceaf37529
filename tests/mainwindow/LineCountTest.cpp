#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/Maker.h"
#include "runtime/Text.h"
#include "tests/mainwindow/MainRoadTest.h"

namespace fs = std::filesystem;

namespace {
using LineCountTest = MainRoadTest;

const std::string unreadable =
    "We had trouble reading this file, which is unusual! Can you send us a copy or subset of it "
    "so we can test? Are you sure it's a text file? Please email us at " +
    std::string(supportAddress) + ". We want to help!";
const std::string notSelected = "File not selected or not readable. Please select a file to split.";

struct CountCase {
  const char* label;
  std::string bytes;
  int32_t lines;  // what a reader sees
  bool throughTR;
  int32_t half;  // the slider's maximum and value
  int32_t subFiles;
};

void PrintTo(const CountCase& c, std::ostream* os) {
  *os << c.label;
}

class CountTable : public MainRoadTest, public ::testing::WithParamInterface<CountCase> {};

TEST_P(CountTable, CountsTheLinesAReaderSeesAndOpensSteps2And3) {
  const CountCase& c = GetParam();
  choose(source("lines.txt", c.bytes));

  EXPECT_EQ(window->sourceFileLineCount, c.lines);
  EXPECT_EQ(window->useTRtrick, c.throughTR);
  EXPECT_EQ(window->step1text()->Text(), "The file is *lines.txt* " + str(c.lines) + " lines.");
  EXPECT_EQ(window->lines_slider()->Minimum(), 1);
  EXPECT_EQ(window->lines_slider()->Maximum(), c.half);
  EXPECT_EQ(window->lines_slider()->Value(), c.half);
  EXPECT_EQ(window->lines_field()->Text(), str(c.half));
  EXPECT_EQ(window->analysis()->Text(), "At " + str(c.half) + " lines per file, you will get " +
                                            str(c.subFiles) + " sub-files.");
  EXPECT_TRUE(window->GroupBox1()->Enabled());
  EXPECT_TRUE(window->PushButton3()->Enabled());
  EXPECT_TRUE(desktop->messages().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Files, CountTable,
    ::testing::Values(CountCase{"LF", "a\nb\nc\n", 3, false, 2, 2},
                      CountCase{"CRLF", "a\r\nb\r\n", 2, false, 1, 2},
                      CountCase{"CRonly", "a\rb\rc\r", 3, true, 2, 2},
                      CountCase{"LFLastLineUnbroken", "a\nb\nc", 3, false, 2, 2},
                      CountCase{"CRLFLastLineUnbroken", "a\r\nb", 2, false, 1, 2},
                      CountCase{"CRonlyLastLineUnbroken", "a\rb\rc", 3, true, 2, 2},
                      CountCase{"OneLine", "only\n", 1, false, 1, 1},
                      CountCase{"OneLineUnbroken", "only", 1, true, 1, 1},
                      CountCase{"OneEmptyLine", "\n", 1, false, 1, 1},
                      CountCase{"TwoLines", "1\n2\n", 2, false, 1, 2},
                      CountCase{"SevenLines", "1\n2\n3\n4\n5\n6\n7\n", 7, false, 4, 2},
                      CountCase{"TenLines", "1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n", 10, false, 5, 2},
                      CountCase{"NonASCII", "\xC3\xA4\xC3\xB6\n\xE2\x82\xAC\n", 2, false, 1, 2}));

TEST_F(LineCountTest, TheOpenFileDialogOffersTheTextFileTypes) {
  choose(source("a.csv", "x\n"));

  ASSERT_FALSE(desktop->calls.empty());
  const auto& call = desktop->calls.front();
  ASSERT_EQ(call.kind, ScriptedDesktop::Call::Kind::OpenFile);
  std::string extensions;
  for (const auto& filter : call.filters)
    for (const auto& extension : filter.extensions)
      extensions += extension + ";";
  EXPECT_TRUE(textContains(extensions, ".txt;"));
  EXPECT_TRUE(textContains(extensions, ".csv;"));
}

// An empty file has no line to split: the message, and steps 2 and 3 closed even when an earlier
// file had opened them.
TEST_F(LineCountTest, AnEmptyFileIsRefusedAndClosesTheStepsOfTheEarlierFile) {
  choose(source("good.txt", "1\n2\n3\n4\n"));
  ASSERT_TRUE(window->PushButton3()->Enabled());

  choose(source("empty.txt", ""));

  EXPECT_EQ(desktop->messages(), std::vector<std::string>{unreadable});
  EXPECT_EQ(window->step1text()->Text(), "The file is *empty.txt* ");
  EXPECT_EQ(window->sourceFileLineCount, 0);
  EXPECT_TRUE(window->useTRtrick);
  EXPECT_FALSE(window->GroupBox1()->Enabled());
  EXPECT_FALSE(window->PushButton3()->Enabled());
  // The earlier file's slider and field are kept.
  EXPECT_EQ(window->lines_slider()->Value(), 2);
  EXPECT_EQ(window->lines_field()->Text(), "2");
}

TEST_F(LineCountTest, ACancelledDialogOrAMissingFileClosesStepsTwoAndThreeAndKeepsTheCount) {
  choose(source("good.txt", "1\n2\n3\n4\n5\n6\n7\n"));

  choose(home.work() / "gone.txt");
  EXPECT_EQ(window->step1text()->Text(), notSelected);
  ASSERT_TRUE(window->sourceFile);
  EXPECT_EQ(window->sourceFile->Name(), "gone.txt");
  EXPECT_FALSE(window->GroupBox1()->Enabled());
  EXPECT_FALSE(window->PushButton3()->Enabled());

  window->PushButton1()->Push();  // nothing queued: the dialog is cancelled
  EXPECT_EQ(window->step1text()->Text(), notSelected);
  EXPECT_FALSE(window->sourceFile);
  EXPECT_EQ(window->sourceFileLineCount, 7);
  EXPECT_EQ(window->lines_slider()->Value(), 4);
  EXPECT_EQ(window->lines_field()->Text(), "4");
  EXPECT_FALSE(window->PushButton3()->Enabled());
  EXPECT_TRUE(desktop->messages().empty());
}

// The path reaches the shell as one quoted word: nothing in the name runs.
TEST_F(LineCountTest, ANameWithShellCharactersIsCountedAndShownUnchanged) {
  const std::string name = "it's $(mkdir PWNED) `mkdir PWNED2`; a & b | c > d \"q\" *?.txt";
  choose(source(name, "1\n2\n3"));

  EXPECT_EQ(window->sourceFileLineCount, 3);
  EXPECT_EQ(window->step1text()->Text(), "The file is *" + name + "* 3 lines.");
  for (const fs::path& where : {fs::current_path(), home.work()}) {
    EXPECT_FALSE(fs::exists(where / "PWNED"));
    EXPECT_FALSE(fs::exists(where / "PWNED2"));
  }
  EXPECT_TRUE(desktop->messages().empty());
}
}  // namespace
