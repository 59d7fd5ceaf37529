#pragma once

#include <atomic>
#include <cstddef>
#include <string>
#include <thread>
#include <vector>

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
// left it ignored (the shell's status would be lost), and the handlers that end the commands'
// groups with this process. RuntimeInit calls it; the first command does too, for programs that
// skip RuntimeInit. Later calls do nothing.
void PrepareForCommands();

// One command line run by /bin/sh -c in a process group of its own: standard input from
// /dev/null, standard output and standard error into one pipe, or into two when the caller keeps
// them apart. The command's bytes reach the shell as they are, and the shell starts with no
// signal blocked and with those that decide how its tools run and end (SIGCHLD, SIGPIPE, SIGINT,
// SIGQUIT, SIGTERM, SIGHUP) at their defaults, whatever we or our launcher changed.
//
// Nothing of a command outlives this process: SIGTERM, SIGHUP and SIGINT that end it, and exit()
// from any thread, first end every running group (SIGTERM, then SIGKILL for what is still there
// after a short grace).
class CommandProcess {
 public:
  explicit CommandProcess(const std::string& command, bool errorsApart = false);
  // Ends whatever of the group still runs, as above, and waits until it has gone; normally
  // nothing does.
  ~CommandProcess();
  CommandProcess(const CommandProcess&) = delete;
  CommandProcess& operator=(const CommandProcess&) = delete;

  bool Started() const { return pid_ > 0; }
  // The pipe's reading end, which never blocks.
  int OutputDescriptor() const { return outputPipe_; }
  // Standard error's own pipe when kept apart, else -1.
  int ErrorDescriptor() const { return errorPipe_; }
  // Readable once the shell and every process of its group have ended.
  int EndedDescriptor() const { return endedRead_; }
  // Take in a bounded amount of what the pipe holds now; false once every writer has closed it.
  bool Read() { return readFrom(outputPipe_, output_) != Reading::end; }
  bool ReadErrors() { return readFrom(errorPipe_, errors_) != Reading::end; }
  // Once the group has ended: take in all that is left in the pipes.
  void ReadToEnd();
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
  bool waitUntilEnded(int milliseconds) const;
  void waitForTheGroup();

  int pid_ = -1;   // also the group's id
  int slot_ = -1;  // where the signal and exit handlers find the group
  int outputPipe_ = -1, errorPipe_ = -1;
  int endedRead_ = -1, endedWrite_ = -1;
  KeptOutput output_, errors_;
  std::vector<char> buffer_;
  std::atomic<bool> ended_{false};
  std::atomic<bool> givenUp_{false};  // the group was killed; stop asking whether it runs
  int errorCode_ = -1;                // written by the waiter before ended_
  std::thread waiter_;
};
