#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench/TemporaryFolder.h"
#include "preferences/classPreferences.h"

namespace fs = std::filesystem;

namespace {
// A fresh HOME and application-data folder, so that the store makes its own file and the
// user's settings are never touched.
class BenchHome {
 public:
  BenchHome() {
    fs::create_directories(folder_.root() / ".local/share");
    remember("HOME", home_);
    remember("XDG_DATA_HOME", dataHome_);
    setenv("HOME", folder_.root().c_str(), 1);
    setenv("XDG_DATA_HOME", (folder_.root() / ".local/share").c_str(), 1);
  }
  ~BenchHome() {
    restore("HOME", home_);
    restore("XDG_DATA_HOME", dataHome_);
  }
  BenchHome(const BenchHome&) = delete;
  BenchHome& operator=(const BenchHome&) = delete;

 private:
  using Saved = std::pair<bool, std::string>;
  static void remember(const char* name, Saved& saved) {
    const char* value = std::getenv(name);
    saved = {value != nullptr, value ? value : ""};
  }
  static void restore(const char* name, const Saved& saved) {
    if (saved.first)
      setenv(name, saved.second.c_str(), 1);
    else
      unsetenv(name);
  }

  TemporaryFolder folder_{"vardle-bench"};
  Saved home_, dataHome_;
};

const std::string outputFolder = "/home/user/Documents/Split output";

// One settings read as the split makes it: a connection attempt and one SELECT.
void BM_PreferencesRead(benchmark::State& state) {
  BenchHome home;
  classPreferences store("Vardle SE");
  store.setStringValue("outputFolder", outputFolder);
  for (auto _ : state)
    benchmark::DoNotOptimize(store.getStringValue("outputFolder", "usedefault"));
  if (store.getStringValue("outputFolder", "usedefault") != outputFolder)
    state.SkipWithError("the setting was not stored");
}
BENCHMARK(BM_PreferencesRead);

// One settings write of a stored key: a connection attempt, then one SELECT and one UPDATE in one
// immediate transaction committed to the file. The value alternates so that every UPDATE changes
// the row.
void BM_PreferencesWrite(benchmark::State& state) {
  BenchHome home;
  classPreferences store("Vardle SE");
  const std::string values[] = {outputFolder, outputFolder + " 2"};
  size_t next = 0;
  store.setStringValue("outputFolder", values[next]);
  for (auto _ : state) {
    next ^= 1;
    store.setStringValue("outputFolder", values[next]);
  }
  if (store.getStringValue("outputFolder", "usedefault") != values[next])
    state.SkipWithError("the setting was not stored");
}
BENCHMARK(BM_PreferencesWrite);

// One settings write of the value that the key holds already, as the split makes it when the user
// picks the same output folder again.
void BM_PreferencesWriteSame(benchmark::State& state) {
  BenchHome home;
  classPreferences store("Vardle SE");
  store.setStringValue("outputFolder", outputFolder);
  for (auto _ : state)
    store.setStringValue("outputFolder", outputFolder);
  if (store.getStringValue("outputFolder", "usedefault") != outputFolder)
    state.SkipWithError("the setting was not stored");
}
BENCHMARK(BM_PreferencesWriteSame);
}  // namespace
