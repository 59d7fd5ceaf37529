#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QEventLoop>
#include <QLineEdit>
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

struct Leftover {
  const char* name;
  std::string command;  // {late} is a file the background process writes when it is done
  std::string result;
};

void PrintTo(const Leftover& c, std::ostream* os) {
  *os << c.name;
}

class BackgroundProcess : public ::testing::TestWithParam<Leftover> {};

// The shell itself is done at once; what it left running is still part of the command.
TEST_P(BackgroundProcess, IsWaitedFor) {
  TempHome home;
  const fs::path late = home.work() / "late";
  Shell shell;
  shell.Execute("echo $$; " + replaceAll(GetParam().command, "{late}", ShellWord(late.string())));

  const size_t lineEnd = shell.Result().find('\n');
  ASSERT_NE(lineEnd, std::string::npos);
  EXPECT_EQ(shell.Result().substr(lineEnd + 1), GetParam().result);
  EXPECT_EQ(shell.ErrorCode(), 0);
  EXPECT_EQ(readFile(late), "done\n");
  EXPECT_FALSE(groupRuns(std::stoi(shell.Result())));
}

INSTANTIATE_TEST_SUITE_P(
    Leftovers, BackgroundProcess,
    ::testing::Values(
        Leftover{"OutputElsewhere", "(sleep 0.2; echo done > {late}) >/dev/null 2>&1 &", ""},
        Leftover{"OutputKept", "(sleep 0.2; echo done > {late}; echo late) & echo early",
                 "early\nlate\n"},
        Leftover{"OutputClosed", "(exec >&- 2>&-; sleep 0.2; echo done > {late}) &", ""}));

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

// The host, started as a tiny launcher would: every signal at its default and none blocked,
// whatever the test runner left, and the sanitizers' own fault handlers off, so that a fault
// reaches the program's handler as it does in a build without them.
pid_t startHost(const Strings& arguments) {
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t all, none;
  sigfillset(&all);
  sigemptyset(&none);
  posix_spawnattr_setsigdefault(&attributes, &all);
  posix_spawnattr_setsigmask(&attributes, &none);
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
  std::string before;    // shell code that runs first
  int secondSignal = 0;  // sent while the first one's grace runs
  bool fault = false;    // the host faults itself instead of being sent the signal
};

void PrintTo(const Ending& c, std::ostream* os) {
  *os << c.name;
}

class EndedBySignal : public ::testing::TestWithParam<Ending> {};

// A program that runs a command through Shell is ended by a signal, sent or its own fault: the
// command's whole group, a background member included, ends first, also when its tools ignore
// the signals that ask and a second signal comes during their grace, and the program then ends
// by that same signal.
TEST_P(EndedBySignal, EndsTheCommandsGroupFirst) {
  const Ending& c = GetParam();
  TempHome home;
  const fs::path started = home.work() / "started";
  const std::string command = c.before + "sleep 60 & " + writeGroupTo(started) + "; sleep 60; wait";
  const pid_t host =
      c.fault ? startHost({"--fault-once", started.string(), command}) : startHost({command});
  ASSERT_GT(host, 0);

  ASSERT_TRUE(eventually([&] { return fs::exists(started); }));
  const int group = std::stoi(readFile(started));
  if (!c.fault) {
    ASSERT_TRUE(groupRuns(group));
    kill(host, c.signal);
  }
  if (c.secondSignal) {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    kill(host, c.secondSignal);
  }
  const std::optional<int> status = hostEnds(host);
  ASSERT_TRUE(status);
  EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == c.signal) << *status;
  EXPECT_FALSE(groupRuns(group));
  kill(-group, SIGKILL);
}

