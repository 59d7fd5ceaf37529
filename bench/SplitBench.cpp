#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/TextFileTypes.h"
#include "mainwindow/Window1.h"
#include "preferences/prefs.h"
#include "runtime/Application.h"
#include "runtime/Desktop.h"
#include "runtime/FolderItem.h"
#include "runtime/RuntimeException.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {
// One temporary folder for the whole run, holding HOME, the generated sources and the pieces;
// removed at exit.
class BenchFolder {
 public:
  BenchFolder() {
    std::string pattern = (fs::temp_directory_path() / "vardle-splitbench-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
      std::abort();
    root_ = pattern;
    fs::create_directories(root_ / "home/.local/share");
    fs::create_directories(root_ / "out");
    setenv("HOME", (root_ / "home").c_str(), 1);
    setenv("XDG_DATA_HOME", (root_ / "home/.local/share").c_str(), 1);
  }
  ~BenchFolder() {
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }
  BenchFolder(const BenchFolder&) = delete;
  BenchFolder& operator=(const BenchFolder&) = delete;

  const fs::path& root() const { return root_; }

 private:
  fs::path root_;
};

BenchFolder& benchFolder() {
  static BenchFolder folder;
  return folder;
}

// A CSV-like file of that many lines (26 bytes each), made once per size and name.
fs::path sourceFile(long lines, const std::string& name) {
  static std::map<std::string, fs::path> made;
  const std::string key = name + "/" + std::to_string(lines);
  if (auto found = made.find(key); found != made.end())
    return found->second;
  const fs::path file = benchFolder().root() / (std::to_string(lines) + "-" + name);
  std::ofstream out(file, std::ios::binary);
  std::string block;
  for (long i = 1; i <= lines; ++i) {
    block += std::to_string(10000000 + i) + ",alpha,beta,gamma\n";
    if (block.size() > (1 << 20)) {
      out << block;
      block.clear();
    }
  }
  out << block;
  out.close();
  // Read it once, so that every measurement finds it in the page cache.
  std::system(("cat " + FolderItem(file.string()).ShellPath() + " > /dev/null").c_str());
  made.emplace(key, file);
  return file;
}

// Answers the dialogs with the prepared file and folder and keeps the messages.
class BenchDesktop : public Desktop {
 public:
  void ShowMessage(const std::string& text) override { messages.push_back(text); }
  std::shared_ptr<FolderItem> ChooseFileToOpen(const std::vector<FileFilter>&) override {
    return file;
  }
  std::shared_ptr<FolderItem> ChooseFolder(const FolderDialogRequest&) override { return folder; }
  void OpenURL(const std::string&) override {}

  std::shared_ptr<FolderItem> file, folder;
  std::vector<std::string> messages;
};

// The main window as the application has it: a settings store, the file types and a desktop that
// answers the dialogs. Closed again afterwards, so that each benchmark starts from the layout.
class MainWindow {
 public:
  MainWindow() {
    benchFolder();
    if (!getAppObject())
      RuntimeRegisterAppObject(std::make_shared<Application>());
    auto scripted = std::make_unique<BenchDesktop>();
    desktop = scripted.get();
    previous_ = Desktop::Install(std::move(scripted));
    buildTextFileTypes();
    prefs = std::make_shared<classPreferences>("Vardle SE");
    window = Window1::instance();
  }
  ~MainWindow() {
    window->Close();
    prefs = nullptr;
    releaseTextFileTypes();
    Desktop::Install(std::move(previous_));
  }
  MainWindow(const MainWindow&) = delete;
  MainWindow& operator=(const MainWindow&) = delete;

  void count(const fs::path& file) {
    desktop->file = std::make_shared<FolderItem>(file.string());
    nonNil(window->PushButton1()).Push();
  }
  void split(const fs::path& destination) {
    desktop->folder = std::make_shared<FolderItem>(destination.string());
    nonNil(window->PushButton3()).Push();
  }

  BenchDesktop* desktop;
  std::shared_ptr<Window1> window;

