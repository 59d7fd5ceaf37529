#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "mainwindow/Window1.h"
#include "tests/support/ScriptedDesktop.h"
#include "tests/support/TempHome.h"

// The main window's three steps driven as a person would: a fresh HOME with its own settings
// store, a scripted Desktop that answers the dialogs, and a new main window for every test.
class MainRoadTest : public ::testing::Test {
 protected:
  MainRoadTest();
  ~MainRoadTest() override;

  // Writes a source file into the test's own folder and gives its path.
  std::filesystem::path source(const std::string& name, const std::string& bytes) const;
  // A new folder in the test's own folder.
  std::filesystem::path folder(const std::string& name) const;
  // Step 1: answers the open-file dialog with the path and presses "Select File to Split".
  void choose(const std::filesystem::path& file);
  // Step 3: answers the select-folder dialog with the path (none: cancel) and presses "Split File".
  void splitInto(const std::filesystem::path& destination);
  void splitCancelled();

  // The text stored under "outputFolder", or "usedefault" when there is none.
  std::string storedOutputFolder() const;

  TempHome home;
  ScopedScriptedDesktop desktop;
  std::shared_ptr<Window1> window;
};

// The names in a folder, sorted.
std::vector<std::string> namesIn(const std::filesystem::path& folder);
// The contents of the files in a folder, in the order of their names.
std::vector<std::string> contentsIn(const std::filesystem::path& folder);
