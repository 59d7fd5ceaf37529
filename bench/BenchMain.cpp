#include <benchmark/benchmark.h>

#include <QTimer>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>

#include "app/StartUp.h"
#include "bench/TemporaryFolder.h"
#include "runtime/Application.h"
#include "runtime/Desktop.h"

namespace fs = std::filesystem;

namespace {
// A benchmark must never stop at a modal dialog: messages go to the error stream, dialogs are
// cancelled, and links are dropped.
class HeadlessDesktop : public Desktop {
 public:
  void ShowMessage(const std::string& text) override { std::cerr << "message: " << text << '\n'; }
  std::shared_ptr<FolderItem> ChooseFileToOpen(const std::vector<FileFilter>&) override {
    return nullptr;
  }
  std::shared_ptr<FolderItem> ChooseFolder(const FolderDialogRequest&) override { return nullptr; }
  void OpenURL(const std::string&) override {}
};

// HOME and the application-data folder of the whole run, made before start-up makes the settings
// store in it, so that the user's own settings are never touched; removed at the end.
class RunHome {
 public:
  RunHome() {
    fs::create_directories(folder_.root() / ".local/share");
    setenv("HOME", folder_.root().c_str(), 1);
    setenv("XDG_DATA_HOME", (folder_.root() / ".local/share").c_str(), 1);
  }

 private:
  TemporaryFolder folder_{"vardle-benchhome"};
};
}  // namespace

// The benchmarks run inside the program as the user has it: the program's own start-up (the
// settings store, the main window shown; headless unless the caller chose a platform, the
// offscreen one still painting into its backing store), and then, from its event loop, the
// benchmarks, which press the window's buttons; the program quits when they are done.
int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv))
    return 1;
  const RunHome home;
  Desktop::Install(std::make_unique<HeadlessDesktop>());
  // Start-up runs the callbacks once the loop has started; the benchmarks then come as an event
  // of the loop of their own, after the main window's.
  RunFrameworkInitialization([] {
    QTimer::singleShot(0, [] {
      benchmark::RunSpecifiedBenchmarks();
      Application::Quit(0);
    });
  });
  const int status = runApplication(argc, argv);
  benchmark::Shutdown();
  return status;
}
