#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QWidget>
#include <QWindow>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bench/TemporaryFolder.h"
#include "mainwindow/Window1.h"
#include "runtime/Desktop.h"
#include "runtime/FolderItem.h"
#include "runtime/RuntimeException.h"
#include "runtime/Shell.h"

extern char** environ;

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {
// One temporary folder for the whole run, holding the generated sources and the pieces; removed
// at exit. HOME is the run's own already (BenchMain).
class BenchFolder {
 public:
  BenchFolder() { fs::create_directories(folder_.root() / "out"); }

  const fs::path& root() const { return folder_.root(); }

 private:
  TemporaryFolder folder_{"vardle-splitbench"};
};

BenchFolder& benchFolder() {
  static BenchFolder folder;
  return folder;
}

constexpr uintmax_t bytesPerLine = 26;

// Ten lines, where starting the tools is the whole cost, then about 1 MiB, 10 MiB and 1 GiB
// (41.3 million lines, 1.07 GB), where reading comes to be.
constexpr long smallFile = 10;
constexpr long oneMiB = 40330;
constexpr long tenMiB = 403300;
constexpr long largeFile = 41300000;

// Why a size cannot run, when the temporary folder lacks room for that many copies of its
// source; empty when it has room.
std::string noRoomFor(long lines, uintmax_t copies) {
  const uintmax_t needed = static_cast<uintmax_t>(lines) * bytesPerLine * copies;
  std::error_code error;
  const fs::space_info space = fs::space(benchFolder().root(), error);
  if (!error && space.available > needed)
    return "";
  const auto megabytes = [](uintmax_t bytes) { return std::to_string(bytes >> 20) + " MiB"; };
  return "skipped: needs " + megabytes(needed) + " free in " + benchFolder().root().string() +
         (error ? ", whose free space is unknown" : ", which has " + megabytes(space.available));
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

// What the program's event loop does once a press has returned, before the next event: above all
// it paints what the handler changed, which is when the user sees the result.
void settle() {
  QCoreApplication::processEvents();
}

// The main window as the program shows it: start-up made it, with the settings store and the file
// types, and showed it. The buttons are pressed through the runtime from inside the program's
// event loop (the benchmarks run there), so the window paints while a tool runs as it does for the
// user, and the scripted desktop answers the dialogs. A press ends when its handler returns; the
// loop's repaint after it is the caller's to settle. The window stays open: closing the main
// window quits the program.
class MainWindow {
 public:
  MainWindow() : window(Window1::instance()) {
    auto scripted = std::make_unique<BenchDesktop>();
    desktop = scripted.get();
    previous_ = Desktop::Install(std::move(scripted));
    // The first paint of the window comes once the window system has exposed it.
    for (const auto giveUp = Clock::now() + std::chrono::seconds(5);
         !shown() && Clock::now() < giveUp;) {
      QCoreApplication::processEvents();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    settle();
  }
  ~MainWindow() { Desktop::Install(std::move(previous_)); }
  MainWindow(const MainWindow&) = delete;
  MainWindow& operator=(const MainWindow&) = delete;

  // Whether the window is on screen, as start-up leaves it: a benchmark of a hidden window would
  // leave out all the painting.
  bool shown() const {
    const QWidget* main = window->widget();
    return main->isVisible() && main->windowHandle() && main->windowHandle()->isExposed();
  }
  // The dialogs' answers, given before a press: what the user picks is none of the program's work.
  void choose(const fs::path& file) { desktop->file = std::make_shared<FolderItem>(file.string()); }
  void chooseFolder(const fs::path& folder) {
    desktop->folder = std::make_shared<FolderItem>(folder.string());
  }
  // Steps 1 and 3 as the user presses them; a click finds its button without looking it up.
  void pressCount() { countButton_.Push(); }
  void pressSplit() { splitButton_.Push(); }
  void count(const fs::path& file) {
    choose(file);
    pressCount();
  }
  void split(const fs::path& destination) {
    chooseFolder(destination);
    pressSplit();
  }

  BenchDesktop* desktop;
  std::shared_ptr<Window1> window;

 private:
  std::unique_ptr<Desktop> previous_;
  PushButton& countButton_ = nonNil(window->PushButton1());
  PushButton& splitButton_ = nonNil(window->PushButton3());
};

double secondsOf(const std::function<void()>& work) {
  const auto start = Clock::now();
  work();
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// What a raw command printed and how it ended.
struct RawRun {
  std::string output;
  int status = -1;
};

// The command as the cheapest program would run it, with nothing of ours in between: /bin/sh -c
// spawned, its output read from a pipe to the end, its status waited for.
RawRun runRaw(const std::string& command) {
  RawRun run;
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0)
    return run;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, ends[1], 1);
  std::string shell = "/bin/sh", option = "-c", line = command;
  char* arguments[] = {shell.data(), option.data(), line.data(), nullptr};
  pid_t pid = -1;
  const int error = posix_spawn(&pid, shell.c_str(), &actions, nullptr, arguments, environ);
  posix_spawn_file_actions_destroy(&actions);
  close(ends[1]);
  char buffer[65536];
  for (ssize_t got; error == 0 && (got = read(ends[0], buffer, sizeof buffer)) != 0;)
    if (got > 0)
      run.output.append(buffer, static_cast<size_t>(got));
    else if (errno != EINTR)
      break;
  close(ends[0]);
  int status = 0;
  if (error == 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status))
    run.status = WEXITSTATUS(status);
  return run;
}

// The process's own peak memory in KiB. The program holds no file content, so the peak must not
// move while the handlers work through a file of any size.
long maxRssKiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// One side of a comparison: what sets it up and what puts things back afterwards, both
// unmeasured, around the measured work. For ours, what the program's loop does once a press has
// returned (its repaint of the result) is timed apart from the press and reported beside it. The
// name heads the side's counters.
struct Side {
  std::string name;
  std::function<void()> prepare = [] {};
  std::function<void()> run;
  std::function<void()> settled = nullptr;
  std::function<void()> cleanUp = [] {};
};

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const size_t middle = values.size() / 2;
  return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2.0;
}

