#include "runtime/CommandProcess.h"

#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <ucontext.h>
#include <unistd.h>
#ifdef __linux__
#include <sys/prctl.h>
#include <sys/syscall.h>
#endif

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <system_error>
#include <thread>
#include <utility>

extern char** environ;

void KeptOutput::Add(const char* bytes, size_t count) {
  const size_t toHead = std::min(count, eachEnd - head_.size());
  head_.append(bytes, toHead);
  bytes += toHead;
  count -= toHead;
  if (count == 0)
    return;
  afterHead_ += count;
  if (count >= eachEnd) {
    tail_.assign(bytes + count - eachEnd, eachEnd);
    return;
  }
  tail_.append(bytes, count);
  // Cut back now and then rather than at every read, so that keeping the tail costs no more than
  // reading it.
  if (tail_.size() > 2 * eachEnd)
    tail_.erase(0, tail_.size() - eachEnd);
}

std::string KeptOutput::Text() const {
  if (afterHead_ <= eachEnd)
    return head_ + tail_;
  return head_ + "\n...\n" + tail_.substr(tail_.size() - eachEnd);
}

namespace {
// How long a group's members get to end by themselves before they are killed.
constexpr int graceMilliseconds = 2000;
// The longest pause between two looks at a group whose shell has ended but whose members have
// not: short enough that the wait ends soon after them, long enough to cost nothing.
constexpr int longestCheckInterval = 50;

// The groups of the commands that run now, for the signal and exit handlers: 0 is a free slot, -1
// one taken for a command that is being started.
constexpr int maxGroups = 64;
std::atomic<int> groups[maxGroups];
// How many commands are being started now: their groups are in no slot yet, so the handlers wait
// until they are. The thread that starts one holds the ending signals meanwhile, so that no
// handler waits for the very thread it interrupted.
std::atomic<int> starting{0};
// The first way out of the process: a signal's number, or -1 for exit(). Once it is set no
// command starts, and every later way out waits until the groups have been ended.
std::atomic<int> leaving{0};
std::atomic<bool> groupsEnded{false};
static_assert(std::atomic<int>::is_always_lock_free, "the signal handlers read these");
static_assert(std::atomic<bool>::is_always_lock_free, "the signal handlers read these");

// Every signal whose default action ends the process, filled once before any handler is set.
sigset_t endingSignals;

bool endsTheProcessByDefault(int signal) {
  switch (signal) {
    case SIGKILL:  // cannot be handled
    case SIGSTOP:
    case SIGTSTP:
    case SIGTTIN:
    case SIGTTOU:
    case SIGCHLD:
    case SIGCONT:
    case SIGURG:
    case SIGWINCH:
#ifdef SIGINFO
    case SIGINFO:
#endif
      return false;
    default:
      return true;
  }
}

// A fault of our own (not a signal that someone sent) happens again at the instruction that made
// it once its handler returns.
bool isFault(int signal, const siginfo_t* info) {
  const bool faultSignal =
      signal == SIGSEGV || signal == SIGBUS || signal == SIGFPE || signal == SIGILL;
  return faultSignal && info && info->si_code > 0;
}

// The signals that a desktop application's user sends to ask it to end; the tools get them too,
// as they would in a terminal. Any other signal reaches them as SIGTERM alone: a crash of ours
// must not make every tool dump its core.
bool passedOnAsItIs(int signal) {
  return signal == SIGTERM || signal == SIGHUP || signal == SIGINT;
}

// Only async-signal-safe calls from here to endGroups: they run in the signal handlers.
long long millisecondsNow() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return now.tv_sec * 1000LL + now.tv_nsec / 1000000;
}

void pauseFor(int milliseconds) {
  const timespec pause{0, milliseconds * 1000L * 1000L};
  nanosleep(&pause, nullptr);
}

bool groupGone(int group) {
  return kill(-group, 0) == -1 && errno == ESRCH;
}

// Members of the group that have ended and are our children (the shell, and those we adopted)
// count as present until they are collected.
void collectGroup(int group) {
  while (waitpid(-group, nullptr, WNOHANG) > 0) {
  }
}

