#include "runtime/CommandProcess.h"

#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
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
constexpr int passedOnCount = sizeof passedOn / sizeof passedOn[0];

// The groups of the commands that run now, innermost last; read by the signal handler.
constexpr int maxGroups = 16;
std::atomic<int> groups[maxGroups];
std::atomic<int> groupCount{0};
static_assert(std::atomic<int>::is_always_lock_free, "the signal handler reads these");

struct sigaction previous[passedOnCount];
bool handled[passedOnCount];

void passOnAndEnd(int signal) {
  const int count = std::min(groupCount.load(), maxGroups);
  for (int i = 0; i < count; ++i) {
    const int group = groups[i].load();
    if (group <= 0)
      continue;
    kill(-group, signal);
    // A non-interactive shell starts its background jobs ignoring SIGINT, and a job may ignore
    // SIGHUP; neither may outlive us.
    if (signal != SIGTERM)
      kill(-group, SIGTERM);
  }
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  sigaction(signal, &fallback, nullptr);
  raise(signal);  // delivered, with the default action, once the handler returns
}

sigset_t passedOnSet() {
  sigset_t set;
  sigemptyset(&set);
  for (int signal : passedOn)
    sigaddset(&set, signal);
  return set;
}

// A signal that was ignored when we started stays ignored, for us and for the command; one that
// someone else handles is left to them.
void installHandlers() {
  struct sigaction forward {};
  forward.sa_handler = passOnAndEnd;
  forward.sa_mask = passedOnSet();
  forward.sa_flags = SA_RESTART;
  for (int i = 0; i < passedOnCount; ++i) {
    sigaction(passedOn[i], nullptr, &previous[i]);
    handled[i] = !(previous[i].sa_flags & SA_SIGINFO) && previous[i].sa_handler == SIG_DFL;
    if (handled[i])
      sigaction(passedOn[i], &forward, nullptr);
  }
}

void restoreHandlers() {
  for (int i = 0; i < passedOnCount; ++i)
    if (handled[i])
      sigaction(passedOn[i], &previous[i], nullptr);
}

// Both run with the signals blocked, so that the handler never sees half a change.
void addGroup(int group) {
  const int count = groupCount.load();
  if (count == 0)
    installHandlers();
  if (count < maxGroups)
    groups[count].store(group);
  groupCount.store(count + 1);
}

void removeGroup() {
  const int count = groupCount.load() - 1;
  if (count < maxGroups)
    groups[count].store(0);
  groupCount.store(count);
  if (count == 0)
    restoreHandlers();
}

class SignalsHeld {
 public:
  SignalsHeld() {
    const sigset_t set = passedOnSet();
    pthread_sigmask(SIG_BLOCK, &set, &before_);
  }
  ~SignalsHeld() { pthread_sigmask(SIG_SETMASK, &before_, nullptr); }
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;
  const sigset_t& before() const { return before_; }

 private:
  sigset_t before_;
};

// Out of the way of standard input, output and error, and closed in every program we start.
int movedAbove2(int descriptor) {
  const int moved = fcntl(descriptor, F_DUPFD_CLOEXEC, 3);
  close(descriptor);
  return moved;
}

#ifdef __linux__
// kill() also finds members that have ended and wait to be collected by their parent; when that
// is an init that collects late, only /proc tells them apart.
bool hasRunningMember(int group) {
  DIR* processes = opendir("/proc");
  if (!processes)
    return true;
  bool running = false;
  while (const dirent* entry = readdir(processes)) {
    if (entry->d_name[0] < '1' || entry->d_name[0] > '9')
      continue;
    const std::string path = std::string("/proc/") + entry->d_name + "/stat";
    const int descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
      continue;
    char text[512];
    const ssize_t got = read(descriptor, text, sizeof text - 1);
    close(descriptor);
    if (got <= 0)
      continue;
    text[got] = '\0';
    // "pid (name) state ppid pgrp ...", where the name may hold blanks and parentheses.
    const char* afterName = std::strrchr(text, ')');
    char state = 0;
    int parent = 0, processGroup = 0;
    if (afterName && std::sscanf(afterName + 1, " %c %d %d", &state, &parent, &processGroup) == 3 &&
        processGroup == group && state != 'Z' && state != 'X') {
      running = true;
      break;
    }
  }
  closedir(processes);
  return running;
}
#endif

bool groupRuns(int group) {
  if (kill(-group, 0) == -1 && errno == ESRCH)
    return false;
#ifdef __linux__
  return hasRunningMember(group);
#else
  return true;
#endif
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

CommandProcess::CommandProcess(const std::string& command, std::function<void()> shellEnded,
                               bool errorsApart) {
  Pipe output;
  std::optional<Pipe> errors;
  if (errorsApart)
    errors.emplace();
  if (output.open() && (!errors || errors->open())) {
    output.widen();
    if (errors)
      errors->widen();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, output.writeEnd, 1);
    posix_spawn_file_actions_adddup2(&actions, errors ? errors->writeEnd : output.writeEnd, 2);

    SignalsHeld held;
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(
        &attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawnattr_setsigmask(&attributes, &held.before());
    // A pipeline's writer ends quietly when its reader has gone, whatever we ignore.
    sigset_t pipeDefault;
    sigemptyset(&pipeDefault);
    sigaddset(&pipeDefault, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes, &pipeDefault);

    std::string shell = "/bin/sh", option = "-c", line = command;
    char* arguments[] = {shell.data(), option.data(), line.data(), nullptr};
    pid_t pid = -1;
    if (posix_spawn(&pid, shell.c_str(), &actions, &attributes, arguments, environ) == 0) {
      pid_ = pid;
      addGroup(pid_);
    }
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
  }
  // Only the command may hold the writing ends, so that the pipes end when it does.
  output.closeWriteEnd();
  if (errors)
    errors->closeWriteEnd();
  if (!Started())
    return;
  outputPipe_ = output.takeReadEnd();
  if (errors)
    errorPipe_ = errors->takeReadEnd();
  // POSIX gives no descriptor for a child's end; a thread that waits for it tells the moment.
  auto wait = [this, shellEnded = std::move(shellEnded)] {
    int status = 0;
    pid_t done;
    do
      done = waitpid(pid_, &status, 0);
    while (done == -1 && errno == EINTR);
    if (done == pid_ && WIFEXITED(status))
      errorCode_ = WEXITSTATUS(status);
    else if (done == pid_ && WIFSIGNALED(status))
      errorCode_ = 128 + WTERMSIG(status);
    reaped_ = true;
    shellEnded();
  };
  try {
    waiter_ = std::thread(std::move(wait));
  } catch (...) {
    kill(-pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    SignalsHeld held;
    removeGroup();
    close(outputPipe_);
    if (errorPipe_ >= 0)
      close(errorPipe_);
    throw;
  }
}

CommandProcess::~CommandProcess() {
  if (Started()) {
    // Only a wait left by an exception gets here with the shell still running.
    if (!reaped_)
      kill(-pid_, SIGKILL);
    waiter_.join();
    SignalsHeld held;
    removeGroup();
  }
  if (outputPipe_ >= 0)
    close(outputPipe_);
  if (errorPipe_ >= 0)
    close(errorPipe_);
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

bool CommandProcess::Ended() const {
  return !Started() || (reaped_ && !groupRuns(pid_));
}
