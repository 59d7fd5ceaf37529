#include "mainwindow/CarriageReturns.h"

std::string throughTR(const FolderItem& source, const std::string& reader) {
  // fd 4 keeps the shell's own output for reader; inside the substitution fd 3 is the captured
  // text, which stays empty unless tr (or opening the source) failed.
  return "exec 4>&1; TRFAILED=$( { { tr '\\r' '\\n' < " + source.ShellPath() +
         " || echo failed >&3; } | " + reader + " >&4; } 3>&1 ) && [ -z \"$TRFAILED\" ]";
}