// Ours (the first side) against the raw ones, one of each per round after a warm-up round, taking
// turns at going first so that no side always finds the caches as another left them. A round's
// ratios compare runs made side by side, so their medians shrug off a round that the machine
// disturbed; the minimums are each side's undisturbed cost. The benchmark's own time is ours.
// Where ours has a repaint after the press, it is also reported on its own and added to the press
// (the "_settled" ratios): the user sees the result once it is painted.
void compareInTurns(benchmark::State& state, const std::vector<Side>& sides) {
  struct Timing {
    double run = 0, settled = 0;
  };
  const auto timed = [](const Side& side) {
    side.prepare();
    Timing timing;
    timing.run = secondsOf(side.run);
    if (side.settled)
      timing.settled = secondsOf(side.settled);
    side.cleanUp();
    return timing;
  };
  for (const Side& side : sides)
    timed(side);
  const long rssBefore = maxRssKiB();
  const size_t count = sides.size();
  std::vector<std::vector<double>> ratios(count), settledRatios(count);
  std::vector<double> repaints;
  std::vector<Timing> timings(count);
  std::vector<double> minimums(count, std::numeric_limits<double>::infinity());
  size_t first = 0;
  for (auto _ : state) {
    for (size_t turn = 0; turn < count; ++turn) {
      const size_t side = (first + turn) % count;
      timings[side] = timed(sides[side]);
      minimums[side] = std::min(minimums[side], timings[side].run);
    }
    first = (first + 1) % count;
    state.SetIterationTime(timings[0].run);
    repaints.push_back(timings[0].settled);
    for (size_t raw = 1; raw < count; ++raw) {
      ratios[raw].push_back(timings[0].run / timings[raw].run);
      settledRatios[raw].push_back((timings[0].run + timings[0].settled) / timings[raw].run);
    }
  }
  for (size_t side = 0; side < count; ++side) {
    state.counters[sides[side].name + "_min_ms"] = minimums[side] * 1000.0;
    if (side > 0) {
      state.counters["ratio_" + sides[side].name + "_median"] = median(ratios[side]);
      if (sides[0].settled)
        state.counters["ratio_" + sides[side].name + "_settled_median"] =
            median(settledRatios[side]);
    }
  }
  if (sides[0].settled)
    state.counters[sides[0].name + "_settled_median_ms"] = median(repaints) * 1000.0;
  state.counters["maxRSS_MiB"] = static_cast<double>(maxRssKiB()) / 1024.0;
  state.counters["rssGrowth_KiB"] = static_cast<double>(maxRssKiB() - rssBefore);
}