// Every running group gets SIGTERM (and the signal itself, when the user sent one that asks);
// what is still there after the grace is killed.
void endGroups(int signal) {
  while (starting.load() > 0)
    pauseFor(1);
  bool any = false;
  for (const auto& slot : groups) {
    const int group = slot.load();
    if (group <= 0)
      continue;
    any = true;
    if (signal != SIGTERM && passedOnAsItIs(signal))
      kill(-group, signal);
    kill(-group, SIGTERM);
    // A stopped member takes its signals only once it goes on.
    kill(-group, SIGCONT);
  }
  const long long giveUp = millisecondsNow() + graceMilliseconds;
  while (any) {
    any = false;
    for (const auto& slot : groups) {
      const int group = slot.load();
      if (group <= 0)
        continue;
      collectGroup(group);
      any = any || !groupGone(group);
    }
    if (any && millisecondsNow() >= giveUp) {
      for (const auto& slot : groups)
        if (const int group = slot.load(); group > 0)
          kill(-group, SIGKILL);
      break;
    }
    if (any)
      pauseFor(10);
  }
  groupsEnded.store(true);
}

// Ends this process by the signal's default action, as if we had never handled it. A fault is
// left to happen again, so that its core shows where it was made.
void endBy(int signal, const siginfo_t* info) {
  struct sigaction standard {};
  standard.sa_handler = SIG_DFL;
  sigemptyset(&standard.sa_mask);
  sigaction(signal, &standard, nullptr);
  if (isFault(signal, info))
    return;
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal);
  pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
  raise(signal);
}

void onEndingSignal(int signal, siginfo_t* info, void* context) {
  const int savedErrno = errno;
  int none = 0;
  if (leaving.compare_exchange_strong(none, signal)) {
    endGroups(signal);
  } else {
    // Another way out is ending the groups: this one must not cut their grace short.
    while (!groupsEnded.load())
      pauseFor(1);
    // The first signal ends the process by itself; exit() would end it with a status instead.
    while (leaving.load() > 0)
      pause();
  }
  endBy(signal, info);
  // Only a fault gets here, to happen again once this returns. Nothing may run in between: a
  // signal that came meanwhile would wait for an end that this fault is about to bring.
  auto& interrupted = static_cast<ucontext_t*>(context)->uc_sigmask;
  for (int other = 1; other < NSIG; ++other)
    if (other != signal && sigismember(&endingSignals, other) == 1)
      sigaddset(&interrupted, other);
  errno = savedErrno;
}

// Holds the ending signals on this thread for its lifetime.
class EndingSignalsHeld {
 public:
  EndingSignalsHeld() { pthread_sigmask(SIG_BLOCK, &endingSignals, &before_); }
  ~EndingSignalsHeld() { pthread_sigmask(SIG_SETMASK, &before_, nullptr); }
  EndingSignalsHeld(const EndingSignalsHeld&) = delete;
  EndingSignalsHeld& operator=(const EndingSignalsHeld&) = delete;

 private:
  sigset_t before_;
};

void endGroupsAtExit() {
  EndingSignalsHeld held;
  int none = 0;
  if (leaving.compare_exchange_strong(none, -1))
    endGroups(SIGTERM);
  else
    while (!groupsEnded.load())
      pauseFor(1);
}

// The handlers may run on a thread whose stack has overflowed: the main thread's gets one of its
// own for them, unless something (a sanitizer) gave it one already.
void giveTheHandlersAStack() {
  alignas(16) static char handlerStack[64 * 1024];
  stack_t current{};
  if (sigaltstack(nullptr, &current) != 0 || !(current.ss_flags & SS_DISABLE))
    return;
  stack_t own{};
  own.ss_sp = handlerStack;
  own.ss_size = sizeof handlerStack;
  sigaltstack(&own, nullptr);
}

int takeSlot() {
  for (int i = 0; i < maxGroups; ++i) {
    int free = 0;
    if (groups[i].compare_exchange_strong(free, -1))
      return i;
  }
  return -1;
}

bool inATable(int group) {
  return std::any_of(std::begin(groups), std::end(groups),
                     [group](const auto& slot) { return slot.load() == group; });
}

// Starting a command and taking children in as fosters must not interleave: a shell that has
// just been started is in no group slot yet and would look like a foster.
std::mutex childrenLock;