 private:
  std::unique_ptr<Desktop> previous_;
};

double secondsOf(const std::function<void()>& work) {
  const auto start = Clock::now();
  work();
  return std::chrono::duration<double>(Clock::now() - start).count();
}

void runRaw(const std::string& command) {
  if (std::system(command.c_str()) != 0)
    std::abort();
}

// The process's own peak memory in KiB. The program holds no file content, so the peak must not
// move while the handlers work through a file of any size.
long maxRssKiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

void reportRatio(benchmark::State& state, double handler, double raw, long rssBefore) {
  state.counters["raw_ms"] = raw * 1000.0 / static_cast<double>(state.iterations());
  state.counters["ratio"] = handler / raw;
  state.counters["maxRSS_MiB"] = static_cast<double>(maxRssKiB()) / 1024.0;
  state.counters["rssGrowth_KiB"] = static_cast<double>(maxRssKiB() - rssBefore);
}

// Step 1 through the window (wc, and tail for the last byte) against `wc -l` on the same file,
// measured alternately.
void BM_Count(benchmark::State& state) {
  const fs::path file = sourceFile(state.range(0), "source.tsv");
  const std::string raw = "wc -l " + FolderItem(file.string()).ShellPath() + " > /dev/null";
  MainWindow main;
  double handler = 0, rawTotal = 0;
  const long rssBefore = maxRssKiB();
  for (auto _ : state) {
    const double seconds = secondsOf([&] { main.count(file); });
    state.SetIterationTime(seconds);
    handler += seconds;
    rawTotal += secondsOf([&] { runRaw(raw); });
  }
  if (main.window->sourceFileLineCount != state.range(0) || !main.desktop->messages.empty())
    state.SkipWithError("the count went wrong");
  reportRatio(state, handler, rawTotal, rssBefore);
}

// Step 3 through the window against `split -a 4 -l` on the same file, 10,000 lines a piece; the
// pieces are removed between runs, outside the measured time.
void BM_Split(benchmark::State& state) {
  const long lines = state.range(0);
  const fs::path file = sourceFile(lines, "source.tsv");
  const fs::path out = benchFolder().root() / "out";
  const fs::path target = out / (file.filename().string() + "_split");
  const std::string raw = "split -a 4 -l 10000 " + FolderItem(file.string()).ShellPath() + " " +
                          FolderItem((out / "raw").string()).ShellPath() + "/";
  MainWindow main;
  main.count(file);
  nonNil(main.window->lines_slider()).Value(10000);
  double handler = 0, rawTotal = 0;
  const long rssBefore = maxRssKiB();
  for (auto _ : state) {
    const double seconds = secondsOf([&] { main.split(out); });
    state.SetIterationTime(seconds);
    handler += seconds;
    fs::remove_all(target);
    fs::create_directory(out / "raw");
    rawTotal += secondsOf([&] { runRaw(raw); });
    fs::remove_all(out / "raw");
  }
  if (!main.desktop->messages.empty() ||
      !nonNil(main.window->result_text()).Text().starts_with("File successfully split"))
    state.SkipWithError("the split went wrong");
  reportRatio(state, handler, rawTotal, rssBefore);
}

// The rename of 1,000 pieces: the same split of a 1,000-line file once as .csv (split, then the
// rename loop) and once as .tsv (split alone); the difference is the rename.
void BM_Rename1000(benchmark::State& state) {
  const fs::path csv = sourceFile(1000, "pieces.csv");
  const fs::path tsv = sourceFile(1000, "pieces.tsv");
  const fs::path out = benchFolder().root() / "out";
  MainWindow main;
  const auto splitByLine = [&](const fs::path& file) {
    main.count(file);
    nonNil(main.window->lines_slider()).Value(1);
    return secondsOf([&] { main.split(out); });
  };
  double withRename = 0, splitOnly = 0;
  bool renamed = true;
  for (auto _ : state) {
    const double seconds = splitByLine(csv);
    state.SetIterationTime(seconds);
    withRename += seconds;
    renamed = renamed && fs::exists(out / "1000-pieces_split/aaaa-1000-pieces.csv") &&
              fs::exists(out / "1000-pieces_split/abml-1000-pieces.csv");
    fs::remove_all(out / "1000-pieces_split");
    splitOnly += splitByLine(tsv);
    fs::remove_all(out / "1000-pieces.tsv_split");
  }
  if (!renamed)
    state.SkipWithError("the pieces were not renamed");
  const double runs = static_cast<double>(state.iterations());
  state.counters["split_only_ms"] = splitOnly * 1000.0 / runs;
  state.counters["rename_ms"] = (withRename - splitOnly) * 1000.0 / runs;
  state.counters["rename_us_per_piece"] = (withRename - splitOnly) * 1e6 / runs / 1000.0;
}

// A small file and ten million lines (about 260 MB). rssGrowth_KiB is how far the process's peak
// memory rose while the handlers worked: it stays 0 whatever the file's size.
BENCHMARK(BM_Count)
    ->Arg(100000)
    ->Arg(10000000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);
BENCHMARK(BM_Split)
    ->Arg(100000)
    ->Arg(10000000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK(BM_Rename1000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
}  // namespace
