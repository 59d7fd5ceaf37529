#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QTimer>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
#include <string>

#include "app/Maker.h"
#include "runtime/Shell.h"
#include "runtime/Text.h"
#include "tests/mainwindow/MainRoadTest.h"
#include "tests/support/StandInTools.h"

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
  int64_t lines;  // what a reader sees
  bool throughTR;
  int32_t half;  // the slider's maximum and value: half the count, within what the slider holds
  int32_t subFiles;
  std::string wcPrints = {};  // a stand-in wc's count, for files too large to make in a test
};

void PrintTo(const CountCase& c, std::ostream* os) {
  *os << c.label;
}

class CountTable : public MainRoadTest, public ::testing::WithParamInterface<CountCase> {};

TEST_P(CountTable, CountsTheLinesAReaderSeesAndOpensSteps2And3) {
  const CountCase& c = GetParam();
  const fs::path file = source("lines.txt", c.bytes);
  StandInTools tools(home.path() / "bin");
  if (!c.wcPrints.empty())
    tools.add("wc", "cat > /dev/null; echo " + c.wcPrints);

  choose(file);

  EXPECT_EQ(window->sourceFileLineCount, c.lines);
  EXPECT_EQ(window->useTRtrick, c.throughTR);
  EXPECT_EQ(window->step1text()->Text(),
            "The file is *lines.txt* " + std::to_string(c.lines) + " lines.");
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
    ::testing::Values(
        CountCase{"LF", "a\nb\nc\n", 3, false, 2, 2},
        CountCase{"CRLF", "a\r\nb\r\n", 2, false, 1, 2},
        CountCase{"CRonly", "a\rb\rc\r", 3, true, 2, 2},
        CountCase{"LFLastLineUnbroken", "a\nb\nc", 3, false, 2, 2},
        CountCase{"CRLFLastLineUnbroken", "a\r\nb", 2, false, 1, 2},
        CountCase{"CRonlyLastLineUnbroken", "a\rb\rc", 3, true, 2, 2},
        CountCase{"OneLine", "only\n", 1, false, 1, 1},
        CountCase{"OneLineUnbroken", "only", 1, true, 1, 1},
        CountCase{"OneEmptyLine", "\n", 1, false, 1, 1}, CountCase{"OneByte", "x", 1, true, 1, 1},
        CountCase{"OneCarriageReturn", "\r", 1, true, 1, 1},
        CountCase{"LastLineEndsInANullByte", std::string("a\nb\0", 4), 2, false, 1, 2},
        CountCase{"TwoLines", "1\n2\n", 2, false, 1, 2},
        CountCase{"SevenLines", "1\n2\n3\n4\n5\n6\n7\n", 7, false, 4, 2},
        CountCase{"TenLines", "1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n", 10, false, 5, 2},
        CountCase{"NonASCII", "\xC3\xA4\xC3\xB6\n\xE2\x82\xAC\n", 2, false, 1, 2},
        // Gigabytes of line feeds: shown and used exactly.
        CountCase{"BeyondAnInteger", "x\n", 2147483648, false, 1073741824, 2, "2147483648"},
        CountCase{"ThreeGiBOfLineFeeds", "x\n", 3221225472, false, 1610612736, 2, "3221225472"},
        CountCase{"BeyondTheSlider", "x\n", 5000000000, false, 2147483647, 3, "5000000000"}));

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

struct FailingToolCase {
  const char* tool;
  std::string body;  // prints some output and fails, as a read error part-way would
  std::string bytes;
};

void PrintTo(const FailingToolCase& c, std::ostream* os) {
  *os << c.tool;
}

class FailingTool : public MainRoadTest, public ::testing::WithParamInterface<FailingToolCase> {};

// Whatever a failing tool printed, it is no count, nor are the digits after a line break in the
// file's name: the file is refused, and the steps that the earlier file opened close.
TEST_P(FailingTool, TheFileIsRefused) {
  const FailingToolCase& c = GetParam();
  choose(source("good.txt", "1\n2\n"));
  const fs::path file = source("s\n999.txt", c.bytes);
  StandInTools tools(home.path() / "bin");
  tools.add(c.tool, c.body);

  choose(file);

  EXPECT_EQ(desktop->messages(), std::vector<std::string>{unreadable});
  EXPECT_EQ(window->sourceFileLineCount, 0);
  EXPECT_EQ(window->step1text()->Text(), "The file is *s\n999.txt* ");
  EXPECT_FALSE(window->GroupBox1()->Enabled());
  EXPECT_FALSE(window->PushButton3()->Enabled());
}

INSTANTIATE_TEST_SUITE_P(
    Tools, FailingTool,
    ::testing::Values(
        FailingToolCase{"wc", "echo 558; echo 'wc: read error' >&2; exit 1", "1\n2\n3\n"},
        FailingToolCase{"tr", "printf '1\\n2\\n3\\n'; echo 'tr: read error' >&2; exit 1",
                        "a\rb\rc\rd\r"},
        // The file is gone once wc has read it: its last line cannot be told, so neither can the
        // count.
        FailingToolCase{"wc", "cat > /dev/null; rm -f \"$(readlink /proc/$$/fd/0)\"; echo 3",
                        "1\n2\n3"}));

