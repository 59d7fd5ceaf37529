#pragma once

#include <atomic>
#include <functional>
#include <string>
#include <thread>

// One command line run by /bin/sh -c in a process group of its own: standard input from
// /dev/null, standard output and standard error into one pipe, or into two when the caller keeps
// them apart. The command's bytes reach the shell as they are.
//
// While one lives, SIGTERM, SIGHUP and SIGINT that end this process are passed on to the
// command's group first, so that nothing it started goes on writing once we have gone.
class CommandProcess {
 public:
  // shellEnded is called, on a thread of the process's own, once the shell has ended.
  CommandProcess(const std::string& command, std::function<void()> shellEnded,
                 bool errorsApart = false);
  // Ends whatever of the group is still running; normally nothing is.
  ~CommandProcess();
  CommandProcess(const CommandProcess&) = delete;
  CommandProcess& operator=(const CommandProcess&) = delete;

  bool Started() const { return pid_ > 0; }
  // The pipe's reading end, which never blocks.
  int OutputDescriptor() const { return output_; }
  // Standard error's own pipe when kept apart, else -1.
  int ErrorDescriptor() const { return errors_; }
  // Append what the pipe holds now; false once every writer has closed it.
  bool Read(std::string& into) { return readFrom(output_, into); }
  bool ReadErrors(std::string& into) { return readFrom(errors_, into); }
  // Whether the shell and every process of its group have ended. Never waits.
  bool Ended() const;
  // The shell's exit status; 128 + the signal's number when a signal ended it; -1 when it could
  // not be started or its status was lost.
  int ErrorCode() const { return errorCode_; }

 private:
  static bool readFrom(int descriptor, std::string& into);

  int pid_ = -1;  // also the group's id
  int output_ = -1;
  int errors_ = -1;
  std::atomic<bool> reaped_{false};
  int errorCode_ = -1;  // written by the waiter before reaped_
  std::thread waiter_;
};
