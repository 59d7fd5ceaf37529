#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

// What a command printed on one stream, kept up to a bound: the first and the last 64 KiB. What
// lies between is read and dropped, so that no tool can fill the memory however much it prints.
class KeptOutput {
 public:
  static constexpr size_t eachEnd = 64 * 1024;

  void Add(const char* bytes, size_t count);
  // All of it, or the first and the last part with a line "..." where the rest was dropped.
  std::string Text() const;

 private:
  std::string head_;
  std::string tail_;      // what came after the head; its last eachEnd bytes count
  size_t afterHead_ = 0;  // how much came after the head, kept or not
};

// One command line run by /bin/sh -c in a process group of its own: standard input from
// /dev/null, standard output and standard error into one pipe, or into two when the caller keeps
// them apart. The command's bytes reach the shell as they are, and the shell starts with no
// signal blocked and with those that decide how its tools run and end (SIGCHLD, SIGPIPE, SIGINT,
// SIGQUIT, SIGTERM, SIGHUP) at their defaults, whatever we or our launcher changed.
//
// The command has ended when its shell has: the program's commands start no background job, and
// the shell waits for every tool of its pipelines. What the pipes hold by then is taken in, what
// is still left of the group (a stray of a stand-in tool) is killed while the shell is not yet
// collected, so that its id cannot belong to another process, and then the shell is collected.
// A process that left the group, and anything it left behind, is not ours and holds nothing.
// The caller does the waiting, on the descriptors below and by asking Ended, which never blocks.
// A command that has not ended when it is destroyed (an exception left the wait) gets SIGTERM,
// and SIGKILL after a short grace.
class CommandProcess {
 public:
  explicit CommandProcess(const std::string& command, bool errorsApart = false);
  ~CommandProcess();
  CommandProcess(const CommandProcess&) = delete;
  CommandProcess& operator=(const CommandProcess&) = delete;

  bool Started() const { return pid_ > 0; }
  // Why the command could not be started, in the system's words; empty once it has been.
  const std::string& StartFailure() const { return startFailure_; }

  // The pipe's reading end, which never blocks.
  int OutputDescriptor() const { return outputPipe_; }
  // Standard error's own pipe when kept apart, else -1.
  int ErrorDescriptor() const { return errorPipe_; }
  // Readable once the shell has ended, until the command has; -1 where the system cannot tell,
  // and then Ended is asked at the intervals that CheckAgainIn gives.
  int ShellEndedDescriptor() const { return ended_ ? -1 : shellHandle_; }
  // Take in a bounded amount of what the pipe holds now; false once every writer has closed it.
  bool Read() { return readFrom(outputPipe_, output_) != Reading::end; }
  bool ReadErrors() { return readFrom(errorPipe_, errors_) != Reading::end; }

  // True once the shell has ended, and then the command has been finished as said above. Never
  // blocks.
  bool Ended();
  // Waits up to the time given for the command's end, taking in what the pipes get meanwhile;
  // true once it has ended.
  bool EndsWithin(int milliseconds);
  // Milliseconds after which Ended must be asked again where no descriptor tells of the shell's
  // end; -1 while the descriptor is enough.
  int CheckAgainIn();

  // What was taken in from standard output (and standard error, unless kept apart), and from
  // standard error when kept apart.
  std::string Output() const { return output_.Text(); }
  std::string Errors() const { return errors_.Text(); }
  // The shell's exit status; 128 + the signal's number when a signal ended it; -1 when it could
  // not be started or its status was lost.
  int ErrorCode() const { return errorCode_; }

 private:
  enum class Reading { more, dry, end };
  Reading readFrom(int descriptor, KeptOutput& into, size_t most = SIZE_MAX);
  void takeWhatThePipeHolds(int descriptor, KeptOutput& into);
  void finish(bool shellCollectedElsewhere);

  int pid_ = -1;          // the shell's, also the group's id
  int shellHandle_ = -1;  // a descriptor that tells when the shell has ended
  bool ended_ = false;
  int nextCheck_ = 1;
  int outputPipe_ = -1, errorPipe_ = -1;
  std::string startFailure_;
  KeptOutput output_, errors_;
  std::unique_ptr<char[]> buffer_;
  int errorCode_ = -1;
};
