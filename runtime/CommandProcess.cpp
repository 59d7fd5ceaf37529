#include "runtime/CommandProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#ifdef __linux__
#include <sys/prctl.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <optional>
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
// The signals that end a desktop application from outside: kill's default, a closed terminal,
// and Control-C.
constexpr int passedOn[] = {SIGTERM, SIGHUP, SIGINT};
// How long a group's members get to end by themselves before they are killed.
constexpr int graceMilliseconds = 2000;

// The groups of the commands that run now, for the signal and exit handlers: 0 is a free slot, -1
// one taken for a command that is being started.
constexpr int maxGroups = 64;
std::atomic<int> groups[maxGroups];
// How many commands are being started now, and the first way out that came meanwhile: a signal's
// number, or -1 for exit(). A group that is being started is in no slot yet, so the thread that
// starts it ends the groups itself once its own is in the table.
std::atomic<int> starting{0};
std::atomic<int> leaving{0};
static_assert(std::atomic<int>::is_always_lock_free, "the signal handler reads these");

// Whether this process was a subreaper before we made it one, and how many groups need it now.
bool subreaperBefore = false;
std::mutex subreaperLock;
int subreaperUsers = 0;

sigset_t passedOnSet() {
  sigset_t set;
  sigemptyset(&set);
  for (int signal : passedOn)
    sigaddset(&set, signal);
  return set;
}

bool gone(int group) {
  return kill(-group, 0) == -1 && errno == ESRCH;
}

long long millisecondsNow() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return now.tv_sec * 1000LL + now.tv_nsec / 1000000;
}

// Every running group gets the signal, and SIGTERM with it: a non-interactive shell starts its
// background jobs ignoring SIGINT, and a job may ignore SIGHUP. What is still there after the
// grace is killed. Only async-signal-safe calls: this runs in the signal handler.
void endGroups(int signal) {
  bool any = false;
  for (const auto& slot : groups) {
    const int group = slot.load();
    if (group <= 0)
      continue;
    any = true;
    kill(-group, signal);
    if (signal != SIGTERM)
      kill(-group, SIGTERM);
    // A stopped member takes its signals only once it goes on.
    kill(-group, SIGCONT);
  }
  if (!any)
    return;
  // The waiters take a group out of the table once they have collected all of it.
  const long long giveUp = millisecondsNow() + graceMilliseconds;
  for (;;) {
    bool running = false;
    for (const auto& slot : groups) {
      const int group = slot.load();
      running = running || (group > 0 && !gone(group));
    }
    if (!running)
      return;
    if (millisecondsNow() >= giveUp)
      break;
    const timespec pause{0, 10 * 1000 * 1000};
    nanosleep(&pause, nullptr);
  }
  for (const auto& slot : groups) {
    const int group = slot.load();
    if (group > 0)
      kill(-group, SIGKILL);
  }
}

// Ends this process by the signal's default action, as if we had never handled it.
void endBy(int signal) {
  struct sigaction standard {};
  standard.sa_handler = SIG_DFL;
  sigemptyset(&standard.sa_mask);
  sigaction(signal, &standard, nullptr);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal);
  pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
  raise(signal);
}

// Installed for the life of the process, so that no thread, Qt's included, takes a signal's
// default action while a group runs or is being started.
void onEndingSignal(int signal) {
  const int savedErrno = errno;
  int none = 0;
  leaving.compare_exchange_strong(none, signal);
  if (starting.load() == 0) {
    endGroups(signal);
    endBy(signal);
  }
  errno = savedErrno;
}

void endGroupsAtExit() {
  int none = 0;
  leaving.compare_exchange_strong(none, -1);
  endGroups(SIGTERM);
}

// What a thread that has started a group does about a way out that came meanwhile.
void leaveIfAsked() {
  const int way = leaving.load();
  if (way == 0)
    return;
  endGroups(way > 0 ? way : SIGTERM);
  if (way > 0)
    endBy(way);
}

int takeSlot() {
  for (int i = 0; i < maxGroups; ++i) {
    int free = 0;
    if (groups[i].compare_exchange_strong(free, -1))
      return i;
  }
  return -1;
}

// While a group runs, this process is a subreaper: a member whose parent ends becomes our child
// rather than init's, so the waiter can collect it and tell the group's end exactly. Off again
// when no group runs, so that no unrelated orphan (a browser opened for a link) is left to us.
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

// Out of the way of standard input, output and error, and closed in every program we start.
int movedAbove2(int descriptor) {
  const int moved = fcntl(descriptor, F_DUPFD_CLOEXEC, 3);
  close(descriptor);
  return moved;
}

// A pipe whose ends sit above standard input, output and error, closed in every program we start.
struct Pipe {
  int readEnd = -1, writeEnd = -1;

  Pipe() {
    int ends[2];
    if (pipe(ends) != 0)
      return;
    readEnd = movedAbove2(ends[0]);
    writeEnd = movedAbove2(ends[1]);
  }
  ~Pipe() {
    closeWriteEnd();
    if (readEnd >= 0)
      close(readEnd);
  }
  Pipe(const Pipe&) = delete;
  Pipe& operator=(const Pipe&) = delete;

