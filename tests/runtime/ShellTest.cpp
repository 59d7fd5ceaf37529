#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QEventLoop>
#include <QLineEdit>
#include <QProcess>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "runtime/Application.h"
#include "runtime/CommandProcess.h"
#include "runtime/Dispatch.h"
#include "runtime/MenuItem.h"
#include "runtime/Shell.h"
#include "runtime/Text.h"
#include "runtime/Window.h"
#include "tests/support/CloseRequests.h"
#include "tests/support/DescriptorsLeft.h"
#include "tests/support/EventLoop.h"
#include "tests/support/ProcessGroups.h"
#include "tests/support/ScriptedDesktop.h"
#include "tests/support/TempHome.h"

extern char** environ;

namespace fs = std::filesystem;
using Strings = std::vector<std::string>;

namespace {
Strings events;

class LoggingApp : public Application {
 public:
  void Event_Close() override { events.push_back("app Close"); }
};

// Closing it quits, as the main window's does.
class QuittingWindow : public Window {
 protected:
  void Event_Close() override {
    events.push_back("window Close");
    Application::Quit(0);
  }
};

class RequestDuringACommand : public ::testing::TestWithParam<CloseRequest> {
 protected:
  void SetUp() override {
    events.clear();
    RuntimeRegisterAppObject(std::make_shared<LoggingApp>());
    window->Construct("QuittingWindow");
    // The Quit item in the window's bar, with its shortcut, as the application has it.
    auto bar = std::make_shared<MenuBar>();
    auto fileMenu = std::make_shared<MenuItem>();
    fileMenu->Name("FileMenu");
    fileMenu->Text("&File");
    quitMenuItem->Name("FileQuit");
    quitMenuItem->Text("&Quit");
    quitMenuItem->KeyboardShortcut("Cmd+Q");
    fileMenu->Append(quitMenuItem);
    bar->Append(fileMenu);
    window->MenuBar(bar);
    window->Show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window->widget()));
  }
  void TearDown() override {
    window->Close();
    RuntimeRegisterAppObject(nullptr);
  }

  TempHome home;
  ScopedScriptedDesktop desktop;
  std::shared_ptr<QuittingWindow> window = std::make_shared<QuittingWindow>();
  std::shared_ptr<QuitMenuItem> quitMenuItem = std::make_shared<QuitMenuItem>();
};

// A handler runs a command that waits for the test's go; a timer inside the wait posts the
// request and then gives the go. The command ends with its own status, the handler runs to its
// end with every later wait intact, and only then is the request carried out.
TEST_P(RequestDuringACommand, IsCarriedOutAfterTheHandler) {
  const std::string go = (home.work() / "go").string();
  std::string printed, second;
  bool laterWaitRan = false;
  QTimer::singleShot(0, [&] {
    RuntimeDispatch([&] {
      QTimer::singleShot(0, [&] {
        GetParam().post(*window, *quitMenuItem);
        events.push_back("requested");
        writeFile(go, "");
      });
      Shell shell;
      shell.Execute("echo $$; while [ ! -e " + ShellWord(go) + " ]; do sleep 0.01; done; exit 3");
      events.push_back("command ended " + str(shell.ErrorCode()));
      printed = shell.Result();

      shell.Execute("sleep 0.05; echo second");
      second = shell.Result();
      QEventLoop probe;  // as a message box waits
      QTimer::singleShot(0, &probe, [&] {
        laterWaitRan = true;
        probe.quit();
      });
      probe.exec();
      events.push_back(window->Visible() ? "handler ends, window open"
                                         : "handler ends, window closed");
    });
  });
  EXPECT_EQ(runUntilQuit(), 0);

  Strings expected = {"requested", "command ended 3", "handler ends, window open"};
  if (GetParam().closesTheWindow)
    expected.push_back("window Close");
  expected.push_back("app Close");
  EXPECT_EQ(events, expected);
  EXPECT_EQ(second, "second\n");
  EXPECT_TRUE(laterWaitRan);
  EXPECT_EQ(window->Visible(), !GetParam().closesTheWindow);
  const int group = std::stoi(printed);
  EXPECT_FALSE(groupRuns(group));
}

INSTANTIATE_TEST_SUITE_P(Requests, RequestDuringACommand,
                         ::testing::Values(windowSystemClose, quitItem, quitShortcut,
                                           applicationQuit));

