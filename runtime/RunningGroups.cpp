#include "runtime/RunningGroups.h"

#include <pthread.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <mutex>

namespace {
constexpr int userEndingSignals[] = {SIGTERM, SIGINT, SIGHUP, SIGQUIT};
// The listed groups, for the handlers: a group's id, or one of the marks below.
constexpr int maxGroups = 64;
constexpr int freeSlot = 0, beingStarted = -1, takenOn = -2;
std::atomic<int> groups[maxGroups];
// Groups that are being started are in no slot yet: the handlers wait until they are.
std::atomic<int> startsUnderWay{0};
// The first way out of the process: a signal's number, or -1 for exit(). Once it is set no
// command starts, and every later way out waits until the groups have been ended.
std::atomic<int> leaving{0};
std::atomic<bool> groupsEnded{false};
static_assert(std::atomic<int>::is_always_lock_free, "the signal handlers use these");
static_assert(std::atomic<bool>::is_always_lock_free, "the signal handlers use these");

// The four signals above, filled once before any handler is set.
sigset_t endingSignals;

// Only async-signal-safe calls from here to endBy: they run in the handlers.
long long millisecondsNow() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return now.tv_sec * 1000LL + now.tv_nsec / 1000000;
}

void pauseFor(int milliseconds) {
  const timespec pause{0, milliseconds * 1000L * 1000L};
  nanosleep(&pause, nullptr);
}

// Every listed group gets SIGTERM, and the signal itself where the user sent one that a tool in a
// terminal would get too; SIGQUIT reaches them as SIGTERM alone, so that no tool dumps its core.
// Once every shell has ended, or the grace has passed, what is left is killed.
void endGroups(int signal) {
  while (startsUnderWay.load() > 0)
    pauseFor(1);
  int taken[maxGroups];
  int count = 0;
  for (auto& slot : groups) {
    int group = slot.load();
    if (group > 0 && slot.compare_exchange_strong(group, takenOn))
      taken[count++] = group;
  }
  for (int i = 0; i < count; ++i) {
    if (signal == SIGINT || signal == SIGHUP)
      kill(-taken[i], signal);
    kill(-taken[i], SIGTERM);
    // A stopped member takes its signals only once it goes on.
    kill(-taken[i], SIGCONT);
  }
  const long long giveUp = millisecondsNow() + groupGraceMilliseconds;
  for (int waiting = 0; waiting < count && millisecondsNow() < giveUp;) {
    if (LookAtShell(taken[waiting]) != ShellState::running)
      ++waiting;
    else
      pauseFor(10);
  }
  for (int i = 0; i < count; ++i)
    kill(-taken[i], SIGKILL);
  groupsEnded.store(true);
}

// Ends this process by the signal's default action, as if it had never been handled.
[[noreturn]] void endBy(int signal) {
  struct sigaction standard {};
  standard.sa_handler = SIG_DFL;
  sigemptyset(&standard.sa_mask);
  sigaction(signal, &standard, nullptr);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal);
  pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
  raise(signal);
  // Each of the four ends the process by default; this only satisfies the compiler.
  _exit(128 + signal);
}

// Waits while another way out ends the groups: a second signal must not cut their grace short,
// nor end the process before they have been ended. A signal that came first ends the process
// by itself, where exit() would end it with a status.
void waitForTheFirstWayOut() {
  while (!groupsEnded.load())
    pauseFor(1);
  while (leaving.load() > 0)
    pause();
}

void onEndingSignal(int signal) {
  int none = 0;
  if (leaving.compare_exchange_strong(none, signal))
    endGroups(signal);
  else
    waitForTheFirstWayOut();
  endBy(signal);
}

void endGroupsAtExit() {
  // A handler on this thread would wait for this very call.
  sigset_t before;
  pthread_sigmask(SIG_BLOCK, &endingSignals, &before);
  int none = 0;
  if (leaving.compare_exchange_strong(none, -1))
    endGroups(SIGTERM);
  else
    waitForTheFirstWayOut();
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

int takeSlot() {
  for (int i = 0; i < maxGroups; ++i) {
    int free = freeSlot;
    if (groups[i].compare_exchange_strong(free, beingStarted))
      return i;
  }
  return -1;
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
    for (int signal : userEndingSignals)
      sigaddset(&endingSignals, signal);
    // A signal that was ignored when we started stays ignored (nohup), and one that someone else
    // handles is left to them. A launcher that blocked ours would have them wait for ever.
    struct sigaction ending {};
    ending.sa_handler = onEndingSignal;
    ending.sa_mask = endingSignals;
    ending.sa_flags = SA_RESTART;
    sigset_t handled;
    sigemptyset(&handled);
    for (int signal : userEndingSignals) {
      struct sigaction before {};
      if (sigaction(signal, nullptr, &before) == 0 && !(before.sa_flags & SA_SIGINFO) &&
          before.sa_handler == SIG_DFL) {
        sigaction(signal, &ending, nullptr);
        sigaddset(&handled, signal);
      }
    }
    pthread_sigmask(SIG_UNBLOCK, &handled, nullptr);
  });
}

int StartListedGroup(const std::function<int()>& start) {
  PrepareForCommands();
  // Hooked with the first command rather than at start-up, so that it runs before the
  // destructors of what was made before it: one of those could end the process first.
  static std::once_flag exitHooked;
  std::call_once(exitHooked, [] { std::atexit(endGroupsAtExit); });

  sigset_t before;
  pthread_sigmask(SIG_BLOCK, &endingSignals, &before);
  startsUnderWay.fetch_add(1);
  int started = -ECANCELED;
  if (leaving.load() == 0) {
    const int slot = takeSlot();
    if (slot < 0) {
      started = -EAGAIN;
    } else {
      started = start();
      groups[slot].store(started > 0 ? started : freeSlot);
    }
  }
  startsUnderWay.fetch_sub(1);
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
  return started;
}

ShellState LookAtShell(int shell) {
  siginfo_t info{};
  int looked;
  do
    looked = waitid(P_PID, static_cast<id_t>(shell), &info, WEXITED | WNOHANG | WNOWAIT);
  while (looked == -1 && errno == EINTR);
  if (looked == -1)
    return ShellState::collectedElsewhere;
  return info.si_pid == shell ? ShellState::ended : ShellState::running;
}

void UnlistGroup(int group) {
  for (auto& slot : groups) {
    int listed = group;
    if (slot.compare_exchange_strong(listed, freeSlot))
      return;
  }
  for (;;)
    pause();
}
