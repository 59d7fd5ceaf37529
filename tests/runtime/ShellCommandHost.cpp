#include <sys/mman.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QTimer>
#include <cstring>
#include <filesystem>

#include "runtime/Shell.h"

namespace {
// A real fault, made by the processor rather than sent: a write to a page that may only be read.
void writeToAReadOnlyPage() {
  void* page = mmap(nullptr, 4096, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  *static_cast<volatile char*>(page) = 1;
}
}  // namespace

// Runs one command through Shell, as the application does, so that a test can watch it from
// outside and end this program while the command runs. Gives the command's ErrorCode.
//   shell_command_host COMMAND
//   shell_command_host --fault-once FILE COMMAND   faults inside the wait once FILE exists
int main(int argc, char** argv) {
  const bool fault = argc == 4 && std::strcmp(argv[1], "--fault-once") == 0;
  if (argc != 2 && !fault)
    return 2;
  QCoreApplication application(argc, argv);
  QTimer watch;
  if (fault) {
    const std::filesystem::path file = argv[2];
    QObject::connect(&watch, &QTimer::timeout, [file] {
      if (std::filesystem::exists(file))
        writeToAReadOnlyPage();
    });
    watch.start(10);
  }
  Shell shell;
  shell.Execute(argv[argc - 1]);
  return shell.ErrorCode();
}
