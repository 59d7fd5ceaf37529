#pragma once

#include <string>
#include <string_view>

// Runs command lines through /bin/sh -c, byte for byte. Execute returns when the shell has ended,
// with what its tools printed; what the shell left running in its group is stopped, and a helper
// that left the group, as a daemon does, is not waited for. While it waits, the windows keep
// painting but user input is discarded, so a second click cannot start a second run, and close and
// quit requests, the Quit shortcut's among them, wait until it returns.
class Shell {
 public:
  void Execute(const std::string& command);
  // Set before Execute, for a command whose output is a value to be read: standard error then
  // goes to ErrorOutput, so that no tool's or shell's warning can pass for part of the value.
  void KeepErrorsApart(bool apart) { errorsApart_ = apart; }
  // What the last command printed: standard output and standard error in the order printed, or
  // standard output alone when errors are kept apart. Of a flood only the first and the last
  // 64 KiB are kept, with a line "..." between them where the rest was dropped. When the command
  // could not be started, why.
  const std::string& Result() const { return result_; }
  // What the last command printed on standard error, when errors are kept apart; kept as above.
  const std::string& ErrorOutput() const { return errorOutput_; }
  // The last command's exit status; 128 + the signal's number when a signal ended it, and -1 when
  // it could not be started.
  int ErrorCode() const { return errorCode_; }

 private:
  bool errorsApart_ = false;
  std::string result_;
  std::string errorOutput_;
  int errorCode_ = 0;
};

// Any text as one POSIX shell word: single-quoted, each ' written as '\''.
std::string ShellWord(std::string_view text);
