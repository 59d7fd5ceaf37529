#pragma once

#include <cstddef>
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

// Sets the process up for running commands: SIGCHLD back to its default when whoever started us
// left it ignored (the shell's status would be lost), and a handler for every signal whose
// default would end this process, so that the commands' groups end first. RuntimeInit calls it;
// the first command does too, for programs that skip RuntimeInit. Later calls do nothing.
void PrepareForCommands();

// One command line run by /bin/sh -c in a process group of its own: standard input from
// /dev/null, standard output and standard error into one pipe, or into two when the caller keeps
// them apart. The command's bytes reach the shell as they are, and the shell starts with no
// signal blocked and with those that decide how its tools run and end (SIGCHLD, SIGPIPE, SIGINT,
// SIGQUIT, SIGTERM, SIGHUP) at their defaults, whatever we or our launcher changed.
//
// The command has ended once its shell and every process of its group have: a process that
// leaves the group is not waited for. The caller does the waiting, on the descriptors below and
// by asking Ended, which never blocks; nothing runs on a thread of its own.
//
// Nothing of a command outlives this process: a signal that ends it and exit() from any thread
// first end every running group (SIGTERM, then SIGKILL for what is still there after a short
// grace), and so does the destructor of a command that has not ended.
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
  // Readable once the shell has ended, until it has been collected; -1 when the system cannot
  // tell, and then Ended is asked at the intervals that CheckAgainIn gives.
  int ShellEndedDescriptor() const { return shellCollected_ ? -1 : shellHandle_; }
  // Take in a bounded amount of what the pipe holds now; false once every writer has closed it.
  bool Read() { return readFrom(outputPipe_, output_) != Reading::end; }
  bool ReadErrors() { return readFrom(errorPipe_, errors_) != Reading::end; }
  // Once the command has ended: take in all that is left in the pipes.
  void ReadToEnd();

  // Collects what of the command has ended, without waiting; true once all of it has.
  bool Ended();
  // Milliseconds after which Ended must be asked again when nothing else wakes the caller: a
  // member that outlives the shell, or leaves its group, tells no descriptor. -1 while the
  // shell's descriptor is enough.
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
  Reading readFrom(int descriptor, KeptOutput& into);
  void collect(int options);
  void finish();

  int pid_ = -1;          // the shell's, also the group's id
  int slot_ = -1;         // where the signal and exit handlers find the group
  int shellHandle_ = -1;  // a descriptor that tells when the shell has ended
  bool shellCollected_ = false;
  bool ended_ = false;
  int nextCheck_ = 1;
  int outputPipe_ = -1, errorPipe_ = -1;
  std::string startFailure_;
  KeptOutput output_, errors_;
  std::unique_ptr<char[]> buffer_;
  int errorCode_ = -1;
};
