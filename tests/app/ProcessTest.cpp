#include <gtest/gtest.h>

#include <signal.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "runtime/Shell.h"
#include "tests/support/ProcessGroups.h"
#include "tests/support/SlowSplit.h"
#include "tests/support/StandInTools.h"
#include "tests/support/TempHome.h"
#include "tests/support/VirtualDisplay.h"
#include "tests/support/WindowManager.h"

namespace fs = std::filesystem;

namespace {
// The program probe, started in a fresh HOME; on the virtual display when one is given, headless
// otherwise.
class ProbeProcess {
 public:
  ProbeProcess(const QStringList& arguments, const VirtualDisplay* display) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (display) {
      environment.insert("QT_QPA_PLATFORM", "xcb");
      environment.insert("DISPLAY", display->name());
    } else {
      environment.insert("QT_QPA_PLATFORM", "offscreen");
    }
    process.setProcessEnvironment(environment);
    process.start(PROGRAM_PROBE, arguments);
  }

  // Reads what the probe prints up to the line given (a hang guard only); false when it ended
  // first.
  bool waitForLine(const std::string& wanted) {
    while (process.canReadLine() || process.waitForReadyRead(120000))
      if (process.canReadLine() && process.readLine().trimmed().toStdString() == wanted)
        return true;
    return false;
  }

  // Waits for the probe to end (a hang guard only) and gives the lines it printed.
  std::vector<std::string> finish() {
    EXPECT_TRUE(process.waitForFinished(120000)) << "the probe did not end";
    errors = process.readAllStandardError().toStdString();
    output = process.readAllStandardOutput().toStdString();
    std::vector<std::string> lines;
    for (const QByteArray& line : QByteArray::fromStdString(output).split('\n'))
      if (!line.isEmpty())
        lines.push_back(line.toStdString());
    return lines;
  }

  TempHome home;  // before the process, which inherits HOME and XDG_DATA_HOME
  QProcess process;
  std::string output, errors;
};

std::string repeated(const std::string& part, int times) {
  std::string text;
  for (int i = 0; i < times; ++i)
    text += part;
  return text;
}

const std::string reportWords = repeated("annual_report_of_the_regional_office_", 6);
// A file's name without its extension: with "_split", a folder name of 255 bytes, the most a name
// can have.
const std::string name249 = "Geschäftsbericht_Süd_" + reportWords + "2024";

TEST(Process, TheWindowSystemGetsEveryTitleExactlyAsTheProgramSetsIt) {
  VirtualDisplay display;
  ASSERT_FALSE(display.name().isEmpty()) << "Xvfb could not be started";
  ProbeProcess probe({"titles"}, &display);
  EXPECT_EQ(probe.finish(),
            (std::vector<std::string>{"main window\tVardle SE", "About window\tAbout Vardle SE...",
                                      "review window\tThanks!", "message box\tVardle SE",
                                      "folder dialog\tSelect a folder for your sub-files"}))
      << probe.errors;
}

// A bare X server, or one with a window manager that frames and places the windows.
struct Desk {
  const char* name;
  bool windowManager;
};

void PrintTo(const Desk& c, std::ostream* os) {
  *os << c.name;
}

// The display of a test, with its window manager when the case has one; the manager goes first.
// The manager keeps what it writes in a HOME of its own.
class Screen {
 public:
  explicit Screen(const Desk& desk) {
    if (desk.windowManager && !display_.name().isEmpty())
      manager_ = std::make_unique<WindowManager>(display_.name());
  }
  // Empty when what the case needs could not be started.
  QString name() const { return manager_ && !manager_->running() ? QString() : display_.name(); }
  const VirtualDisplay* display() const { return &display_; }

 private:
  TempHome home_;
  VirtualDisplay display_;
  std::unique_ptr<WindowManager> manager_;
};

const auto desks = ::testing::Values(Desk{"BareXServer", false}, Desk{"Openbox", true});

class DialogsAndBoxes : public ::testing::TestWithParam<Desk> {};

// Qt gives each dialog a window to belong to (WM_TRANSIENT_FOR) and centres it on that: the window
// of ours in front, not whatever Qt last saw active. Nothing of ours is active right after a
// dialog has closed, nor while another program has the keyboard, and under a bare X server often
// not at all. Centred as the user sees it: the dialog's frame on the window's, whatever the
// window manager draws around them.
TEST_P(DialogsAndBoxes, BelongToOurWindowInFrontCentredOnIt) {
  TempHome files;
  const fs::path source = files.work() / (name249 + ".csv");
  writeFile(source, numberedLines(1, 3));
  const fs::path out = files.work() / "out";
  fs::create_directories(out / (name249 + "_split"));

  Screen screen(GetParam());
  ASSERT_FALSE(screen.name().isEmpty()) << "the X server or its window manager did not start";
  ProbeProcess probe(
      {"owners", QString::fromStdString(source.string()), QString::fromStdString(out.string())},
      screen.display());
  EXPECT_EQ(probe.finish(), (std::vector<std::string>{
                                "open-file dialog\tmain window\tcentred on it",
                                "folder dialog\tmain window\tcentred on it",
                                "box after the folder dialog\tmain window\tcentred on it",
                                "box with the About window in front\tAbout window\tcentred on it",
                                "box once the About window is hidden\tmain window\tcentred on it",
                                "box with the main window clicked\tmain window\tcentred on it",
                                "box in the background\tmain window\tcentred on it"}))
      << probe.errors;
}