struct WarningCase {
  const char* label;
  const char* tool;
  std::string body;  // warns on standard error, then does its work and succeeds
  std::string bytes;
  int64_t lines;
};

void PrintTo(const WarningCase& c, std::ostream* os) {
  *os << c.label;
}

class WarningTool : public MainRoadTest, public ::testing::WithParamInterface<WarningCase> {};

// A shell without the user's locale, or a tool, may warn and still do its work: the count comes
// from standard output, and only the exit status tells a failure.
TEST_P(WarningTool, StillCounts) {
  const WarningCase& c = GetParam();
  const fs::path file = source("w.txt", c.bytes);
  StandInTools tools(home.path() / "bin");
  tools.add(c.tool, c.body);

  choose(file);

  EXPECT_EQ(window->sourceFileLineCount, c.lines);
  EXPECT_EQ(window->step1text()->Text(), "The file is *w.txt* " + str(c.lines) + " lines.");
  EXPECT_TRUE(window->PushButton3()->Enabled());
  EXPECT_TRUE(desktop->messages().empty());
}

const std::string localeWarning =
    "echo 'sh: warning: setlocale: LC_ALL: cannot change locale (xx_XX.UTF-8)' >&2; ";

INSTANTIATE_TEST_SUITE_P(
    Tools, WarningTool,
    ::testing::Values(
        WarningCase{"WcWarnsFirst", "wc", localeWarning + "PATH=/usr/bin:/bin exec wc \"$@\"",
                    "1\n2\n3\n", 3},
        WarningCase{"WcWarnsAfterItsCount", "wc",
                    "PATH=/usr/bin:/bin wc \"$@\"; echo 'wc: warning: 12 lines' >&2", "1\n2", 2},
        WarningCase{"TrWarns", "tr", localeWarning + "PATH=/usr/bin:/bin exec tr \"$@\"",
                    "a\rb\rc\rd", 4}));

// Opens and closes the write end of a pipe now and then, so that a reader waiting on it gets to
// its end: a fault shows as a failed test, not as a hang.
class PipeUnblocker {
 public:
  explicit PipeUnblocker(const fs::path& pipe) {
    timer_.callOnTimeout([pipe] {
      const int fd = ::open(pipe.c_str(), O_WRONLY | O_NONBLOCK);
      if (fd >= 0)
        ::close(fd);
    });
    timer_.start(100);
  }

 private:
  QTimer timer_;
};

void makeSocket(const fs::path& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  ASSERT_LT(path.string().size(), sizeof(address.sun_path));
  std::strcpy(address.sun_path, path.c_str());
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
  ::close(fd);
}

struct NonRegularCase {
  const char* label;
  std::function<fs::path(const fs::path& work)> make;
};

void PrintTo(const NonRegularCase& c, std::ostream* os) {
  *os << c.label;
}

class NonRegularSource : public MainRoadTest,
                         public ::testing::WithParamInterface<NonRegularCase> {};

// Only a regular file is counted: the rest would never end (a pipe, /dev/zero) or has no lines.
// Stand-in tools record any call; none may come.
TEST_P(NonRegularSource, IsRefusedAtOnceAndNothingRuns) {
  choose(source("good.txt", "1\n2\n"));
  const fs::path file = GetParam().make(home.work());
  PipeUnblocker unblocker(home.work() / "pipe.csv");
  const fs::path calls = home.path() / "calls";
  StandInTools tools(home.path() / "bin");
  for (const char* tool : {"wc", "tr", "tail", "sed", "cat"})
    tools.add(tool, "echo \"$0\" >> " + ShellWord(calls.string()) + "; echo 999; exit 0");

  choose(file);

  EXPECT_EQ(window->step1text()->Text(), notSelected);
  EXPECT_FALSE(window->GroupBox1()->Enabled());
  EXPECT_FALSE(window->PushButton3()->Enabled());
  EXPECT_EQ(window->sourceFileLineCount, 2);
  EXPECT_TRUE(desktop->messages().empty());
  EXPECT_FALSE(fs::exists(calls)) << readFile(calls);
}

INSTANTIATE_TEST_SUITE_P(
    Sources, NonRegularSource,
    ::testing::Values(
        NonRegularCase{"Pipe",
                       [](const fs::path& work) {
                         const fs::path pipe = work / "pipe.csv";
                         ::mkfifo(pipe.c_str(), 0600);
                         return pipe;
                       }},
        NonRegularCase{"SocketNamedLikeACount",
                       [](const fs::path& work) {
                         const fs::path socket = work / "s\n999.csv";
                         makeSocket(socket);
                         return socket;
                       }},
        NonRegularCase{"Folder",
                       [](const fs::path& work) {
                         fs::create_directory(work / "folder.csv");
                         return work / "folder.csv";
                       }},
        NonRegularCase{"LinkToAPipe",
                       [](const fs::path& work) {
                         ::mkfifo((work / "pipe.csv").c_str(), 0600);
                         fs::create_symlink(work / "pipe.csv", work / "link.csv");
                         return work / "link.csv";
                       }},
        NonRegularCase{"EndlessDevice", [](const fs::path&) { return fs::path("/dev/zero"); }},
        NonRegularCase{"EmptyDevice", [](const fs::path&) { return fs::path("/dev/null"); }}));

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
