#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstdlib>
#include <iostream>
#include <memory>

#include "runtime/Desktop.h"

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
}  // namespace

// The system's work needs a Qt application (pictures, standard folders), so the benchmarks get
// one before they run; headless unless the caller chose a platform.
int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  Desktop::Install(std::make_unique<HeadlessDesktop>());
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv))
    return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