INSTANTIATE_TEST_SUITE_P(Under, DialogsAndBoxes, desks,
                         [](const auto& info) { return info.param.name; });

class MainWindowWidgets : public ::testing::TestWithParam<Desk> {};

// The main window's menu bar and content are Qt's own widgets, drawn into the window, never
// windows of the X server's: a box or a dialog must not turn them into such (a dialog whose
// window is made native takes its parent's widgets with it, for the rest of the run).
TEST_P(MainWindowWidgets, StayOutOfTheWindowSystemAfterDialogs) {
  Screen screen(GetParam());
  ASSERT_FALSE(screen.name().isEmpty()) << "the X server or its window manager did not start";
  ProbeProcess probe({"native"}, screen.display());
  EXPECT_EQ(probe.finish(),
            (std::vector<std::string>{"at first\tno child windows", "after a box\tno child windows",
                                      "after the open-file dialog\tno child windows",
                                      "after the folder dialog\tno child windows"}))
      << probe.errors;
}

INSTANTIATE_TEST_SUITE_P(Under, MainWindowWidgets, desks,
                         [](const auto& info) { return info.param.name; });

struct CopyCase {
  const char* name;
  const char* focus;     // where Control-C is pressed: "ok" or "text"
  std::string selected;  // empty: nothing is
};

void PrintTo(const CopyCase& c, std::ostream* os) {
  *os << c.name;
}

class CopyFromABox : public ::testing::TestWithParam<CopyCase> {};

// A folder name of 255 bytes with a no-break space in it, as the box of a failed split shows it.
const std::string folder255 =
    "/home/someone/Documents/Q3\u00a0Geschäftsbericht_Süd_" + reportWords + "_split";
const std::string failedSplit =
    "The file could not be split completely. The sub-files written so far are in " + folder255 +
    ".\n\nsplit: write error: No space left on device\n";

// Control-C in a box, read back from the X clipboard by another program: what is selected, else
// the box's whole text, each exactly as the box has it.
TEST_P(CopyFromABox, PutsTheTextOnTheClipboard) {
  const CopyCase& c = GetParam();
  VirtualDisplay display;
  ASSERT_FALSE(display.name().isEmpty()) << "Xvfb could not be started";
  QStringList arguments{"copy", c.focus, QString::fromStdString(failedSplit)};
  if (!c.selected.empty()) {
    // In characters, as the box counts them.
    const size_t at = failedSplit.find(c.selected);
    ASSERT_NE(at, std::string::npos);
    arguments << QString::number(QString::fromStdString(failedSplit.substr(0, at)).size())
              << QString::number(QString::fromStdString(c.selected).size());
  }
  ProbeProcess box(arguments, &display);
  ASSERT_TRUE(box.waitForLine("copied")) << box.process.readAllStandardError().toStdString();

  ProbeProcess paste({"paste"}, &display);
  paste.finish();
  box.process.write("\n");
  box.finish();
  EXPECT_EQ(box.process.exitCode(), 0) << box.errors;
  EXPECT_EQ(paste.output, c.selected.empty() ? failedSplit : c.selected) << paste.errors;
}

INSTANTIATE_TEST_SUITE_P(Focus, CopyFromABox,
                         ::testing::Values(CopyCase{"NothingSelectedOnOk", "ok", ""},
                                           CopyCase{"NothingSelectedInText", "text", ""},
                                           CopyCase{"SelectionOnOk", "ok", folder255},
                                           CopyCase{"SelectionInText", "text", folder255},
                                           CopyCase{"SelectionOverLinesOnOk", "ok",
                                                    "_split.\n\nsplit: write error"}),
                         [](const auto& info) { return info.param.name; });

struct EndCase {
  const char* name;
  const char* mode;
  bool onDisplay;  // and the display goes away once the main window is shown
  int status;
};

void PrintTo(const EndCase& c, std::ostream* os) {
  *os << c.mode;
}

class ProcessEnd : public ::testing::TestWithParam<EndCase> {};