// While a group runs, this process is a subreaper: a member whose parent ends becomes our child
// rather than init's, so that it is collected when it ends, even where init collects nobody, and
// the group's end is known. Off again when no group runs, so that no unrelated orphan (a browser
// opened for a link) is left to us.
bool subreaperBefore = false;
std::mutex subreaperLock;
int subreaperUsers = 0;

void holdSubreaper() {
#ifdef PR_SET_CHILD_SUBREAPER
  std::lock_guard<std::mutex> lock(subreaperLock);
  if (subreaperUsers++ == 0 && !subreaperBefore)
    prctl(PR_SET_CHILD_SUBREAPER, 1);
#endif
}

void releaseSubreaper() {
#ifdef PR_SET_CHILD_SUBREAPER
  std::lock_guard<std::mutex> lock(subreaperLock);
  if (--subreaperUsers == 0 && !subreaperBefore)
    prctl(PR_SET_CHILD_SUBREAPER, 0);
#endif
}

// A process that we adopted from a group and that then left it (a daemon) is not waited for, but
// it is our child: when it ends, it is collected by a thread of its own that waits for it alone.
std::mutex fosterLock;
std::set<pid_t> fostered;

void foster(pid_t child) {
  if (waitpid(child, nullptr, WNOHANG) == child)
    return;
  {
    std::lock_guard<std::mutex> lock(fosterLock);
    if (!fostered.insert(child).second)
      return;
  }
  try {
    std::thread([child] {
      while (waitpid(child, nullptr, 0) == -1 && errno == EINTR) {
      }
      std::lock_guard<std::mutex> lock(fosterLock);
      fostered.erase(child);
    }).detach();
  } catch (const std::system_error&) {
    // No thread to spare: it stays a zombie until we end, as it would have under an init that
    // collects nobody.
    std::lock_guard<std::mutex> lock(fosterLock);
    fostered.erase(child);
  }
}

// Our children that came from a command's group and left it: those in no running group, and not
// in ours either (a program that Qt starts stays in it).
void fosterLeavers() {
#ifdef __linux__
  siginfo_t any{};
  if (waitid(P_ALL, 0, &any, WEXITED | WNOHANG | WNOWAIT) == -1)
    return;  // no child at all, the usual case
  std::lock_guard<std::mutex> lock(childrenLock);
  DIR* threads = opendir("/proc/self/task");
  if (!threads)
    return;
  const pid_t ourGroup = getpgrp();
  while (const dirent* thread = readdir(threads)) {
    if (thread->d_name[0] == '.')
      continue;
    std::ifstream children(std::string("/proc/self/task/") + thread->d_name + "/children");
    pid_t child = 0;
    while (children >> child) {
      const pid_t group = getpgid(child);
      if (group > 0 && group != ourGroup && !inATable(group))
        foster(child);
    }
  }
  closedir(threads);
#endif
}

// The pipe's end moved above standard input, output and error if it sits among them: the
// command's own would be put over it.
int aboveStandardStreams(int descriptor) {
  if (descriptor > 2)
    return descriptor;
  const int moved = fcntl(descriptor, F_DUPFD_CLOEXEC, 3);
  close(descriptor);
  return moved;
}

// A pipe closed in every program we start; only the command's dup2 of the writing end survives.
struct Pipe {
  int readEnd = -1, writeEnd = -1;
  int error = 0;

  Pipe() {
    int ends[2];
#ifdef __linux__
    const int made = pipe2(ends, O_CLOEXEC);
#else
    const int made = pipe(ends);
    if (made == 0)
      for (int end : ends)
        fcntl(end, F_SETFD, FD_CLOEXEC);
#endif
    if (made != 0) {
      error = errno;
      return;
    }
    readEnd = aboveStandardStreams(ends[0]);
    writeEnd = aboveStandardStreams(ends[1]);
    if (readEnd < 0 || writeEnd < 0)
      error = errno;
  }
  ~Pipe() {
    closeWriteEnd();
    if (readEnd >= 0)
      close(readEnd);
  }
  Pipe(const Pipe&) = delete;
  Pipe& operator=(const Pipe&) = delete;