  bool open() const { return readEnd >= 0 && writeEnd >= 0; }
  void closeWriteEnd() {
    if (writeEnd >= 0)
      close(writeEnd);
    writeEnd = -1;
  }
  // The reading end, which never blocks, for the caller to keep.
  int takeReadEnd() {
    fcntl(readEnd, F_SETFL, fcntl(readEnd, F_GETFL) | O_NONBLOCK);
    return std::exchange(readEnd, -1);
  }
  // A larger pipe takes a flood in fewer reads; the default size does too, only slower.
  void widen() {
#ifdef F_SETPIPE_SZ
    fcntl(readEnd, F_SETPIPE_SZ, 1 << 20);
#endif
  }
};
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

    // A signal that was ignored when we started stays ignored; one that someone else handles is
    // left to them.
    struct sigaction ending {};
    ending.sa_handler = onEndingSignal;
    ending.sa_mask = passedOnSet();
    ending.sa_flags = SA_RESTART;
    for (int signal : passedOn) {
      struct sigaction before {};
      sigaction(signal, nullptr, &before);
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

  slot_ = takeSlot();
  Pipe output, ended;
  std::optional<Pipe> errors;
  if (errorsApart)
    errors.emplace();
  if (slot_ >= 0 && output.open() && ended.open() && (!errors || errors->open())) {
    output.widen();
    if (errors)
      errors->widen();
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
    posix_spawnattr_setflags(
        &attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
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
    holdSubreaper();
    starting.fetch_add(1);
    pid_t pid = -1;
    if (leaving.load() == 0 &&
        posix_spawn(&pid, shell.c_str(), &actions, &attributes, arguments, environ) == 0) {
      pid_ = pid;
      groups[slot_].store(pid_);
    }
    starting.fetch_sub(1);
    if (!Started())
      releaseSubreaper();
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
  }
  if (!Started() && slot_ >= 0)
    groups[slot_].store(0);
  leaveIfAsked();
  // Only the command may hold the writing ends, so that the pipes end when it does.
  output.closeWriteEnd();
  if (errors)
    errors->closeWriteEnd();
  if (!Started())
    return;
  outputPipe_ = output.takeReadEnd();
  if (errors)
    errorPipe_ = errors->takeReadEnd();
  endedRead_ = ended.takeReadEnd();
  endedWrite_ = std::exchange(ended.writeEnd, -1);

  // The waiter takes none of the signals above: their handler may wait a while, and the waiter
  // must meanwhile collect what ends.
  const sigset_t held = passedOnSet();
  sigset_t before;
  pthread_sigmask(SIG_BLOCK, &held, &before);
  try {
    waiter_ = std::thread([this] { waitForTheGroup(); });
  } catch (...) {
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    kill(-pid_, SIGKILL);
    givenUp_ = true;
    waitForTheGroup();
    close(outputPipe_);
    if (errorPipe_ >= 0)
      close(errorPipe_);
    close(endedRead_);
    throw;
  }
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

// As a subreaper, this process is the parent of every member that is left, so the group has
// ended exactly when waitpid finds none of it to collect. Without one (not on Linux), or for a
// member that is the child of a process outside the group, kill() is asked at growing intervals.
void CommandProcess::waitForTheGroup() {
  for (;;) {
    int status = 0;
    const pid_t done = waitpid(-pid_, &status, 0);
    if (done == -1 && errno == EINTR)
      continue;
    if (done == -1)
      break;
    if (done == pid_ && WIFEXITED(status))
      errorCode_ = WEXITSTATUS(status);
    else if (done == pid_ && WIFSIGNALED(status))
      errorCode_ = 128 + WTERMSIG(status);
  }
  int interval = 1;
  while (!givenUp_ && !gone(pid_)) {
    const timespec pause{0, interval * 1000L * 1000L};
    nanosleep(&pause, nullptr);
    interval = std::min(interval * 2, 100);
  }
  groups[slot_].store(0);
  releaseSubreaper();
  ended_ = true;
  close(endedWrite_);
}

bool CommandProcess::waitUntilEnded(int milliseconds) const {
  const long long giveUp = millisecondsNow() + milliseconds;
  for (;;) {
    pollfd endedReadable{endedRead_, POLLIN, 0};
    const long long left = std::max(0LL, giveUp - millisecondsNow());
    const int ready = poll(&endedReadable, 1, static_cast<int>(left));
    if (ready == 1 || ended_)
      return true;
    if (left == 0 || (ready == -1 && errno != EINTR))
      return ended_;
  }
}

CommandProcess::~CommandProcess() {
  if (Started()) {
    // Only a wait left by an exception gets here with the group still running.
    if (!ended_) {
      kill(-pid_, SIGTERM);
      kill(-pid_, SIGCONT);
      if (!waitUntilEnded(graceMilliseconds)) {
        kill(-pid_, SIGKILL);
        givenUp_ = true;
      }
    }
    waiter_.join();
  }
  for (int descriptor : {outputPipe_, errorPipe_, endedRead_})
    if (descriptor >= 0)
      close(descriptor);
}

CommandProcess::Reading CommandProcess::readFrom(int descriptor, KeptOutput& into) {
  if (descriptor < 0)
    return Reading::end;
  if (buffer_.empty())
    buffer_.resize(1 << 20);
  // A bounded amount at a time, so that a chatty command cannot keep the windows from painting.
  for (size_t taken = 0; taken < 16 * buffer_.size();) {
    const ssize_t got = read(descriptor, buffer_.data(), buffer_.size());
    if (got > 0) {
      into.Add(buffer_.data(), static_cast<size_t>(got));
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
