#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "runtime/FolderItem.h"
#include "runtime/Shell.h"
#include "tests/support/TempHome.h"

namespace {

namespace fs = std::filesystem;

TEST(FolderItemTest, PathsAndNames) {
  FolderItem item("/tmp/some folder/");
  EXPECT_EQ(item.NativePath(), "/tmp/some folder");
  EXPECT_EQ(item.Name(), "some folder");
  EXPECT_EQ(item.Child("a b.txt")->NativePath(), "/tmp/some folder/a b.txt");
  // An absolute name stays inside the folder.
  EXPECT_EQ(item.Child("/etc")->NativePath(), "/tmp/some folder/etc");
  EXPECT_EQ(FolderItem("/Users/O'Brien").ShellPath(), "'/Users/O'\\''Brien'");
  EXPECT_EQ(FolderItem("").NativePath(), "");
  EXPECT_FALSE(FolderItem("").Exists());
}

TEST(FolderItemTest, ExistenceReadabilityAndFolderCreation) {
  TempHome home;
  FolderItem folder((home.work() / "new").string());
  EXPECT_FALSE(folder.Exists());
  EXPECT_TRUE(folder.CreateAsFolder());
  EXPECT_TRUE(folder.Exists());
  EXPECT_TRUE(folder.IsFolder());
  EXPECT_FALSE(folder.CreateAsFolder()) << "an existing folder is not made again";
  EXPECT_FALSE(FolderItem((home.work() / "missing/inner").string()).CreateAsFolder());

  writeFile(home.work() / "file", "x");
  EXPECT_TRUE(FolderItem((home.work() / "file").string()).IsReadable());
  EXPECT_FALSE(FolderItem((home.work() / "nothing").string()).IsReadable());
}

// The reason is the system's, in its own words; a folder that is made leaves none.
TEST(FolderItemTest, AFolderThatIsNotMadeSaysWhy) {
  TempHome home;
  const fs::path w = home.work();
  writeFile(w / "file", "x");
  fs::create_directory(w / "taken");
  const struct {
    fs::path path;
    std::errc error;
    const char* words;
  } cases[] = {
      {w / "taken", std::errc::file_exists, "File exists"},
      {w / "missing/inner", std::errc::no_such_file_or_directory, "No such file or directory"},
      {w / "file/inner", std::errc::not_a_directory, "Not a directory"},
      {w / std::string(256, 'x'), std::errc::filename_too_long, "File name too long"},
  };
  for (const auto& c : cases) {
    std::error_code why = std::make_error_code(std::errc::interrupted);
    EXPECT_FALSE(FolderItem(c.path.string()).CreateAsFolder(why)) << c.path;
    EXPECT_EQ(why, c.error) << c.path;
    EXPECT_EQ(why.message(), c.words) << c.path;
  }
  std::error_code why = std::make_error_code(std::errc::interrupted);
  EXPECT_TRUE(FolderItem((w / "new").string()).CreateAsFolder(why));
  EXPECT_FALSE(why);
  EXPECT_TRUE(fs::is_directory(w / "new"));
}

// Only an empty folder is one, and only an empty folder goes: a file, or a folder that holds
// anything (a hidden entry too), stays as it is.
TEST(FolderItemTest, IsEmptyFolderAndDeleteEmptyFolder) {
  TempHome home;
  const fs::path w = home.work();
  fs::create_directory(w / "empty");
  fs::create_directories(w / "full/inner");
  writeFile(w / "full/file", "x");
  fs::create_directory(w / "hidden");
  writeFile(w / "hidden/.file", "x");
  writeFile(w / "file", "x");
  fs::create_directory(w / "other empty");
  fs::create_directory_symlink(w / "other empty", w / "link to empty");
  const struct {
    const char* name;
    bool empty;
    bool deleted;
  } cases[] = {{"empty", true, true},  {"full", false, false},    {"hidden", false, false},
               {"file", false, false}, {"nothing", false, false}, {"link to empty", true, false}};
  for (const auto& c : cases) {
    const FolderItem item((w / c.name).string());
    EXPECT_EQ(item.IsEmptyFolder(), c.empty) << c.name;
    EXPECT_EQ(item.DeleteEmptyFolder(), c.deleted) << c.name;
  }
  EXPECT_FALSE(fs::exists(w / "empty"));
  EXPECT_EQ(readFile(w / "file"), "x");
  EXPECT_EQ(readFile(w / "full/file"), "x");
  EXPECT_EQ(readFile(w / "hidden/.file"), "x");
  EXPECT_TRUE(fs::is_directory(w / "full/inner"));
  EXPECT_TRUE(fs::is_directory(w / "other empty"));
  EXPECT_FALSE(FolderItem("").IsEmptyFolder());
}

// Links are followed: a link to a file is a file, a link to a pipe or to nothing is not.
TEST(FolderItemTest, OnlyARegularFileIsOne) {
  TempHome home;
  const fs::path w = home.work();
  writeFile(w / "file", "x");
  fs::create_symlink(w / "file", w / "link to file");
  ASSERT_EQ(mkfifo((w / "pipe").c_str(), 0600), 0);
  fs::create_symlink(w / "pipe", w / "link to pipe");
  fs::create_symlink(w / "nothing", w / "dangling");
  const std::pair<const char*, bool> cases[] = {
      {"file", true},          {"link to file", true}, {"pipe", false},
      {"link to pipe", false}, {"dangling", false},    {"nothing", false},
  };
  for (const auto& [name, regular] : cases)
    EXPECT_EQ(FolderItem((w / name).string()).IsRegularFile(), regular) << name;
  EXPECT_FALSE(FolderItem(w.string()).IsRegularFile());
  EXPECT_FALSE(FolderItem("/dev/zero").IsRegularFile());
  EXPECT_FALSE(FolderItem("").IsRegularFile());
}

// Read from the file itself, without waiting: whatever is not a regular file that could be read
// to its end (a pipe with no writer, an endless device, a folder, nothing) could not be read.
TEST(FolderItemTest, LastByteOfARegularFileOnly) {
  using Status = LastByteResult::Status;
  TempHome home;
  const fs::path w = home.work();
  writeFile(w / "empty", "");
  writeFile(w / "one byte", "x");
  writeFile(w / "broken", "a\nb\n");
  writeFile(w / "unbroken", "a\nb");
  writeFile(w / "null", std::string("a\0", 2));
  fs::create_symlink(w / "unbroken", w / "link to file");
  // Sparse: an end beyond 4 GiB costs no disk.
  writeFile(w / "beyond 4 GiB", "");
  fs::resize_file(w / "beyond 4 GiB", (5ull << 30) - 1);
  std::ofstream(w / "beyond 4 GiB", std::ios::app) << 'z';
  ASSERT_EQ(mkfifo((w / "pipe").c_str(), 0600), 0);
  fs::create_symlink(w / "pipe", w / "link to pipe");
  fs::create_symlink("/dev/zero", w / "link to zero");
  fs::create_symlink(w / "nothing", w / "dangling");
  fs::create_directory(w / "folder");
  const struct {
    fs::path path;
    Status status;
    char byte;
  } cases[] = {
      {w / "empty", Status::EmptyFile, 0},
      {w / "one byte", Status::Found, 'x'},
      {w / "broken", Status::Found, '\n'},
      {w / "unbroken", Status::Found, 'b'},
      {w / "null", Status::Found, '\0'},
      {w / "link to file", Status::Found, 'b'},
      {w / "beyond 4 GiB", Status::Found, 'z'},
      {w / "pipe", Status::CouldNotRead, 0},
      {w / "link to pipe", Status::CouldNotRead, 0},
      {w / "link to zero", Status::CouldNotRead, 0},
      {w / "dangling", Status::CouldNotRead, 0},
      {w / "nothing", Status::CouldNotRead, 0},
      {w / "folder", Status::CouldNotRead, 0},
      {"", Status::CouldNotRead, 0},
  };
  for (const auto& c : cases) {
    const LastByteResult end = FolderItem(c.path.string()).LastByte();
    EXPECT_EQ(end.status, c.status) << c.path;
    EXPECT_EQ(end.byte, c.byte) << c.path;
  }
}

TEST(FolderItemTest, SpecialFoldersFollowTheUsersEnvironment) {
  TempHome home;
  EXPECT_EQ(SpecialFolder::ApplicationData()->NativePath(), home.dataHome().string());
  EXPECT_EQ(SpecialFolder::Documents()->NativePath(), (home.home() / "Documents").string());

  // A fresh account may have no application-data folder yet; asking for it makes it.
  fs::remove_all(home.home() / ".local");
  EXPECT_TRUE(SpecialFolder::ApplicationData()->IsFolder());
}

TEST(ShellTest, HostileFileNameReachesWcAsOneWord) {
  TempHome home;
  const std::string name = "a b 'q' \"d\" $HOME `id` ; & * \n x.txt";
  writeFile(home.work() / name, "1\n2\n3\n");
  FolderItem file((home.work() / name).string());

  Shell shell;
  shell.Execute("wc -l < " + file.ShellPath());
  EXPECT_EQ(shell.Result(), "3\n");
  EXPECT_EQ(shell.ErrorCode(), 0);
  // Nothing else was created beside the file.
  EXPECT_EQ(std::distance(fs::directory_iterator(home.work()), fs::directory_iterator()), 1);
}

TEST(ShellTest, ResultMergesOutputAndErrorCodeIsTheExitStatus) {
  struct Case {
    const char* command;
    const char* result;
    int errorCode;
  };
  const Case cases[] = {
      {"printf 'out'; printf 'err' >&2", "outerr", 0}, {"exit 3", "", 3},
      {"echo partial; false", "partial\n", 1},         {"kill -9 $$", "", 137},
      {"no-such-command-here 2>/dev/null", "", 127},
  };
  for (const auto& c : cases) {
    Shell shell;
    shell.Execute(c.command);
    EXPECT_EQ(shell.Result(), c.result) << c.command;
    EXPECT_EQ(shell.ErrorCode(), c.errorCode) << c.command;
  }
}

// A value read from a command's output must not take in what the shell or a tool warns about;
// merged, both streams keep the order in which they were printed.
TEST(ShellTest, ErrorsKeptApartStayOutOfTheResult) {
  const std::string command = "printf 'one '; printf 'warning ' >&2; printf 'two'";
  Shell merged;
  merged.Execute(command);
  EXPECT_EQ(merged.Result(), "one warning two");
  EXPECT_EQ(merged.ErrorOutput(), "");

  Shell apart;
  apart.KeepErrorsApart(true);
  apart.Execute(command);
  EXPECT_EQ(apart.Result(), "one two");
  EXPECT_EQ(apart.ErrorOutput(), "warning ");
  EXPECT_EQ(apart.ErrorCode(), 0);
}

// The test's own standard input holds data while the command runs, so that a command that read
// ours would count it.
TEST(ShellTest, CommandsReadNoStandardInput) {
  TempHome home;
  const fs::path input = home.work() / "input";
  writeFile(input, "data a command must not see\n");
  const int ours = dup(0);
  ASSERT_GE(ours, 0);
  const int data = open(input.c_str(), O_RDONLY);
  ASSERT_GE(data, 0);
  dup2(data, 0);
  close(data);

  Shell shell;
  shell.Execute("cat | wc -c");

  dup2(ours, 0);
  close(ours);
  EXPECT_EQ(std::stoi(shell.Result()), 0);
}

}  // namespace

namespace {

TEST(ShellTest, WindowsKeepWorkingButClicksDuringACommandAreDropped) {
  TempHome home;
  const fs::path clicked = home.work() / "clicked";
  QPushButton button("Split File");
  button.show();
  int clicks = 0;
  QObject::connect(&button, &QPushButton::clicked, [&] { ++clicks; });

  // The command runs until the click has been made, and gives up only after a long time.
  bool timerRan = false;
  QTimer::singleShot(0, [&] {
    timerRan = true;
    QTest::mouseClick(&button, Qt::LeftButton);
    writeFile(clicked, "");
  });
  Shell shell;
  shell.Execute("i=0; while [ ! -e " + ShellWord(clicked.string()) +
                " ] && [ $i -lt 3000 ]; do sleep 0.01; i=$((i+1)); done");
  QCoreApplication::processEvents();

  EXPECT_TRUE(timerRan) << "the event loop ran while the command did";
  EXPECT_EQ(clicks, 0) << "a click that arrived meanwhile was dropped, not queued";
  QTest::mouseClick(&button, Qt::LeftButton);
  EXPECT_EQ(clicks, 1);
}

}  // namespace
