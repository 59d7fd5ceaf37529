/*
 * Sets up and tears down the shared fixture: one process-wide Application, then fresh text file
 * types, a settings store and a new main window for each test. Helpers write files into the test's
 * folder and press the window's buttons after queuing the scripted dialog's answer.
 */
#include "tests/mainwindow/MainRoadTest.h"

#include <algorithm>

#include "app/TextFileTypes.h"
#include "preferences/prefs.h"
#include "runtime/Application.h"
#include "runtime/RuntimeException.h"

namespace fs = std::filesystem;

MainRoadTest::MainRoadTest() {
  // The Application is registered once per process and reused by every later test.
  if (!getAppObject())
    RuntimeRegisterAppObject(std::make_shared<Application>());
  buildTextFileTypes();
  prefs = std::make_shared<classPreferences>("Vardle SE");
  window = Window1::instance();
}

MainRoadTest::~MainRoadTest() {
  // The next test gets a new window with the layout's state.
  window->Close();
  prefs = nullptr;
  releaseTextFileTypes();
}

fs::path MainRoadTest::source(const std::string& name, const std::string& bytes) const {
  const fs::path file = home.work() / name;
  writeFile(file, bytes);
  return file;
}

fs::path MainRoadTest::folder(const std::string& name) const {
  const fs::path path = home.work() / name;
  fs::create_directories(path);
  return path;
}

// The answer is queued before the press, so the open dialog that the button raises finds it.
void MainRoadTest::choose(const fs::path& file) {
  desktop->filesToOpen.push_back(std::make_shared<FolderItem>(file.string()));
  nonNil(window->PushButton1()).Push();
}

void MainRoadTest::splitInto(const fs::path& destination) {
  desktop->foldersToChoose.push_back(std::make_shared<FolderItem>(destination.string()));
  nonNil(window->PushButton3()).Push();
}

void MainRoadTest::splitCancelled() {
  nonNil(window->PushButton3()).Push();
}

std::string MainRoadTest::storedOutputFolder() const {
  return nonNil(prefs).getStringValue("outputFolder", "usedefault");
}

// Sorted because directory_iterator gives no fixed order; contentsIn relies on this order.
std::vector<std::string> namesIn(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

std::vector<std::string> contentsIn(const fs::path& folder) {
  std::vector<std::string> contents;
  for (const std::string& name : namesIn(folder))
    contents.push_back(readFile(folder / name));
  return contents;
}