// Step 1 through the window, whatever tools its handler runs, against the cheapest count a user
// types, `wc -l < f`, run raw and its number read back as well. The goal, reported beside the
// ratio and not enforced, leaves the handler a fixed share where starting the tools is the whole
// cost, and little where reading the file is.
void BM_Count(benchmark::State& state) {
  const long lines = state.range(0);
  if (const std::string reason = noRoomFor(lines, 1); !reason.empty())
    return state.SkipWithError(reason.c_str());
  const fs::path file = sourceFile(lines, "source.tsv");
  const std::string raw = "wc -l < " + FolderItem(file.string()).ShellPath();
  MainWindow main;
  if (!main.shown())
    return state.SkipWithError("the main window is not shown");
  long long rawCount = 0;
  compareInTurns(state,
                 {{.name = "ours",
                   .prepare = [&] { main.choose(file); },
                   .run = [&] { main.pressCount(); },
                   .settled = settle},
                  {.name = "wc", .run = [&] { rawCount = std::stoll(runRaw(raw).output); }}});
  state.counters["ratio_goal"] = lines <= smallFile ? 1.3 : 1.1;
  if (main.window->sourceFileLineCount != lines || rawCount != lines ||
      !main.desktop->messages.empty())
    state.SkipWithError("the count went wrong");
}

// Step 3 through the window (the split command alone, for a source without .csv or .txt)
// against the same `split -a 4 -l` run raw; each side makes its folder while measured, and its
// pieces are counted and removed unmeasured. Both sides write the same pieces: the slider is asked
// for 10,000 lines a piece, but holds at most half the file's lines, and the raw side is given
// what the slider holds. The window's share includes the settings store, which connects again for
// each access.
void BM_Split(benchmark::State& state) {
  const long lines = state.range(0);
  // The source and two sets of its pieces.
  if (const std::string reason = noRoomFor(lines, 3); !reason.empty())
    return state.SkipWithError(reason.c_str());
  const fs::path file = sourceFile(lines, "source.tsv");
  const fs::path out = benchFolder().root() / "out";
  const fs::path target = out / (file.filename().string() + "_split");
  const fs::path rawTarget = out / "raw";
  MainWindow main;
  if (!main.shown())
    return state.SkipWithError("the main window is not shown");
  main.count(file);
  Slider& slider = nonNil(main.window->lines_slider());
  slider.Value(10000);
  settle();
  const long perPiece = slider.Value();
  const long pieces = (lines + perPiece - 1) / perPiece;
  const std::string raw = "split -a 4 -l " + std::to_string(perPiece) + " " +
                          FolderItem(file.string()).ShellPath() + " " +
                          FolderItem(rawTarget.string()).ShellPath() + "/";
  int rawFailures = 0;
  // Each run must leave exactly the pieces that the lines make; then its folder goes.
  long wrongPieces = 0;
  const auto piecesCounted = [&](const fs::path& folder) {
    std::error_code missing;
    wrongPieces +=
        std::distance(fs::directory_iterator(folder, missing), fs::directory_iterator()) != pieces;
    fs::remove_all(folder);
  };
  compareInTurns(state, {{.name = "ours",
                          .prepare = [&] { main.chooseFolder(out); },
                          .run = [&] { main.pressSplit(); },
                          .settled = settle,
                          .cleanUp = [&] { piecesCounted(target); }},
                         {.name = "split",
                          .run =
                              [&] {
                                fs::create_directory(rawTarget);
                                rawFailures += runRaw(raw).status != 0;
                              },
                          .cleanUp = [&] { piecesCounted(rawTarget); }}});
  state.counters["lines_per_piece"] = static_cast<double>(perPiece);
  state.counters["pieces"] = static_cast<double>(pieces);
  state.counters["ratio_goal"] = lines <= smallFile ? 1.15 : 1.1;
  if (!main.desktop->messages.empty() || rawFailures != 0 ||
      !nonNil(main.window->result_text()).Text().starts_with("File successfully split"))
    state.SkipWithError("the split went wrong");
  else if (wrongPieces != 0)
    state.SkipWithError("a side did not write the pieces that the lines make");
}

// split's names for its first pieces, in its order: aaaa, aaab, and on.
std::vector<std::string> pieceNames(int count) {
  std::vector<std::string> names;
  for (int piece = 0; piece < count; ++piece) {
    std::string name(4, 'a');
    for (int letter = 3, rest = piece; letter >= 0; --letter, rest /= 26)
      name[letter] = static_cast<char>('a' + rest % 26);
    names.push_back(name);
  }
  return names;
}

