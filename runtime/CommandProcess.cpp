#include "runtime/CommandProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>
#ifdef __linux__
#include <sys/syscall.h>
#endif

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <optional>
#include <system_error>
#include <utility>

#include "runtime/RunningGroups.h"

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

CommandProcess::CommandProcess(const std::string& command, bool errorsApart) {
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
  const int started = StartListedGroup([&] {
    pid_t pid = -1;
    const int error = posix_spawn(&pid, shell.c_str(), &actions, &attributes, arguments, environ);
    return error == 0 ? pid : -error;
  });
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  if (started == -ECANCELED) {
    startFailure_ = "The command was not started: the program is ending.";
    return;
  }
  if (started < 0) {
    startFailure_ = cannotStart(-started);
    return;
  }
  pid_ = started;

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
  const ShellState shell = LookAtShell(pid_);
  if (shell == ShellState::running)
    return false;
  // A shell collected elsewhere has lost its status, and its id may be another process's by now.
  finish(shell == ShellState::collectedElsewhere);
  return true;
}

void CommandProcess::finish(bool shellCollectedElsewhere) {
  // The tools have ended, and what they printed is in the pipes; a writer that is still there is
  // a stray that is about to go, or a process that left the group, and is not waited for.
  takeWhatThePipeHolds(outputPipe_, output_);
  takeWhatThePipeHolds(errorPipe_, errors_);
  UnlistGroup(pid_);
  if (!shellCollectedElsewhere) {
    kill(-pid_, SIGKILL);
    int status = 0;
    pid_t collected;
    do
      collected = waitpid(pid_, &status, 0);
    while (collected == -1 && errno == EINTR);
    if (collected == pid_ && WIFEXITED(status))
      errorCode_ = WEXITSTATUS(status);
    else if (collected == pid_ && WIFSIGNALED(status))
      errorCode_ = 128 + WTERMSIG(status);
  }
  ended_ = true;
}

bool CommandProcess::EndsWithin(int milliseconds) {
  // Without a descriptor for the shell's end, the pipes are looked at for as long as the next
  // look at the shell is due.
  pollfd looks[] = {{shellHandle_, POLLIN, 0}, {outputPipe_, POLLIN, 0}, {errorPipe_, POLLIN, 0}};
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  while (!Ended()) {
    const auto left =
        std::chrono::ceil<std::chrono::milliseconds>(giveUp - std::chrono::steady_clock::now());
    if (left.count() <= 0)
      return false;
    const int due = CheckAgainIn();
    const int ready =
        poll(looks, 3,
             static_cast<int>(due < 0 ? left.count() : std::min<long long>(due, left.count())));
    if (ready < 0 && errno != EINTR)
      return Ended();
    // A pipe that every writer has closed is looked at no more.
    if (ready > 0 && looks[1].revents && !Read())
      looks[1].fd = -1;
    if (ready > 0 && looks[2].revents && !ReadErrors())
      looks[2].fd = -1;
  }
  return true;
}

int CommandProcess::CheckAgainIn() {
  if (shellHandle_ >= 0)
    return -1;
  // The longest pause is short enough that the wait ends soon after the shell, and long enough
  // to cost nothing.
  const int wait = nextCheck_;
  nextCheck_ = std::min(nextCheck_ * 2, 50);
  return wait;
}

CommandProcess::~CommandProcess() {
  if (Started() && !Ended()) {
    // Only a wait left by an exception gets here with the shell still running.
    kill(-pid_, SIGTERM);
    kill(-pid_, SIGCONT);
    if (!EndsWithin(groupGraceMilliseconds)) {
      kill(-pid_, SIGKILL);
      while (!EndsWithin(groupGraceMilliseconds)) {
      }
    }
  }
  for (int descriptor : {outputPipe_, errorPipe_, shellHandle_})
    if (descriptor >= 0)
      close(descriptor);
}

CommandProcess::Reading CommandProcess::readFrom(int descriptor, KeptOutput& into, size_t most) {
  if (descriptor < 0)
    return Reading::end;
  // A pipe holds 64 KiB unless widened: a read never gives more. Left unfilled until read into,
  // so that a command that prints a line costs no more than the line.
  constexpr size_t bufferSize = 64 * 1024;
  if (!buffer_)
    buffer_ = std::make_unique_for_overwrite<char[]>(bufferSize);
  // A bounded amount at a time, so that a chatty command cannot keep the windows from painting.
  const size_t bound = std::min(most, 16 * bufferSize);
  for (size_t taken = 0; taken < bound;) {
    const ssize_t got = read(descriptor, buffer_.get(), std::min(bufferSize, bound - taken));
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

// Only what is there now: a process that left the group may still hold the pipe and write on.
// Our pipes are not widened, so what one holds is less than a bounded read takes.
void CommandProcess::takeWhatThePipeHolds(int descriptor, KeptOutput& into) {
  int held = 0;
  if (descriptor >= 0 && ioctl(descriptor, FIONREAD, &held) == 0 && held > 0)
    readFrom(descriptor, into, static_cast<size_t>(held));
}