// However the process ends, it ends with its status and without a crash.
TEST_P(ProcessEnd, EndsWithItsStatusAndNoCrash) {
  const EndCase& c = GetParam();
  std::unique_ptr<VirtualDisplay> display;
  if (c.onDisplay) {
    display = std::make_unique<VirtualDisplay>();
    ASSERT_FALSE(display->name().isEmpty()) << "Xvfb could not be started";
  }
  ProbeProcess probe({c.mode}, display.get());
  if (display) {
    ASSERT_TRUE(probe.process.waitForReadyRead(120000)) << "the main window was never shown";
    display->Stop();
  }
  probe.finish();
  EXPECT_EQ(probe.process.exitStatus(), QProcess::NormalExit) << probe.errors;
  EXPECT_EQ(probe.process.exitCode(), c.status) << probe.errors;
}

INSTANTIATE_TEST_SUITE_P(
    Ways, ProcessEnd,
    ::testing::Values(EndCase{"WithoutTheExitList", "skip-exit-list", false, 0},
                      EndCase{"ExitInsideTheEventLoop", "exit-in-loop", false, 1},
                      // Qt ends the process with exit(1) when the X server goes.
                      EndCase{"DisplayLost", "wait", true, 1},
                      EndCase{"Normally", "quit", false, 0}),
    [](const auto& info) { return info.param.name; });

// The display goes away while the real split runs, held up by a stand-in that is never let go:
// the program ends as Qt has it end, and nothing of the split's command is left running.
TEST(Process, LosingTheDisplayEndsTheRunningCommand) {
  TempHome files;
  SlowSplit split(files.work());
  const fs::path source = files.work() / "list.txt";
  writeFile(source, "one\ntwo\nthree\n");
  fs::create_directories(files.work() / "out");

  VirtualDisplay display;
  ASSERT_FALSE(display.name().isEmpty()) << "Xvfb could not be started";
  ProbeProcess probe({"split", QString::fromStdString(source.string()),
                      QString::fromStdString((files.work() / "out").string())},
                     &display);
  ASSERT_TRUE(eventually([&] { return split.started(); })) << probe.errors;
  const int group = split.group();
  ASSERT_TRUE(groupRuns(group));

  display.Stop();
  probe.finish();
  EXPECT_EQ(probe.process.exitStatus(), QProcess::NormalExit) << probe.errors;
  EXPECT_EQ(probe.process.exitCode(), 1) << probe.errors;
  EXPECT_TRUE(eventually([&] { return !groupRuns(group); }));
  kill(-group, SIGKILL);
}
// Tools that leave a helper behind, which leaves the command's group a moment later as a daemon
// does, before the tool ends: the count and the rename each end once the tool has, the window
// shows their outcome, and the helpers are not waited for.
TEST(Process, ToolsThatLeaveHelpersBehindDoNotHoldTheWindow) {
  TempHome files;
  const fs::path helpers = files.work() / "helpers";
  const std::string realPath = std::getenv("PATH");
  StandInTools tools(files.work() / "bin");
  for (const std::string tool : {"wc", "mv"})
    tools.add(tool,
              "left=\"$HELPERS.$$\"\n"
              "( sleep 0.2; exec setsid sh -c 'echo $$ >> \"$HELPERS\"; : > \"$1\"; exec sleep 30' "
              "sh \"$left\" ) </dev/null >/dev/null 2>&1 &\n"
              "until [ -e \"$left\" ]; do sleep 0.01; done\nPATH=" +
                  ShellWord(realPath) + " exec " + tool + " \"$@\"");
  const fs::path source = files.work() / "ten.csv";
  writeFile(source, numberedLines(1, 10));
  const fs::path out = files.work() / "out";
  fs::create_directories(out);

  setenv("HELPERS", helpers.c_str(), 1);
  ProbeProcess probe(
      {"split", QString::fromStdString(source.string()), QString::fromStdString(out.string())},
      nullptr);
  unsetenv("HELPERS");
  const std::vector<std::string> lines = probe.finish();
  EXPECT_EQ(probe.process.exitCode(), 0) << probe.errors;
  ASSERT_GE(lines.size(), 2u) << probe.output;
  EXPECT_EQ(lines.front(), "step 1\tThe file is *ten.csv* 10 lines.");
  EXPECT_EQ(lines.back(),
            "result\tFile successfully split. check the ten_split folder in the folder you "
            "selected.");
  EXPECT_TRUE(fs::exists(out / "ten_split" / "aaab-ten.csv"));

  // One helper for the count and one for each of the two pieces' renames, each still running.
  ASSERT_TRUE(eventually([&] {
    const std::string written = fs::exists(helpers) ? readFile(helpers) : "";
    return std::count(written.begin(), written.end(), '\n') == 3;
  }));
  std::istringstream pids(readFile(helpers));
  for (pid_t helper; pids >> helper;) {
    EXPECT_EQ(kill(helper, 0), 0) << "the program waited for a helper outside its commands";
    kill(helper, SIGKILL);
  }
}
}  // namespace