// Only the Quit shortcut is kept during a command, once however often it is pressed, and its item
// runs when the command has ended: another item's shortcut and the keys typed into the focused
// field are dropped, not queued, and work again afterwards.
TEST(InputDuringACommand, OnlyTheQuitShortcutIsKeptForAfterIt) {
  TempHome home;
  const std::string go = (home.work() / "go").string();
  auto window = std::make_shared<Window>();
  window->Construct("InputWindow");
  auto bar = std::make_shared<MenuBar>();
  auto fileMenu = std::make_shared<MenuItem>();
  fileMenu->Name("FileMenu");
  fileMenu->Text("&File");
  auto open = std::make_shared<MenuItem>();
  open->Name("FileOpen");
  open->Text("&Open");
  open->KeyboardShortcut("Cmd+O");
  fileMenu->Append(open);
  auto quit = std::make_shared<QuitMenuItem>();
  quit->Name("FileQuit");
  quit->Text("&Quit");
  quit->KeyboardShortcut("Cmd+Q");
  fileMenu->Append(quit);
  bar->Append(fileMenu);
  window->MenuBar(bar);
  int opened = 0, quits = 0;
  window->AddMenuHandler("FileOpen", [&] {
    ++opened;
    return true;
  });
  window->AddMenuHandler("FileQuit", [&] {
    ++quits;
    return true;
  });
  auto* field = new QLineEdit(window->content());
  window->Show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window->widget()));
  field->setFocus();

  int quitsMeanwhile = -1;
  QTimer::singleShot(0, [&] {
    QTest::keyClick(window->widget(), Qt::Key_O, Qt::ControlModifier);
    QTest::keyClicks(field, "typed");
    QTest::keyClick(window->widget(), Qt::Key_Q, Qt::ControlModifier);
    QTest::keyClick(window->widget(), Qt::Key_Q, Qt::ControlModifier);
    quitsMeanwhile = quits;
    writeFile(go, "");
  });
  Shell shell;
  shell.Execute("while [ ! -e " + ShellWord(go) + " ]; do sleep 0.01; done");
  QCoreApplication::processEvents();
  EXPECT_EQ(quitsMeanwhile, 0);
  EXPECT_EQ(quits, 1);
  EXPECT_EQ(opened, 0);
  EXPECT_EQ(field->text().toStdString(), "");

  QTest::keyClick(window->widget(), Qt::Key_O, Qt::ControlModifier);
  QTest::keyClicks(field, "typed");
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(field->text().toStdString(), "typed");
  window->Close();
}

// The command has ended when its shell has: what the shell left running in its group, a tool
// that ignores SIGTERM included, is stopped then and never finishes, and the command's status and
// output are the shell's.
TEST(WhatTheShellLeavesBehind, IsStoppedWhenTheShellEnds) {
  TempHome home;
  const std::string late = ShellWord((home.work() / "late").string());
  Shell shell;
  shell.Execute("echo $$; (sleep 1; echo late; echo late > " + late +
                ") & (trap '' TERM; sleep 1; echo late >> " + late + ") & echo early; exit 4");

  EXPECT_EQ(shell.ErrorCode(), 4);
  const size_t lineEnd = shell.Result().find('\n');
  ASSERT_NE(lineEnd, std::string::npos);
  EXPECT_EQ(shell.Result().substr(lineEnd + 1), "early\n");
  const int group = std::stoi(shell.Result());
  EXPECT_TRUE(eventually([&] { return !groupRuns(group); }));
  EXPECT_FALSE(fs::exists(home.work() / "late"));
}

// Names that are not UTF-8 reach the shell as they are, and a folder whose name is their
// replacement-character spelling is left alone.
TEST(ShellBytes, ReachTheShellUnchanged) {
  TempHome home;
  const std::string bytes = "a\xff\xfe b\x80\xc3(";
  Shell shell;
  shell.Execute("printf %s " + ShellWord(bytes) + " | od -An -tx1 -v | tr -d ' \\n'");
  EXPECT_EQ(shell.Result(), "61fffe206280c328");

  const fs::path lookalike = home.work() / "a\xEF\xBF\xBD\xEF\xBF\xBD b";
  fs::create_directories(lookalike);
  shell.Execute("mkdir " + ShellWord((home.work() / "a\xff\xfe b").string()) + " && printf x > " +
                ShellWord((home.work() / "a\xff\xfe b" / "piece").string()));
  EXPECT_EQ(shell.ErrorCode(), 0) << shell.Result();
  EXPECT_EQ(readFile(home.work() / "a\xff\xfe b" / "piece"), "x");
  EXPECT_TRUE(fs::is_empty(lookalike));
}