// The command that the split handler builds to rename the pieces of that .csv, split by line into
// target. The handler shows the command in a message before it runs it, which is how it is
// known here without building it a second time; empty when the split did not get that far.
std::string handlersRenameCommand(const fs::path& csv, const fs::path& out,
                                  const fs::path& target) {
  MainWindow main;
  if (!main.shown())
    return "";
  main.count(csv);
  nonNil(main.window->lines_slider()).Value(1);
  main.split(out);
  settle();
  fs::remove_all(target);
  const std::vector<std::string>& messages = main.desktop->messages;
  if (!nonNil(main.window->result_text()).Text().starts_with("File successfully split") ||
      messages.empty() ||
      messages.front().find(FolderItem(target.string()).ShellPath()) == std::string::npos)
    return "";
  return messages.front();
}

// The rename of 1,000 pieces, each run in a fresh folder of empty pieces made unmeasured: the
// handler's command through Shell::Execute, as the handler runs it, against the loop a user types,
// `for f in dir/????; do mv "$f" "$f-name.csv"; done`, run raw, and against the floor, 1,000
// rename(2) calls made in this process.
void BM_Rename1000(benchmark::State& state) {
  constexpr int pieces = 1000;
  const fs::path csv = sourceFile(pieces, "pieces.csv");
  const fs::path out = benchFolder().root() / "out";
  const fs::path target = out / "1000-pieces_split";
  const std::string ours = handlersRenameCommand(csv, out, target);
  if (ours.empty())
    return state.SkipWithError("the split handler showed no rename command");
  const std::string suffix = "-1000-pieces.csv";
  std::vector<std::string> from, to;
  for (const std::string& name : pieceNames(pieces)) {
    from.push_back((target / name).string());
    to.push_back(from.back() + suffix);
  }
  const auto freshPieces = [&] {
    fs::create_directory(target);
    for (const std::string& piece : from)
      std::ofstream created(piece);
  };
  int failures = 0;
  // Every piece under its new name and nothing else; then the folder goes, for the next fresh one.
  const auto checkRenamed = [&] {
    std::error_code gone;
    const auto entries =
        std::distance(fs::directory_iterator(target, gone), fs::directory_iterator());
    const auto named = [](const std::string& name) { return fs::exists(name); };
    failures += entries != pieces || !std::all_of(to.begin(), to.end(), named);
    fs::remove_all(target);
  };
  Shell shell;
  const auto ourCommand = [&] {
    shell.Execute(ours);
    failures += shell.ErrorCode() != 0;
  };
  const std::string mvLoop = "for f in " + FolderItem(target.string()).ShellPath() +
                             "/????; do mv \"$f\" \"$f" + suffix + "\"; done";
  const auto userLoop = [&] { failures += runRaw(mvLoop).status != 0; };
  const auto renameCalls = [&] {
    for (size_t piece = 0; piece < from.size(); ++piece)
      failures += std::rename(from[piece].c_str(), to[piece].c_str()) != 0;
  };
  const auto side = [&](const std::string& name, const std::function<void()>& run) {
    return Side{.name = name, .prepare = freshPieces, .run = run, .cleanUp = checkRenamed};
  };
  compareInTurns(state, {side("ours", ourCommand), side("mv_loop", userLoop),
                         side("rename_calls", renameCalls)});
  if (failures != 0)
    state.SkipWithError("the pieces were not all renamed");
}

// The runner alone: Shell::Execute of a command that does nothing, against the same command run
// raw. What is left between them is what the runner adds to every command.
void BM_Runner(benchmark::State& state) {
  Shell shell;
  int failures = 0;
  compareInTurns(state, {{.name = "ours",
                          .run =
                              [&] {
                                shell.Execute("true");
                                failures += shell.ErrorCode() != 0;
                              }},
                         {.name = "raw", .run = [&] { failures += runRaw("true").status != 0; }}});
  state.counters["ratio_goal"] = 1.1;
  if (failures != 0)
    state.SkipWithError("a command failed");
}

// rssGrowth_KiB is how far the process's peak memory rose while the handlers worked: it stays 0
// whatever the file's size.
BENCHMARK(BM_Runner)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(301);
BENCHMARK(BM_Count)
    ->Arg(smallFile)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(201);
BENCHMARK(BM_Count)->Arg(oneMiB)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(101);
BENCHMARK(BM_Count)->Arg(tenMiB)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(51);
BENCHMARK(BM_Count)->Arg(largeFile)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);
BENCHMARK(BM_Split)
    ->Arg(smallFile)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(301);
BENCHMARK(BM_Split)->Arg(largeFile)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(7);
BENCHMARK(BM_Rename1000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(11);
}  // namespace