INSTANTIATE_TEST_SUITE_P(
    Signals, EndedBySignal,
    ::testing::Values(Ending{"Term", SIGTERM, ""}, Ending{"Hangup", SIGHUP, ""},
                      Ending{"Interrupt", SIGINT, ""}, Ending{"Quit", SIGQUIT, ""},
                      Ending{"User1", SIGUSR1, ""}, Ending{"Alarm", SIGALRM, ""},
                      Ending{"Abort", SIGABRT, ""}, Ending{"RealTime", SIGRTMIN + 4, ""},
                      Ending{"SegvSent", SIGSEGV, ""}, Ending{"Fault", SIGSEGV, "", 0, true},
                      Ending{"TermIgnoredByTheTools", SIGTERM, "trap '' TERM; "},
                      Ending{"HangupWithTermAndHangupIgnored", SIGHUP, "trap '' TERM HUP; "},
                      Ending{"QuitDuringTheGraceOfTerm", SIGTERM, "trap '' TERM; ", SIGQUIT},
                      Ending{"TermDuringTheGraceOfAFault", SIGSEGV, "trap '' TERM; ", SIGTERM,
                             true}),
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

// Processes of the command that leave its group, early or late, or outlive its shell: the wait
// ends once none is left in the group, without waiting for those that left.
TEST_P(LeavingTheGroup, EndsTheWaitSoonAfterTheLastMember) {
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
  ASSERT_TRUE(eventually([&] { return fs::exists(left) && !readFile(left).empty(); }));
  const pid_t leaver = std::stoi(readFile(left));
  EXPECT_EQ(kill(leaver, 0), 0) << "the wait lasted until a process outside the group ended";
  kill(leaver, SIGKILL);
}

const std::string leaver = "setsid sh -c 'echo $$ > \"$LEFT\"; exec sleep 10'";

INSTANTIATE_TEST_SUITE_P(
    Ways, LeavingTheGroup,
    ::testing::Values(
        Departure{"NewSessionInTheBackground", leaver + " </dev/null >/dev/null 2>&1 &"},
        Departure{"LeavesLateWhileTheToolRuns", "( sleep 0.3; exec " + leaver +
                                                    " ) </dev/null >/dev/null 2>&1 & "
                                                    "printf '1\\n2\\n' | wc -l"},
        Departure{"DaemonForksItsParentExitsThenNewSession",
                  "( ( sleep 0.2; exec " + leaver + " ) & ) </dev/null >/dev/null 2>&1"},
        Departure{"MemberOutlivesTheShellUnderAnAncestorThatCollectsNobody",
                  "sleep 0.3 </dev/null >/dev/null 2>&1 &", true}),
    [](const auto& info) { return info.param.name; });

// The state letter of a child of this process, or 0 when it is no child of ours (any more).
char stateOfOurChild(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line))
    return 0;
  // "pid (name) state ppid ...": the name may hold blanks and parentheses.
  std::istringstream fields(line.substr(line.rfind(')') + 2));
  char state = 0;
  pid_t parent = 0;
  fields >> state >> parent;
  return parent == getpid() ? state : 0;
}

// A tool that leaves a helper behind in a session of its own: once the helper ends, nothing of it
// is left as this program's zombie, after one command or many.
TEST(DetachedHelpers, AreNotLeftAsZombies) {
  TempHome home;
  std::vector<pid_t> helpers;
  Shell shell;
  for (int i = 0; i < 5; ++i) {
    const fs::path pid = home.work() / ("helper" + std::to_string(i));
    shell.Execute("setsid sh -c 'echo $$ > " + ShellWord(pid.string()) +
                  "; exec sleep 0.3' </dev/null >/dev/null 2>&1 & sleep 0.05");
    ASSERT_EQ(shell.ErrorCode(), 0);
    ASSERT_TRUE(eventually([&] { return !readFile(pid).empty(); }));
    helpers.push_back(std::stoi(readFile(pid)));
  }
  for (const pid_t helper : helpers)
    EXPECT_TRUE(eventually([&] { return stateOfOurChild(helper) == 0; }))
        << helper << " is still our child, in state " << stateOfOurChild(helper);
}

// However a command fails to start (here: no descriptor left for its pipe), the failure is a
// status and a reason, never an exception.
TEST(CommandThatCannotStart, FailsWithTheReason) {
  // Run once first: the sanitizers' first look at an object's type needs descriptors of its own.
  Shell shell;
  shell.Execute("echo before");
  ASSERT_EQ(shell.Result(), "before\n");

  rlimit before{};
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &before), 0);
  rlimit few = before;
  few.rlim_cur = 64;
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &few), 0);
  std::vector<int> taken;
  for (int descriptor; (descriptor = open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;)
    taken.push_back(descriptor);

  std::string result;
  int code = 0;
  EXPECT_NO_THROW({
    shell.Execute("echo never");
    result = shell.Result();
    code = shell.ErrorCode();
  });
  for (const int descriptor : taken)
    close(descriptor);
  setrlimit(RLIMIT_NOFILE, &before);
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

// An exception that leaves a command's scope ends what the command still runs: here a
// background member that outlives its shell.
TEST(CommandLeftByAnException, EndsTheWholeGroup) {
  int group = 0;
  try {
    CommandProcess process("echo $$; sleep 100 >/dev/null 2>&1 &");
    ASSERT_TRUE(process.Started());
    group = std::stoi(readToEnd(process.OutputDescriptor()));
    ASSERT_TRUE(groupRuns(group));
    throw std::runtime_error("the work failed");
  } catch (const std::runtime_error&) {
  }
  ASSERT_GT(group, 0);
  EXPECT_FALSE(groupRuns(group));
  kill(-group, SIGKILL);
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