#ifndef SHELL_COMMAND_HOST
#error "SHELL_COMMAND_HOST is the test program that runs one command through Shell"
#endif

// The host, started as a tiny launcher would: every signal at its default and none blocked but
// those given, whatever the test runner left, and the sanitizers' own fault handlers off, so that
// a fault ends the program as it does in a build without them.
pid_t startHost(const Strings& arguments, const std::vector<int>& blocked = {}) {
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t all, mask;
  sigfillset(&all);
  sigemptyset(&mask);
  for (const int signal : blocked)
    sigaddset(&mask, signal);
  posix_spawnattr_setsigdefault(&attributes, &all);
  posix_spawnattr_setsigmask(&attributes, &mask);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
  Strings environment;
  for (char** variable = environ; *variable; ++variable)
    if (std::strncmp(*variable, "ASAN_OPTIONS=", 13) != 0)
      environment.push_back(*variable);
  const char* asan = std::getenv("ASAN_OPTIONS");
  environment.push_back(std::string("ASAN_OPTIONS=") + (asan ? asan : "") +
                        ":handle_segv=0:handle_sigbus=0:handle_sigfpe=0:handle_sigill=0");
  Strings command = {SHELL_COMMAND_HOST};
  command.insert(command.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv, envp;
  for (std::string& argument : command)
    argv.push_back(argument.data());
  argv.push_back(nullptr);
  for (std::string& variable : environment)
    envp.push_back(variable.data());
  envp.push_back(nullptr);
  pid_t host = -1;
  const int error =
      posix_spawn(&host, SHELL_COMMAND_HOST, nullptr, &attributes, argv.data(), envp.data());
  posix_spawnattr_destroy(&attributes);
  return error == 0 ? host : -1;
}

// The host's wait status once it has ended; nullopt when it has not after a generous time (a
// hang), and then it is ended here.
std::optional<int> hostEnds(pid_t host) {
  int status = 0;
  if (eventually([&] { return waitpid(host, &status, WNOHANG) == host; }))
    return status;
  kill(host, SIGKILL);
  waitpid(host, &status, 0);
  return std::nullopt;
}

// Shell code that writes the shell's group id to the file, whole before the file appears.
std::string writeGroupTo(const fs::path& file) {
  return "echo $$ > " + ShellWord(file.string() + ".new") + " && mv " +
         ShellWord(file.string() + ".new") + " " + ShellWord(file.string());
}

struct Ending {
  const char* name;
  int signal;
  std::string before;                    // shell code that runs first
  int secondSignal = 0;                  // sent while the first one's grace runs
  std::vector<int> launcherBlocks = {};  // blocked when the host starts
};

void PrintTo(const Ending& c, std::ostream* os) {
  *os << c.name;
}

class EndedBySignal : public ::testing::TestWithParam<Ending> {};

// A program that runs a command through Shell is ended by a signal with which a user ends a
// program: the command's whole group, a background member included, ends first, also when its
// tools ignore the signals that ask, when a second signal comes during their grace, and when the
// launcher left the signal blocked; the program then ends by that same signal.
TEST_P(EndedBySignal, EndsTheCommandsGroupFirst) {
  const Ending& c = GetParam();
  TempHome home;
  const fs::path started = home.work() / "started", termed = home.work() / "termed";
  setenv("TERMED", termed.c_str(), 1);
  const pid_t host =
      startHost({c.before + "sleep 60 & " + writeGroupTo(started) + "; while :; do sleep 1; done"},
                c.launcherBlocks);
  unsetenv("TERMED");
  ASSERT_GT(host, 0);

  ASSERT_TRUE(eventually([&] { return fs::exists(started); }));
  const int group = std::stoi(readFile(started));
  const GroupLeftover leftover(group);
  ASSERT_TRUE(groupRuns(group));
  kill(host, c.signal);
  if (c.secondSignal) {
    // Once the shell has taken the first SIGTERM, the grace runs.
    ASSERT_TRUE(eventually([&] { return fs::exists(termed); }));
    kill(host, c.secondSignal);
  }
  const std::optional<int> status = hostEnds(host);
  ASSERT_TRUE(status);
  EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == c.signal) << *status;
  EXPECT_TRUE(eventually([&] { return !groupRuns(group); }));
}

