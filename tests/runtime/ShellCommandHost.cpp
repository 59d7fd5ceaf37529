#include <QCoreApplication>

#include "runtime/Shell.h"

// Runs one command through Shell, as the application does, so that a test can end this program
// from outside while the command runs. Gives the command's ErrorCode.
int main(int argc, char** argv) {
  if (argc != 2)
    return 2;
  QCoreApplication application(argc, argv);
  Shell shell;
  shell.Execute(argv[1]);
  return shell.ErrorCode();
}
