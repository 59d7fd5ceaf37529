#pragma once

#include <string>
#include <string_view>

// Runs command lines through /bin/sh -c, byte for byte. Execute returns when the command and
// every process it started have ended; while it waits, the windows keep painting but user input
// is discarded, so a second click cannot start a second run, and close and quit requests wait
// until it returns.
class Shell {
 public:
  void Execute(const std::string& command);
  // What the last command printed, standard output and standard error merged.
  const std::string& Result() const { return result_; }
  // The last command's exit status; 128 + the signal's number when a signal ended it, and -1 when
  // it could not be started.
  int ErrorCode() const { return errorCode_; }

 private:
  std::string result_;
  int errorCode_ = 0;
};

// Any text as one POSIX shell word: single-quoted, each ' written as '\''.
std::string ShellWord(std::string_view text);