INSTANTIATE_TEST_SUITE_P(
    Signals, EndedBySignal,
    ::testing::Values(
        Ending{"Term", SIGTERM, ""}, Ending{"Hangup", SIGHUP, ""}, Ending{"Interrupt", SIGINT, ""},
        Ending{"Quit", SIGQUIT, ""}, Ending{"TermIgnoredByTheTools", SIGTERM, "trap '' TERM; "},
        Ending{"HangupWithTermAndHangupIgnored", SIGHUP, "trap '' TERM HUP; "},
        Ending{"QuitDuringTheGraceOfTerm", SIGTERM, "trap ': > \"$TERMED\"' TERM; ", SIGQUIT},
        Ending{"TermBlockedByTheLauncher", SIGTERM, "", 0, {SIGTERM, SIGHUP, SIGINT}},
        Ending{"InterruptBlockedByTheLauncher", SIGINT, "", 0, {SIGTERM, SIGHUP, SIGINT}}),
    [](const auto& info) { return info.param.name; });

struct Crash {
  const char* name;
  Strings hostArguments;  // {started}: a file that exists once the command runs
  int sent;               // by the command to the host
  int signal;             // that ends the host
};

void PrintTo(const Crash& c, std::ostream* os) {
  *os << c.name;
}

class EndedOtherwise : public ::testing::TestWithParam<Crash> {};

// A fault of ours, or a signal that nobody sends to end a program, ends the program as it would
// without any command; the running tool is left to finish its own finite work.
TEST_P(EndedOtherwise, LeavesTheToolToFinish) {
  const Crash& c = GetParam();
  TempHome home;
  const fs::path started = home.work() / "started", finished = home.work() / "finished";
  Strings arguments = c.hostArguments;
  for (std::string& argument : arguments)
    argument = replaceAll(argument, "{started}", started.string());
  arguments.push_back(writeGroupTo(started) + "; kill -" + std::to_string(c.sent) +
                      " $PPID; sleep 0.3; echo done > " + ShellWord(finished.string()));
  const pid_t host = startHost(arguments);
  ASSERT_GT(host, 0);

  const std::optional<int> status = hostEnds(host);
  ASSERT_TRUE(status);
  EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == c.signal) << *status;
  EXPECT_TRUE(eventually([&] { return fs::exists(finished) && readFile(finished) == "done\n"; }));
}

INSTANTIATE_TEST_SUITE_P(
    Ways, EndedOtherwise,
    ::testing::Values(Crash{"User1", {}, SIGUSR1, SIGUSR1},
                      Crash{"BrokenPipe", {}, SIGPIPE, SIGPIPE},
                      Crash{"RealTime", {}, SIGRTMIN + 4, SIGRTMIN + 4},
                      // A real fault of the host's own; 0 only asks whether it is there.
                      Crash{"Fault", {"--fault-once", "{started}"}, 0, SIGSEGV}),
    [](const auto& info) { return info.param.name; });

struct Departure {
  const char* name;
  std::string command;  // what leaves the group writes its process id to "$LEFT", then lingers
  bool underAnAncestorThatCollectsNobody = false;
};

void PrintTo(const Departure& c, std::ostream* os) {
  *os << c.name;
}

// Starts the host under a launcher that is a subreaper and never collects what it adopts, as an
// init that collects nobody: a member that outlived its shell and ended there would stay in the
// group for ever. The launcher ends as the host did.
pid_t startHostUnderAHoardingAncestor(const std::string& command) {
  std::string program = SHELL_COMMAND_HOST;
  char* arguments[] = {program.data(), const_cast<char*>(command.c_str()), nullptr};
  const pid_t launcher = fork();
  if (launcher != 0)
    return launcher;
  // Only what a child of this multi-threaded test may do before exec.
  prctl(PR_SET_CHILD_SUBREAPER, 1);
  const pid_t host = fork();
  if (host == 0) {
    execv(program.c_str(), arguments);
    _exit(127);
  }
  int status = 0;
  while (waitpid(host, &status, 0) == -1 && errno == EINTR) {
  }
  _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 125);
}

class LeavingTheGroup : public ::testing::TestWithParam<Departure> {};

