#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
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
#include "runtime/Shell.h"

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

constexpr uintmax_t bytesPerLine = 26;

// Room in the temporary folder for a source of that many lines and two sets of its pieces.
bool roomFor(long lines) {
  std::error_code error;
  const fs::space_info space = fs::space(benchFolder().root(), error);
  return !error && space.available / 3 > static_cast<uintmax_t>(lines) * bytesPerLine;
}

// A CSV-like file of that many lines (bytesPerLine each), made once per size and name.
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

// The process's own peak memory in KiB. The program holds no file content, so the peak must not
// move while the handlers work through a file of any size.
long maxRssKiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// One side of a comparison: the measured work, and what puts things back afterwards, unmeasured.
struct Side {
  std::function<void()> run;
  std::function<void()> cleanUp = [] {};
};

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const size_t middle = values.size() / 2;
  return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2.0;
}

// Ours against the raw tool, both through the same runner, one of each per round after a
// warm-up round, in turns so that neither side always finds the caches as the other left them.
// A round's ratio compares runs made side by side, so the median of the ratios shrugs off a
// round that the machine disturbed; the minimums are each side's undisturbed cost. The
// benchmark's own time is ours.
void compareInTurns(benchmark::State& state, const Side& ours, const Side& raw) {
  const auto timed = [](const Side& side) {
    const double seconds = secondsOf(side.run);
    side.cleanUp();
    return seconds;
  };
  timed(ours);
  timed(raw);
  const long rssBefore = maxRssKiB();
  std::vector<double> ratios;
  double oursMin = std::numeric_limits<double>::infinity(), rawMin = oursMin;
  bool oursFirst = true;
  for (auto _ : state) {
    double oursSeconds = 0, rawSeconds = 0;
    if (oursFirst) {
      oursSeconds = timed(ours);
      rawSeconds = timed(raw);
    } else {
      rawSeconds = timed(raw);
      oursSeconds = timed(ours);
    }
    oursFirst = !oursFirst;
    state.SetIterationTime(oursSeconds);
    ratios.push_back(oursSeconds / rawSeconds);
    oursMin = std::min(oursMin, oursSeconds);
    rawMin = std::min(rawMin, rawSeconds);
  }
  state.counters["ratio_median"] = median(ratios);
  state.counters["ours_min_ms"] = oursMin * 1000.0;
  state.counters["raw_min_ms"] = rawMin * 1000.0;
  state.counters["maxRSS_MiB"] = static_cast<double>(maxRssKiB()) / 1024.0;
  state.counters["rssGrowth_KiB"] = static_cast<double>(maxRssKiB() - rssBefore);
}

// Step 1 through the window against the first build's plain count, `wc -l f | sed`, whose number
// is read back as well; both go through Shell::Execute.
void BM_Count(benchmark::State& state) {
  const long lines = state.range(0);
  if (!roomFor(lines))
    return state.SkipWithError("not enough room in the temporary folder");
  const fs::path file = sourceFile(lines, "source.tsv");
  const std::string raw = "wc -l " + FolderItem(file.string()).ShellPath() +
                          " | sed 's/\\( *\\)\\([0-9]*\\)\\(.*\\)/\\2/'";
  MainWindow main;
  Shell shell;
  long long rawCount = 0;
  compareInTurns(state, {[&] { main.count(file); }}, {[&] {
                   shell.Execute(raw);
                   rawCount = std::stoll(shell.Result());
                 }});
  if (main.window->sourceFileLineCount != lines || rawCount != lines ||
      !main.desktop->messages.empty())
    state.SkipWithError("the count went wrong");
}

// Step 3 through the window (the split command alone, for a source without .csv or .txt)
// against the same `split -a 4 -l` through Shell::Execute, 10,000 lines a piece; each side makes
// its folder while measured and loses its pieces unmeasured.
void BM_Split(benchmark::State& state) {
  const long lines = state.range(0);
  if (!roomFor(lines))
    return state.SkipWithError("not enough room in the temporary folder");
  const fs::path file = sourceFile(lines, "source.tsv");
  const fs::path out = benchFolder().root() / "out";
  const fs::path target = out / (file.filename().string() + "_split");
  const fs::path rawTarget = out / "raw";
  const std::string raw = "split -a 4 -l 10000 " + FolderItem(file.string()).ShellPath() + " " +
                          FolderItem(rawTarget.string()).ShellPath() + "/";
  MainWindow main;
  main.count(file);
  nonNil(main.window->lines_slider()).Value(10000);
  Shell shell;
  int rawFailures = 0;
  compareInTurns(state, {[&] { main.split(out); }, [&] { fs::remove_all(target); }},
                 {[&] {
                    fs::create_directory(rawTarget);
                    shell.Execute(raw);
                    rawFailures += shell.ErrorCode() != 0;
                  },
                  [&] { fs::remove_all(rawTarget); }});
  if (!main.desktop->messages.empty() || rawFailures != 0 ||
      !nonNil(main.window->result_text()).Text().starts_with("File successfully split"))
    state.SkipWithError("the split went wrong");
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

// Ten lines, where starting the tools is the whole cost, and 41.3 million lines (1.07 GB), where
// reading is. rssGrowth_KiB is how far the process's peak memory rose while the handlers worked:
// it stays 0 whatever the file's size.
constexpr long smallFile = 10;
constexpr long largeFile = 41300000;
BENCHMARK(BM_Count)
    ->Arg(smallFile)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(201);
BENCHMARK(BM_Count)->Arg(largeFile)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);
BENCHMARK(BM_Split)
    ->Arg(smallFile)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(101);
BENCHMARK(BM_Split)->Arg(largeFile)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(7);
BENCHMARK(BM_Rename1000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
}  // namespace