  bool open() const {
    return readEnd >= 0 && writeEnd >= 0;
  }
  void closeWriteEnd() {
    if (writeEnd >= 0)
      close(writeEnd);
    writeEnd = -1;
  }
  // The reading end, which never blocks, for the caller to keep.
  int takeReadEnd() {
    fcntl(readEnd, F_SETFL, O_NONBLOCK);
    return std::exchange(readEnd, -1);
  }
};

std::string cannotStart(int error) {
  return "The command could not be started: " + std::generic_category().message(error) + ".";
}

// A descriptor that becomes readable when the process ends; -1 where the system has none.
int endedDescriptor(pid_t pid) {
#ifdef SYS_pidfd_open
  return static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
#else
  (void)pid;
  return -1;
#endif
}
}  // namespace

void PrepareForCommands() {
  static std::once_flag once;
  std::call_once(once, [] {
    struct sigaction child {};
    sigaction(SIGCHLD, nullptr, &child);
    const bool childrenCollectThemselves =
        child.sa_handler == SIG_IGN ||
        (child.sa_handler == SIG_DFL && (child.sa_flags & SA_NOCLDWAIT));
    if (!(child.sa_flags & SA_SIGINFO) && childrenCollectThemselves) {
      struct sigaction standard {};
      standard.sa_handler = SIG_DFL;
      sigemptyset(&standard.sa_mask);
      sigaction(SIGCHLD, &standard, nullptr);
    }

    sigemptyset(&endingSignals);
    for (int signal = 1; signal < NSIG; ++signal)
      if (endsTheProcessByDefault(signal))
        sigaddset(&endingSignals, signal);
    giveTheHandlersAStack();
    // A signal that was ignored when we started stays ignored; one that someone else handles (a
    // sanitizer, a debugger's helper) is left to them.
    struct sigaction ending {};
    ending.sa_sigaction = onEndingSignal;
    ending.sa_mask = endingSignals;
    ending.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESTART;
    for (int signal = 1; signal < NSIG; ++signal) {
      struct sigaction before {};
      // The C library keeps a few real-time signals for itself and refuses them here.
      if (!endsTheProcessByDefault(signal) || sigaction(signal, nullptr, &before) != 0)
        continue;
      if (!(before.sa_flags & SA_SIGINFO) && before.sa_handler == SIG_DFL)
        sigaction(signal, &ending, nullptr);
    }

#ifdef PR_GET_CHILD_SUBREAPER
    int subreaper = 0;
    prctl(PR_GET_CHILD_SUBREAPER, &subreaper);
    subreaperBefore = subreaper != 0;
#endif
  });
}

CommandProcess::CommandProcess(const std::string& command, bool errorsApart) {
  PrepareForCommands();
  // Registered with the first command rather than at start-up, so that it runs before the
  // destructors of what was made before it: one of those could end the process first.
  static std::once_flag exitHandled;
  std::call_once(exitHandled, [] { std::atexit(endGroupsAtExit); });

  Pipe output;
  std::optional<Pipe> errors;
  if (errorsApart)
    errors.emplace();
  if (!output.open() || (errors && !errors->open())) {
    startFailure_ = cannotStart(output.error ? output.error : errors->error);
    return;
  }

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, output.writeEnd, 1);
  posix_spawn_file_actions_adddup2(&actions, errors ? errors->writeEnd : output.writeEnd, 2);

  // Nothing blocked, and the signals that decide how the tools run and end at their defaults,
  // whatever we or our launcher changed: a pipeline's writer ends quietly when its reader has
  // gone, and a signal sent to the group reaches every member. The others stay as the user set
  // them, as the resource limits do.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes,
                           POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  posix_spawnattr_setpgroup(&attributes, 0);
  sigset_t none, standard;
  sigemptyset(&none);
  sigemptyset(&standard);
  for (int signal : {SIGCHLD, SIGPIPE, SIGINT, SIGQUIT, SIGTERM, SIGHUP})
    sigaddset(&standard, signal);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setsigdefault(&attributes, &standard);

  std::string shell = "/bin/sh", option = "-c", line = command;
  char* arguments[] = {shell.data(), option.data(), line.data(), nullptr};
  {
    EndingSignalsHeld held;
    std::lock_guard<std::mutex> lock(childrenLock);
    starting.fetch_add(1);
    if (leaving.load() != 0) {
      startFailure_ = "The command was not started: the program is ending.";
    } else if ((slot_ = takeSlot()) < 0) {
      startFailure_ = cannotStart(EAGAIN);
    } else {
      holdSubreaper();
      pid_t pid = -1;
      const int error = posix_spawn(&pid, shell.c_str(), &actions, &attributes, arguments, environ);
      if (error == 0) {
        pid_ = pid;
        groups[slot_].store(pid_);
      } else {
        startFailure_ = cannotStart(error);
        groups[slot_].store(0);
        releaseSubreaper();
      }
    }
    starting.fetch_sub(1);
  }
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  if (!Started())
    return;

  // Only the command may hold the writing ends, so that the pipes end when it does.
  output.closeWriteEnd();
  outputPipe_ = output.takeReadEnd();
  if (errors) {
    errors->closeWriteEnd();
    errorPipe_ = errors->takeReadEnd();
  }
  shellHandle_ = endedDescriptor(pid_);
}