// Processes of the command that leave its group, and what they leave behind in it, do not hold the
// wait: it ends with the shell, and they run on.
TEST_P(LeavingTheGroup, DoesNotHoldTheWait) {
  const Departure& c = GetParam();
  TempHome home;
  const fs::path left = home.work() / "left";
  setenv("LEFT", left.c_str(), 1);
  const pid_t host = c.underAnAncestorThatCollectsNobody
                         ? startHostUnderAHoardingAncestor(c.command)
                         : startHost({c.command});
  unsetenv("LEFT");
  ASSERT_GT(host, 0);
  const std::optional<int> status = hostEnds(host);
  EXPECT_TRUE(status) << "the wait never ended";
  EXPECT_TRUE(status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << status.value_or(-1);
  if (c.underAnAncestorThatCollectsNobody)
    return;
  const pid_t leaver = std::stoi(readFile(left));
  EXPECT_EQ(kill(leaver, 0), 0) << "the wait lasted until a process outside the group ended";
  kill(leaver, SIGKILL);
}

// Leaves the group, writes its process id to "$LEFT" and lingers; the command's shell ends once
// it has left.
const std::string leaver = "setsid sh -c 'echo $$ > \"$LEFT\"; exec sleep 10'";
const std::string onceItHasLeft = " until [ -s \"$LEFT\" ]; do sleep 0.01; done";

INSTANTIATE_TEST_SUITE_P(
    Ways, LeavingTheGroup,
    ::testing::Values(
        Departure{"NewSessionInTheBackground",
                  leaver + " </dev/null >/dev/null 2>&1 &" + onceItHasLeft},
        Departure{"DaemonForksItsParentExitsThenNewSession",
                  "( ( exec " + leaver + " ) & ) </dev/null >/dev/null 2>&1;" + onceItHasLeft},
        // The child it never collects stays in the group as a zombie.
        Departure{"LeavesAZombieInTheGroup",
                  "( true & exec " + leaver + " ) </dev/null >/dev/null 2>&1 &" + onceItHasLeft},
        Departure{"MemberOutlivesTheShellUnderAnAncestorThatCollectsNobody",
                  "sleep 0.3 </dev/null >/dev/null 2>&1 &", true}),
    [](const auto& info) { return info.param.name; });

// The state letter of a process, or 0 when it is gone.
char stateOf(pid_t pid, pid_t* parent = nullptr) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line))
    return 0;
  // "pid (name) state ppid ...": the name may hold blanks and parentheses.
  std::istringstream fields(line.substr(line.rfind(')') + 2));
  char state = 0;
  pid_t parentId = 0;
  fields >> state >> parentId;
  if (parent)
    *parent = parentId;
  return state;
}

size_t threadsOfOurs() {
  return static_cast<size_t>(
      std::distance(fs::directory_iterator("/proc/self/task"), fs::directory_iterator()));
}

// Tools that leave a helper behind in a session of its own, one command after another: no helper
// becomes this program's child, and none costs it a thread.
TEST(DetachedHelpers, AreNeitherAdoptedNorWatched) {
  TempHome home;
  Shell shell;
  shell.Execute("true");
  const size_t threadsBefore = threadsOfOurs();
  std::vector<pid_t> helpers;
  for (int i = 0; i < 5; ++i) {
    const std::string pid = ShellWord((home.work() / ("helper" + std::to_string(i))).string());
    shell.Execute("setsid sh -c 'echo $$ > \"$1\"; exec sleep 10' sh " + pid +
                  " </dev/null >/dev/null 2>&1 & until [ -s " + pid +
                  " ]; do sleep 0.01; done; cat " + pid);
    ASSERT_EQ(shell.ErrorCode(), 0);
    helpers.push_back(std::stoi(shell.Result()));
  }
  EXPECT_EQ(threadsOfOurs(), threadsBefore);
  for (const pid_t helper : helpers) {
    pid_t parent = 0;
    EXPECT_NE(stateOf(helper, &parent), 0) << helper << " did not run on";
    EXPECT_NE(parent, getpid()) << helper << " was adopted";
    kill(helper, SIGKILL);
  }
}

// Helpers that left a command's group still run, and hold its pipe, when the program returns from
// main: it ends with its status, as often as it is tried.
TEST(DetachedHelpers, DoNotTroubleTheProgramsEnd) {
  TempHome home;
  const fs::path pids = home.work() / "pids";
  setenv("PIDS", pids.c_str(), 1);
  for (int run = 0; run < 10; ++run) {
    const pid_t host = startHost(
        {"for i in 1 2 3 4 5 6 7 8; do setsid sh -c 'echo $$ >> \"$PIDS\"; exec yes' & done; "
         "sleep 0.1"});
    ASSERT_GT(host, 0);
    const std::optional<int> status = hostEnds(host);
    ASSERT_TRUE(status) << "the host never ended";
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0)
        << "run " << run << ": " << *status;
  }
  unsetenv("PIDS");
  // Those that had left write into a pipe that nobody reads any more, and end.
  std::istringstream written(readFile(pids));
  for (pid_t helper; written >> helper;) {
    EXPECT_TRUE(eventually([&] {
      const char state = stateOf(helper);
      return state == 0 || state == 'Z';
    })) << helper;
    kill(helper, SIGKILL);
  }
}

// A child that another part of the program started, and that moved into a session of its own,
// stays that part's to collect, whatever the commands do meanwhile.
TEST(OtherChildren, AreLeftToWhoeverStartedThem) {
  TempHome home;
  const fs::path ready = home.work() / "ready";
  QProcess other;
  other.start("setsid", {"sh", "-c", ": > \"$1\"; sleep 0.5; exit 7", "sh",
                         QString::fromStdString(ready.string())});
  ASSERT_TRUE(other.waitForStarted());
  Shell shell;
  shell.Execute("until [ -e " + ShellWord(ready.string()) + " ]; do sleep 0.01; done");
  ASSERT_EQ(shell.ErrorCode(), 0);
  ASSERT_TRUE(other.waitForFinished(30000));
  EXPECT_EQ(other.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(other.exitCode(), 7);
}

// However a command fails to start (here: no descriptor left for its pipe), the failure is a
// status and a reason, never an exception.
TEST(CommandThatCannotStart, FailsWithTheReason) {
  // Run once first: the sanitizers' first look at an object's type needs descriptors of its own.
  Shell shell;
  shell.Execute("echo before");
  ASSERT_EQ(shell.Result(), "before\n");

  std::string result;
  int code = 0;
  {
    const DescriptorsLeft none(0);
    EXPECT_NO_THROW({
      shell.Execute("echo never");
      result = shell.Result();
      code = shell.ErrorCode();
    });
  }
  EXPECT_EQ(code, -1);
  EXPECT_EQ(result, "The command could not be started: Too many open files.");

  shell.Execute("echo again");
  EXPECT_EQ(shell.Result(), "again\n");
}

// Some launchers leave signals ignored or blocked, and both survive exec. The program's commands
// still give their exit status, and each command's shell starts with the signals that decide how
// its tools run and end at their defaults. (Whether it starts with none blocked cannot be seen
// from inside: dash blocks and clears its mask itself.)
TEST(InheritedSignalSettings, StopAtTheCommand) {
  TempHome home;
  const fs::path seen = home.work() / "seen";
  const std::string command =
      "grep '^SigIgn' /proc/$$/status > " + ShellWord(seen.string()) + "; exit 3";
  std::string program = SHELL_COMMAND_HOST;
  char* arguments[] = {program.data(), const_cast<char*>(command.c_str()), nullptr};
  const int launcherIgnores[] = {SIGCHLD, SIGPIPE, SIGINT, SIGQUIT, SIGTERM, SIGHUP};

  // The launcher: what a child of this multi-threaded test may do before exec.
  const pid_t host = fork();
  if (host == 0) {
    for (int ignored : launcherIgnores)
      signal(ignored, SIG_IGN);
    sigset_t all;
    sigfillset(&all);
    sigprocmask(SIG_BLOCK, &all, nullptr);
    execv(program.c_str(), arguments);
    _exit(127);
  }
  ASSERT_GT(host, 0);
  const std::optional<int> status = hostEnds(host);
  ASSERT_TRUE(status) << "the host never ended";
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 3) << *status;
  std::istringstream line(readFile(seen));
  std::string label, ignored;
  line >> label >> ignored;
  const unsigned long long ignoredBits = std::stoull(ignored, nullptr, 16);
  for (int signal : launcherIgnores)
    EXPECT_EQ(ignoredBits & (1ULL << (signal - 1)), 0u) << strsignal(signal);
}