bool CommandProcess::Ended() {
  if (ended_ || !Started())
    return true;
  if (!shellCollected_) {
    int status = 0;
    pid_t done;
    do
      done = waitpid(pid_, &status, WNOHANG);
    while (done == -1 && errno == EINTR);
    if (done == 0)
      return false;
    // -1: someone else collected it, and its status is lost.
    if (done == pid_ && WIFEXITED(status))
      errorCode_ = WEXITSTATUS(status);
    else if (done == pid_ && WIFSIGNALED(status))
      errorCode_ = 128 + WTERMSIG(status);
    shellCollected_ = true;
  }
  collectGroup(pid_);
  if (!groupGone(pid_))
    return false;
  finish();
  return true;
}

int CommandProcess::CheckAgainIn() {
  if (!shellCollected_ && shellHandle_ >= 0)
    return -1;
  const int wait = nextCheck_;
  nextCheck_ = std::min(nextCheck_ * 2, longestCheckInterval);
  return wait;
}

void CommandProcess::finish() {
  groups[slot_].store(0);
  releaseSubreaper();
  fosterLeavers();
  ended_ = true;
}

CommandProcess::~CommandProcess() {
  if (Started() && !Ended()) {
    // Only a wait left by an exception gets here with the group still running.
    const auto endsWithin = [this](int milliseconds) {
      const long long giveUp = millisecondsNow() + milliseconds;
      while (!Ended() && millisecondsNow() < giveUp)
        pauseFor(5);
      return ended_;
    };
    kill(-pid_, SIGTERM);
    kill(-pid_, SIGCONT);
    if (!endsWithin(graceMilliseconds)) {
      kill(-pid_, SIGKILL);
      // A member stuck in the kernel may outlast even that; it is collected as a foster.
      if (!endsWithin(graceMilliseconds))
        finish();
    }
  }
  for (int descriptor : {outputPipe_, errorPipe_, shellHandle_})
    if (descriptor >= 0)
      close(descriptor);
}

CommandProcess::Reading CommandProcess::readFrom(int descriptor, KeptOutput& into) {
  if (descriptor < 0)
    return Reading::end;
  // A pipe holds 64 KiB unless widened: a read never gives more. Left unfilled until read into,
  // so that a command that prints a line costs no more than the line.
  constexpr size_t bufferSize = 64 * 1024;
  if (!buffer_)
    buffer_ = std::make_unique_for_overwrite<char[]>(bufferSize);
  // A bounded amount at a time, so that a chatty command cannot keep the windows from painting.
  for (size_t taken = 0; taken < 16 * bufferSize;) {
    const ssize_t got = read(descriptor, buffer_.get(), bufferSize);
    if (got > 0) {
      into.Add(buffer_.get(), static_cast<size_t>(got));
      taken += static_cast<size_t>(got);
    } else if (got == -1 && errno == EINTR) {
      continue;
    } else if (got == -1 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      return Reading::dry;
    } else {
      return Reading::end;
    }
  }
  return Reading::more;
}

// Every writer in the group has gone by now; one that left the group (a daemon) may still hold a
// pipe, and is not waited for.
void CommandProcess::ReadToEnd() {
  while (readFrom(outputPipe_, output_) == Reading::more) {
  }
  while (readFrom(errorPipe_, errors_) == Reading::more) {
  }
}