// What a command's shell printed, read until the last writer has closed the pipe.
std::string readToEnd(int descriptor) {
  std::string printed;
  char buffer[4096];
  for (;;) {
    pollfd readable{descriptor, POLLIN, 0};
    if (poll(&readable, 1, 30000) != 1)
      return printed;
    const ssize_t got = read(descriptor, buffer, sizeof buffer);
    if (got == 0 || (got < 0 && errno != EAGAIN && errno != EINTR))
      return printed;
    if (got > 0)
      printed.append(buffer, static_cast<size_t>(got));
  }
}

// An exception that leaves a command's scope ends what the command still runs: here its shell
// and a background member.
TEST(CommandLeftByAnException, EndsTheWholeGroup) {
  int group = 0;
  try {
    CommandProcess process("echo $$; exec >/dev/null 2>&1; sleep 100 & sleep 100");
    ASSERT_TRUE(process.Started());
    group = std::stoi(readToEnd(process.OutputDescriptor()));
    ASSERT_TRUE(groupRuns(group));
    throw std::runtime_error("the work failed");
  } catch (const std::runtime_error&) {
  }
  ASSERT_GT(group, 0);
  const GroupLeftover leftover(group);
  EXPECT_TRUE(eventually([&] { return !groupRuns(group); }));
}

// One stream of a command's output, as pieces that repeat.
struct Piece {
  std::string bytes;
  size_t times;
};
using Stream = std::vector<Piece>;

std::string slice(const Stream& stream, size_t from, size_t count) {
  std::string bytes;
  size_t offset = 0;
  for (const Piece& piece : stream) {
    const size_t length = piece.bytes.size() * piece.times;
    for (size_t i = std::max(from, offset); i < std::min(from + count, offset + length); ++i)
      bytes += piece.bytes[(i - offset) % piece.bytes.size()];
    offset += length;
  }
  return bytes;
}

// All of a stream up to twice 64 KiB; else its first and last 64 KiB, the gap shown as "...".
std::string kept(const Stream& stream) {
  constexpr size_t end = 64 * 1024;
  size_t total = 0;
  for (const Piece& piece : stream)
    total += piece.bytes.size() * piece.times;
  if (total <= 2 * end)
    return slice(stream, 0, total);
  return slice(stream, 0, end) + "\n...\n" + slice(stream, total - end, end);
}

struct Flood {
  const char* name;
  std::string command;
  bool errorsApart;
  Stream result, errors;
};

void PrintTo(const Flood& c, std::ostream* os) {
  *os << c.name;
}

class OutputFlood : public ::testing::TestWithParam<Flood> {};

// However much a tool prints, the program keeps a bounded part of it: the start and the end, with
// the gap between them shown.
TEST_P(OutputFlood, KeepsTheStartAndTheEnd) {
  const Flood& c = GetParam();
  Shell shell;
  shell.KeepErrorsApart(c.errorsApart);
  shell.Execute(c.command);
  EXPECT_EQ(shell.ErrorCode(), 0);
  const std::string result = kept(c.result), errors = kept(c.errors);
  // Compared as a whole, not printed: a failure would print a flood.
  ASSERT_EQ(shell.Result().size(), result.size());
  EXPECT_TRUE(shell.Result() == result);
  ASSERT_EQ(shell.ErrorOutput().size(), errors.size());
  EXPECT_TRUE(shell.ErrorOutput() == errors);
}

const std::string twoFloods =
    "echo out-first; yes | head -c 200000000; echo out-last; "
    "(echo err-first; yes | head -c 200000000; echo err-last) >&2";
const Stream outFlood = {{"out-first\n", 1}, {"y\n", 100000000}, {"out-last\n", 1}};
const Stream errFlood = {{"err-first\n", 1}, {"y\n", 100000000}, {"err-last\n", 1}};
const Stream bothFloods = {outFlood[0], outFlood[1], outFlood[2],
                           errFlood[0], errFlood[1], errFlood[2]};
const Stream justOverBothEnds = {{"x", 1}, {"y\n", 65536}};

INSTANTIATE_TEST_SUITE_P(
    Streams, OutputFlood,
    ::testing::Values(
        Flood{"JustOverBothEnds", "printf x; yes | head -c 131072", false, justOverBothEnds, {}},
        Flood{"Merged", twoFloods, false, bothFloods, {}},
        Flood{"Apart", twoFloods, true, outFlood, errFlood}),
    [](const auto& info) { return info.param.name; });
}  // namespace
