#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/capability.h>
#include <linux/fs.h>
#include <linux/securebits.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <QTimer>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "preferences/prefs.h"
#include "runtime/Shell.h"
#include "runtime/Text.h"
#include "tests/mainwindow/MainRoadTest.h"
#include "tests/support/DescriptorsLeft.h"
#include "tests/support/SlowSplit.h"
#include "tests/support/StandInTools.h"

namespace fs = std::filesystem;
using Strings = std::vector<std::string>;

namespace {
using SplitTest = MainRoadTest;

const std::string done = " folder in the folder you selected.";

std::string successText(const std::string& target) {
  return "File successfully split. check the " + target + done;
}

std::string notSplitText(const fs::path& target) {
  return "The file could not be split completely. The sub-files written so far are in " +
         target.string() + ".";
}

const std::string nothingWritten = "The file could not be split: no sub-file was written.";

// A text as the shell word the window writes: single-quoted, each ' written as '\''.
std::string quoted(const std::string& text) {
  // Appended in steps: GCC 12 warns wrongly about the joined form in Release builds.
  std::string word = "'";
  word += replaceAll(text, "'", "'\\''");
  word += "'";
  return word;
}

// The rename command as the first message box shows it.
std::string renameShown(const fs::path& target, const std::string& suffix) {
  return "for FILENAME in " + quoted(target.string()) +
         "/????; do case ${FILENAME##*/} in *[!abcdefghijklmnopqrstuvwxyz]*) continue;; esac; "
         "if [ ! -f \"$FILENAME\" ] || [ -L \"$FILENAME\" ]; then continue; fi; "
         "NEWNAME=\"$FILENAME\"" +
         quoted(suffix) +
         "; if [ -e \"$NEWNAME\" ] || [ -L \"$NEWNAME\" ]; then printf '%s already exists.\\n' "
         "\"$NEWNAME\"; exit 1; fi; mv -n \"$FILENAME\" \"$NEWNAME\" || exit 1; "
         "if [ -e \"$FILENAME\" ]; then printf '%s was not renamed.\\n' \"$FILENAME\"; exit 1; fi; "
         "done";
}

struct NamingCase {
  std::string source;
  std::string target;
  std::string suffix;  // appended to each piece's name; empty: no renaming
};

void PrintTo(const NamingCase& c, std::ostream* os) {
  *os << c.source;
}

class NamingTable : public MainRoadTest, public ::testing::WithParamInterface<NamingCase> {};

TEST_P(NamingTable, PiecesGoIntoTheNamedFolderWithTheSourcesBytes) {
  const NamingCase& c = GetParam();
  const std::string bytes = numberedLines(1, 5);
  const fs::path file = source(c.source, bytes);
  const fs::path out = folder("out");
  choose(file);
  window->lines_slider()->Value(2);

  splitInto(out);

  const fs::path target = out / c.target;
  EXPECT_EQ(namesIn(out), Strings{c.target});
  const Strings pieces = {"aaaa" + c.suffix, "aaab" + c.suffix, "aaac" + c.suffix};
  EXPECT_EQ(namesIn(target), pieces);
  EXPECT_EQ(contentsIn(target),
            (Strings{numberedLines(1, 2), numberedLines(3, 4), numberedLines(5, 5)}));
  EXPECT_EQ(readFile(file), bytes);
  if (c.suffix.empty())
    EXPECT_TRUE(desktop->messages().empty());
  else
    EXPECT_EQ(desktop->messages(), (Strings{renameShown(target, c.suffix), ""}));
  EXPECT_EQ(window->result_text()->Text(), successText(c.target));
  EXPECT_FALSE(window->ProgressWheel1()->Visible());
  EXPECT_EQ(storedOutputFolder(), out.string());
}

INSTANTIATE_TEST_SUITE_P(
    Names, NamingTable,
    ::testing::Values(NamingCase{"Sales Report (2016).csv", "Sales-Report-2016_split",
                                 "-Sales-Report-2016.csv"},
                      NamingCase{"notes.txt.bak", "notes.txt_split", "-notes.txt.txt"},
                      NamingCase{"my.csv.txt", "my.csv_split", "-my.csv.csv"},
                      NamingCase{"data.tsv", "data.tsv_split", ""},
                      NamingCase{"REPORT.CSV", "REPORT_split", "-REPORT.csv"},
                      NamingCase{"plain notes.txt", "plain-notes_split", "-plain-notes.txt"}));

// A timer that fires inside the shell's wait sees what the user sees while the tools work; the
// split is held until it has looked.
TEST_F(SplitTest, WhileTheToolsWorkTheWheelShowsAndTheResultSaysWorking) {
  choose(source("a.csv", "1\n2\n3\n"));
  const SlowSplit split(home.path());
  bool wheel = false;
  std::string text;
  QTimer::singleShot(0, [&] {
    wheel = window->ProgressWheel1()->Visible();
    text = window->result_text()->Text();
    split.letGo();
  });

  splitInto(folder("out"));

  EXPECT_TRUE(wheel);
  EXPECT_EQ(text, "Working...");
  EXPECT_FALSE(window->ProgressWheel1()->Visible());
}

// An exception that leaves the press (here from the box that shows the rename command, while
// the tools work) is shown by the runtime, and the wheel and "Working..." do not outlast it.
TEST_F(SplitTest, AnExceptionStillEndsTheWork) {
  choose(source("t.csv", "1\n2\n"));
  const fs::path out = folder("out");
  desktop->onMessage = [](const std::string& text) {
    if (text.starts_with("for FILENAME"))
      throw std::runtime_error("the box could not be shown");
  };

  splitInto(out);

  EXPECT_EQ(desktop->messages(),
            (Strings{renameShown(out / "t_split", "-t.csv"),
                     "An exception of class std::runtime_error was not handled: the box could not "
                     "be shown"}));
  EXPECT_EQ(window->result_text()->Text(), "");
  EXPECT_FALSE(window->ProgressWheel1()->Visible());
}

TEST_F(SplitTest, TheDialogStartsInDocumentsAndAskedForTheFolder) {
  choose(source("a.txt", "1\n2\n"));
  splitCancelled();

  ASSERT_EQ(desktop->calls.size(), 2u);
  const auto& call = desktop->calls.back();
  ASSERT_EQ(call.kind, ScriptedDesktop::Call::Kind::ChooseFolder);
  EXPECT_EQ(call.folderRequest.actionButtonCaption, "Select");
  EXPECT_EQ(call.folderRequest.title, "Select a folder for your sub-files");
  EXPECT_EQ(call.folderRequest.promptText, "Select a folder for your sub-files");
  ASSERT_TRUE(call.folderRequest.initialDirectory);
  EXPECT_EQ(call.folderRequest.initialDirectory->NativePath(),
            (home.home() / "Documents").string());
}

TEST_F(SplitTest, ACancelledDialogStoresCreatesAndRunsNothing) {
  choose(source("a.txt", "1\n2\n"));
  window->result_text()->Text("earlier text");

  splitCancelled();

  EXPECT_EQ(storedOutputFolder(), "usedefault");
  EXPECT_EQ(window->result_text()->Text(), "earlier text");
  EXPECT_TRUE(namesIn(home.home() / "Documents").empty());
  EXPECT_FALSE(window->ProgressWheel1()->Visible());
  EXPECT_TRUE(desktop->messages().empty());

  window->result_text()->Text("Working...");
  splitCancelled();
  EXPECT_EQ(window->result_text()->Text(), "");
}

// The destination outlives the store: a new store and a new window start the dialog there.
TEST_F(SplitTest, TheChosenFolderIsRememberedAcrossARestart) {
  const fs::path out = folder("my out's dir");
  choose(source("a.tsv", "1\n2\n"));
  splitInto(out);
  ASSERT_EQ(storedOutputFolder(), out.string());

  window->Close();
  prefs = std::make_shared<classPreferences>("Vardle SE");
  window = Window1::instance();
  choose(source("b.tsv", "1\n"));
  splitCancelled();

  const auto& call = desktop->calls.back();
  ASSERT_TRUE(call.folderRequest.initialDirectory);
  EXPECT_EQ(call.folderRequest.initialDirectory->NativePath(), out.string());
}

TEST_F(SplitTest, ASecondSplitIntoTheSameFolderStopsAndChangesNothing) {
  const fs::path out = folder("out");
  choose(source("a.tsv", "1\n2\n3\n"));
  splitInto(out);
  const fs::path target = out / "a.tsv_split";
  const Strings before = contentsIn(target);
  prefs->setStringValue("outputFolder", "/elsewhere");
  window->lines_slider()->Value(1);

  splitInto(out);

  EXPECT_EQ(desktop->messages(),
            Strings{"Sub-files already exist. Please delete or rename the existing a.tsv_split "
                    "folder."});
  EXPECT_EQ(namesIn(out), Strings{"a.tsv_split"});
  EXPECT_EQ(contentsIn(target), before);
  EXPECT_EQ(window->result_text()->Text(), successText("a.tsv_split"));
  EXPECT_FALSE(window->ProgressWheel1()->Visible());
  EXPECT_EQ(storedOutputFolder(), out.string());
}

// Carriage returns become line feeds on the way; the last line keeps having no line break, and
// the count promised the piece it is in.
TEST_F(SplitTest, ACarriageReturnFileIsSplitWithLineFeeds) {
  const fs::path out = folder("out");
  choose(source("mac.tsv", "a\rb\rc\rd\re"));
  ASSERT_TRUE(window->useTRtrick);
  window->lines_slider()->Value(2);
  ASSERT_EQ(window->analysis()->Text(), "At 2 lines per file, you will get 3 sub-files.");

  splitInto(out);

  EXPECT_EQ(contentsIn(out / "mac.tsv_split"), (Strings{"a\nb\n", "c\nd\n", "e"}));
  EXPECT_EQ(window->result_text()->Text(), successText("mac.tsv_split"));
}

TEST_F(SplitTest, AnUnbrokenLastLineIsThePieceTheAnalysisPromised) {
  const fs::path out = folder("out");
  choose(source("five.tsv", "1\r\n2\r\n3\r\n4\r\n5"));
  window->lines_slider()->Value(2);
  ASSERT_EQ(window->analysis()->Text(), "At 2 lines per file, you will get 3 sub-files.");

  splitInto(out);

  EXPECT_EQ(contentsIn(out / "five.tsv_split"), (Strings{"1\r\n2\r\n", "3\r\n4\r\n", "5"}));
}

// Blanks and a quote in the destination, and every character the shell treats specially in the
// source's name: each piece is renamed, nothing runs, and nothing appears outside the folder.
TEST_F(SplitTest, HostileNamesAreRenamedAndRunNothing) {
  const std::string base =
      "$(mkdir PWNED) `mkdir PWNED2`; a & b | c > d < e * ? 'q' \"dq\" \\ \xC3\xBC\nnew line";
  const std::string cleaned =
      "$mkdir-PWNED-`mkdir-PWNED2`;-a-&-b-|-c->-d-<-e-*-?-'q'-\"dq\"-\\-\xC3\xBC\nnew-line";
  const fs::path out = folder("out dir/it's \"here\" $HOME");
  const fs::path file = source(base + ".csv", numberedLines(1, 3));
  choose(file);
  window->lines_slider()->Value(2);

  splitInto(out);

  const fs::path target = out / (cleaned + "_split");
  EXPECT_EQ(namesIn(out), Strings{cleaned + "_split"});
  EXPECT_EQ(namesIn(target), (Strings{"aaaa-" + cleaned + ".csv", "aaab-" + cleaned + ".csv"}));
  EXPECT_EQ(desktop->messages(), (Strings{renameShown(target, "-" + cleaned + ".csv"), ""}));
  EXPECT_EQ(window->result_text()->Text(), successText(cleaned + "_split"));
  for (const fs::path& where : {fs::current_path(), home.work(), home.home(), out, target}) {
    EXPECT_FALSE(fs::exists(where / "PWNED")) << where;
    EXPECT_FALSE(fs::exists(where / "PWNED2")) << where;
  }
  EXPECT_EQ(namesIn(home.work()), (Strings{base + ".csv", "out dir"}));
}

const std::string notSelected = "File not selected or not readable. Please select a file to split.";

std::string refusal(const std::string& name, const std::string& why) {
  return "The file *" + name + "* cannot be split: " + why + " Please select a file to split.";
}

struct ChangedCase {
  const char* label;
  std::function<void(const fs::path& file)> change;
  std::string why;    // the box's reason
  std::string step1;  // what step 1 says of the file now
};

void PrintTo(const ChangedCase& c, std::ostream* os) {
  *os << c.label;
}

class ChangedSource : public MainRoadTest, public ::testing::WithParamInterface<ChangedCase> {};

// Root reads any file whatever its mode bits, and access(), which tells the window whether a file
// is readable, grants root all it could take. For the object's lifetime this thread sets aside
// the two capabilities that override mode bits and has access() judge by those in effect, so
// that mode bits bind it as they bind the file's owner. Nothing changes where it cannot.
class ModeBitsBind {
 public:
  ModeBitsBind() {
    if (::syscall(SYS_capget, &header_, saved_) != 0)
      return;
    securebits_ = ::prctl(PR_GET_SECUREBITS);
    __user_cap_data_struct reduced[2] = {saved_[0], saved_[1]};
    reduced[0].effective &= ~(CAP_TO_MASK(CAP_DAC_OVERRIDE) | CAP_TO_MASK(CAP_DAC_READ_SEARCH));
    active_ = securebits_ >= 0 &&
              ::prctl(PR_SET_SECUREBITS, securebits_ | SECBIT_NO_SETUID_FIXUP) == 0 &&
              ::syscall(SYS_capset, &header_, reduced) == 0;
  }
  ~ModeBitsBind() {
    if (!active_)
      return;
    ::syscall(SYS_capset, &header_, saved_);
    ::prctl(PR_SET_SECUREBITS, securebits_);
  }
  ModeBitsBind(const ModeBitsBind&) = delete;
  ModeBitsBind& operator=(const ModeBitsBind&) = delete;

 private:
  __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct saved_[2]{};
  int securebits_ = -1;
  bool active_ = false;
};

// The counted file is no longer one that split can read to a piece: the press refuses it before
// any folder or command and says why, and an earlier run's success does not stay in the result
// as if it were this one's. Stand-ins record any tool that runs (and read nothing, so that a
// fault shows as a failed test rather than a hang or a full disk).
TEST_P(ChangedSource, IsRefusedBeforeAnythingIsMadeOrRunAndSaysWhy) {
  const fs::path out = folder("out");
  choose(source("earlier.tsv", "1\n2\n"));
  splitInto(out);
  ASSERT_EQ(window->result_text()->Text(), successText("earlier.tsv_split"));
  const fs::path file = source("changed.csv", "1\n2\n3\n");
  choose(file);
  ASSERT_TRUE(window->PushButton3()->Enabled());
  GetParam().change(file);
  ModeBitsBind modeBits;
  if (::access(file.c_str(), R_OK) == 0 && fs::is_regular_file(file) && fs::file_size(file) > 0)
    GTEST_SKIP() << "this thread reads files whatever their mode bits, and cannot give that up";
  const fs::path calls = home.path() / "calls";
  StandInTools tools(home.path() / "bin");
  for (const char* tool : {"split", "tr", "mv", "wc", "cat"})
    tools.add(tool, "echo \"$0\" >> " + ShellWord(calls.string()));
  desktop->calls.clear();
  prefs->setStringValue("outputFolder", "/elsewhere");

  splitInto(out);

  const std::string text = refusal("changed.csv", GetParam().why);
  EXPECT_EQ(desktop->messages(), Strings{text});
  EXPECT_EQ(window->result_text()->Text(), text);
  EXPECT_EQ(window->step1text()->Text(), GetParam().step1);
  EXPECT_FALSE(window->GroupBox1()->Enabled());
  EXPECT_FALSE(window->PushButton3()->Enabled());
  EXPECT_EQ(namesIn(out), Strings{"earlier.tsv_split"});
  EXPECT_FALSE(fs::exists(calls)) << readFile(calls);
  EXPECT_FALSE(window->ProgressWheel1()->Visible());
  EXPECT_EQ(storedOutputFolder(), out.string());
}

INSTANTIATE_TEST_SUITE_P(
    Changes, ChangedSource,
    ::testing::Values(
        ChangedCase{"Pipe",
                    [](const fs::path& file) {
                      fs::remove(file);
                      ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
                    },
                    "it is no longer a regular file.", notSelected},
        ChangedCase{"LinkToAnEndlessDevice",
                    [](const fs::path& file) {
                      fs::remove(file);
                      fs::create_symlink("/dev/zero", file);
                    },
                    "it is no longer a regular file.", notSelected},
        ChangedCase{"Removed", [](const fs::path& file) { fs::remove(file); },
                    "it is no longer there.", notSelected},
        ChangedCase{"Unreadable",
                    [](const fs::path& file) { fs::permissions(file, fs::perms::none); },
                    "it is not readable.", notSelected},
        ChangedCase{"Folder",
                    [](const fs::path& file) {
                      fs::remove(file);
                      fs::create_directory(file);
                    },
                    "it is no longer a regular file.", notSelected},
        // split writes nothing for an empty file and succeeds; step 1 would count no line.
        ChangedCase{"Emptied", [](const fs::path& file) { writeFile(file, ""); }, "it is empty.",
                    "The file is *changed.csv* "}));

// tr passes on part of the file and then fails, as on a read error: what split made of it is
// not a success.
TEST_F(SplitTest, ATrThatFailsPartWayFailsTheSplit) {
  const fs::path out = folder("out");
  choose(source("mac.tsv", "a\rb\rc\rd\r"));
  ASSERT_TRUE(window->useTRtrick);
  window->lines_slider()->Value(2);
  StandInTools tools(home.path() / "bin");
  tools.add("tr", "printf 'a\\nb\\n'; echo 'tr: read error' >&2; exit 1");

  splitInto(out);

  const fs::path target = out / "mac.tsv_split";
  const std::string summary = notSplitText(target);
  EXPECT_EQ(desktop->messages(), Strings{summary + "\n\ntr: read error"});
  EXPECT_EQ(window->result_text()->Text(), summary);
  EXPECT_EQ(contentsIn(target), Strings{"a\nb\n"});
}

// A failing split that prints the lines "line 1" to "line <count>" on its error output.
std::string printsLines(int count) {
  return "i=1; while [ $i -le " + str(count) +
         " ]; do echo \"line $i\" >&2; i=$((i+1)); done; exit 1";
}

// A failing split that prints one line on its error output: a lead, a text repeated, a trail.
std::string printsOneLine(const std::string& lead, const std::string& repeated, int times,
                          const std::string& trail) {
  return "printf '" + lead + "' >&2; i=0; while [ $i -lt " + str(times) + " ]; do printf '" +
         repeated + "' >&2; i=$((i+1)); done; printf '" + trail + "\\n' >&2; exit 1";
}

std::string repeated(const std::string& text, int times) {
  std::string all;
  for (int i = 0; i < times; ++i)
    all += text;
  return all;
}

// Numbered lines as a box shows them: no line break after the last.
std::string linesShown(int first, int last) {
  std::string lines = numberedLines(first, last);
  lines.pop_back();
  return lines;
}

struct PrintedCase {
  const char* label;
  std::string body;   // the stand-in split's
  std::string shown;  // below the summary and an empty line; nothing shows the summary alone
};

void PrintTo(const PrintedCase& c, std::ostream* os) {
  *os << c.label;
}

class FailureBox : public MainRoadTest, public ::testing::WithParamInterface<PrintedCase> {};

// A failure box shows a screenful of what the tool printed: its first and last lines, each cut
// to what a screen holds, and the whole text when it fits; it never ends in an empty line.
TEST_P(FailureBox, ShowsAScreenfulOfWhatTheToolPrinted) {
  const fs::path out = folder("out");
  choose(source("p.tsv", "1\n2\n"));
  StandInTools tools(home.path() / "bin");
  tools.add("split", GetParam().body);

  splitInto(out);

  const std::string& shown = GetParam().shown;
  EXPECT_EQ(desktop->messages(),
            Strings{shown.empty() ? nothingWritten : nothingWritten + "\n\n" + shown});
  EXPECT_EQ(window->result_text()->Text(), nothingWritten);
}

INSTANTIATE_TEST_SUITE_P(
    Outputs, FailureBox,
    ::testing::Values(
        PrintedCase{"TwentyLinesStayWhole", printsLines(20), linesShown(1, 20)},
        PrintedCase{"TwentyOneLinesLoseTheMiddle", printsLines(21),
                    numberedLines(1, 10) + "...\n" + linesShown(12, 21)},
        PrintedCase{"LineBreaksAtTheEndAreNoLines", "printf 'a\\n\\nb\\n\\n\\n' >&2; exit 1",
                    "a\n\nb"},
        PrintedCase{"OnlyLineBreaksShowNothing", "printf '\\n\\n' >&2; exit 1", ""},
        PrintedCase{"ALineOf200BytesStaysWhole", printsOneLine("", "a", 200, ""),
                    std::string(200, 'a')},
        // The start and the end of a longer line are kept: a tool names itself first and tells
        // what went wrong last.
        PrintedCase{"ALongerLineLosesItsMiddle",
                    printsOneLine("", "a", 100, "b" + std::string(100, 'c')),
                    std::string(100, 'a') + "..." + std::string(100, 'c')},
        // Both cuts fall inside two-byte characters, which go whole.
        PrintedCase{"ALongLineIsCutBetweenCharacters", printsOneLine("a", "\\303\\244", 150, "z"),
                    "a" + repeated("\xC3\xA4", 49) + "..." + repeated("\xC3\xA4", 49) + "z"}));

// Megabytes of error output, with one line of megabytes among the first: the box still shows at
// once, with the lines that tell where the tool started and where it ended.
TEST_F(SplitTest, AFloodOfErrorOutputIsCutToAScreenful) {
  const fs::path out = folder("out");
  choose(source("p.tsv", "1\n2\n"));
  StandInTools tools(home.path() / "bin");
  tools.add("split",
            "exec >&2; echo 'first line'; head -c 3000000 /dev/zero | tr '\\0' x; echo; "
            "yes 'middle line' | head -n 500000; echo 'last line'; exit 1");

  splitInto(out);

  const Strings messages = desktop->messages();
  ASSERT_EQ(messages.size(), 1u);
  const std::string& box = messages[0];
  ASSERT_LT(box.size(), 8u * 1024u);
  EXPECT_LE(std::count(box.begin(), box.end(), '\n'), 2 + 21) << box;
  EXPECT_TRUE(box.starts_with(nothingWritten + "\n\nfirst line\n" + std::string(100, 'x') + "..." +
                              std::string(100, 'x') + "\n"))
      << box;
  EXPECT_TRUE(textContains(box, "\n...\n")) << box;
  EXPECT_TRUE(box.ends_with("middle line\nlast line")) << box;
  EXPECT_EQ(window->result_text()->Text(), nothingWritten);
}

// Splits t.csv into aaaa, aaab and aaac; act runs while the first message box (the rename
// command) is open, as the user may leave it open for long.
class RenameTest : public MainRoadTest {
 protected:
  void splitWhileTheBoxIsOpen(const std::function<void()>& act) {
    choose(source("t.csv", numberedLines(1, 3)));
    window->lines_slider()->Value(1);
    desktop->onMessage = [act](const std::string& text) {
      if (text.starts_with("for FILENAME"))
        act();
    };
    splitInto(out);
  }

  const fs::path out = folder("out");
  const fs::path target = out / "t_split";
};

struct TakenCase {
  const char* label;
  std::function<void(const fs::path& taken)> take;
  std::function<void(const fs::path& taken)> unchanged;
};

void PrintTo(const TakenCase& c, std::ostream* os) {
  *os << c.label;
}

class TakenName : public RenameTest, public ::testing::WithParamInterface<TakenCase> {};

// A piece's new name taken meanwhile: the loop stops there, and nothing is moved into a folder
// or replaces a file.
TEST_P(TakenName, StopsTheRenameWithAFailure) {
  const fs::path taken = target / "aaab-t.csv";
  splitWhileTheBoxIsOpen([&] { GetParam().take(taken); });

  const std::string summary =
      "The file was split, but not every sub-file in " + target.string() + " could be renamed.";
  EXPECT_EQ(desktop->messages(), (Strings{renameShown(target, "-t.csv"),
                                          summary + "\n\n" + taken.string() + " already exists."}));
  EXPECT_EQ(window->result_text()->Text(), summary);
  EXPECT_EQ(namesIn(target), (Strings{"aaaa-t.csv", "aaab", "aaab-t.csv", "aaac"}));
  EXPECT_EQ(readFile(target / "aaab"), numberedLines(2, 2));
  GetParam().unchanged(taken);
}

INSTANTIATE_TEST_SUITE_P(
    Entries, TakenName,
    ::testing::Values(
        TakenCase{"File", [](const fs::path& taken) { writeFile(taken, "foreign"); },
                  [](const fs::path& taken) { EXPECT_EQ(readFile(taken), "foreign"); }},
        TakenCase{"Folder", [](const fs::path& taken) { fs::create_directory(taken); },
                  [](const fs::path& taken) { EXPECT_TRUE(namesIn(taken).empty()); }},
        TakenCase{"LinkToNothing",
                  [](const fs::path& taken) { fs::create_symlink("nowhere", taken); },
                  [](const fs::path& taken) {
                    EXPECT_EQ(fs::read_symlink(taken), "nowhere");
                    EXPECT_FALSE(fs::exists(taken.parent_path() / "nowhere"));
                  }}));

// Only names of four lower-case letters are split's: every other entry stays as it is.
TEST_F(RenameTest, EntriesThatAppearMeanwhileAreLeftAsTheyAre) {
  const Strings foreign = {".abc",
                           "ABCD",
                           "Abcd",
                           "ab1d",
                           "abc",
                           "abcde",
                           "notes.txt",
                           "\xC3\xA4"
                           "bc"};
  splitWhileTheBoxIsOpen([&] {
    for (const std::string& name : foreign)
      writeFile(target / name, name);
    // Named like pieces, but not files that split wrote.
    fs::create_directory(target / "zzzz");
    fs::create_symlink("aaaa", target / "zzzy");
  });

  EXPECT_EQ(desktop->messages(), (Strings{renameShown(target, "-t.csv"), ""}));
  EXPECT_EQ(window->result_text()->Text(), successText("t_split"));
  Strings expected = foreign;
  expected.insert(expected.end(), {"aaaa-t.csv", "aaab-t.csv", "aaac-t.csv", "zzzy", "zzzz"});
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(namesIn(target), expected);
  for (const std::string& name : foreign)
    EXPECT_EQ(readFile(target / name), name);
  EXPECT_TRUE(namesIn(target / "zzzz").empty());
  EXPECT_EQ(fs::read_symlink(target / "zzzy"), "aaaa");
}

// A file that takes a new name between the loop's test and the move: mv -n leaves both as they
// are and still reports success, which must not pass for a renamed piece.
TEST_F(RenameTest, APieceThatMvSkipsIsAFailure) {
  StandInTools tools(home.path() / "bin");
  tools.add("mv",
            "for last; do :; done; printf foreign > \"$last\"; "
            "PATH=/usr/bin:/bin exec mv \"$@\"");
  splitWhileTheBoxIsOpen([] {});

  const std::string summary =
      "The file was split, but not every sub-file in " + target.string() + " could be renamed.";
  EXPECT_EQ(desktop->messages(),
            (Strings{renameShown(target, "-t.csv"),
                     summary + "\n\n" + (target / "aaaa").string() + " was not renamed."}));
  EXPECT_EQ(window->result_text()->Text(), summary);
  EXPECT_EQ(readFile(target / "aaaa"), numberedLines(1, 1));
  EXPECT_EQ(readFile(target / "aaaa-t.csv"), "foreign");
}

// The source is emptied between the press's test and the split, so split writes nothing and
// succeeds: no success is shown, and the empty folder, which the run made, goes.
TEST_F(SplitTest, ASourceEmptiedAsTheSplitStartsIsNoSuccess) {
  const fs::path out = folder("out");
  const fs::path file = source("emptied.csv", "1\n2\n");
  choose(file);
  StandInTools tools(home.path() / "bin");
  tools.add("split", ": > " + ShellWord(file.string()) + "; PATH=/usr/bin:/bin exec split \"$@\"");

  splitInto(out);

  const std::string text = refusal("emptied.csv", "it was empty when split read it.");
  EXPECT_EQ(desktop->messages(), Strings{text});
  EXPECT_EQ(window->result_text()->Text(), text);
  EXPECT_TRUE(namesIn(out).empty());
  EXPECT_EQ(window->step1text()->Text(), "The file is *emptied.csv* ");
  EXPECT_FALSE(window->PushButton3()->Enabled());
  EXPECT_FALSE(window->ProgressWheel1()->Visible());
}

// A split that fails before it writes a piece leaves no folder of its own: the box says that
// nothing was written and still shows what the tool printed, and a second try finds no folder in
// its way.
TEST_F(SplitTest, ASplitThatFailsHavingWrittenNothingLeavesNoFolder) {
  const fs::path out = folder("out");
  choose(source("ten.csv", numberedLines(1, 10)));
  {
    const StandInTools tools(home.path() / "bin");
    tools.add("split", "echo 'split: no room' >&2; exit 1");
    splitInto(out);
  }

  EXPECT_EQ(desktop->messages(), Strings{nothingWritten + "\n\nsplit: no room"});
  EXPECT_EQ(window->result_text()->Text(), nothingWritten);
  EXPECT_TRUE(namesIn(out).empty());
  EXPECT_FALSE(window->ProgressWheel1()->Visible());

  desktop->calls.clear();
  splitInto(out);

  const fs::path target = out / "ten_split";
  EXPECT_EQ(desktop->messages(), (Strings{renameShown(target, "-ten.csv"), ""}));
  EXPECT_EQ(window->result_text()->Text(), successText("ten_split"));
  EXPECT_EQ(namesIn(target), (Strings{"aaaa-ten.csv", "aaab-ten.csv"}));
}

// A command that cannot start at all has written nothing either: the folder made for it goes, and
// the box gives the reason.
TEST_F(SplitTest, ACommandThatCannotStartLeavesNoFolder) {
  const fs::path out = folder("out");
  choose(source("ten.csv", numberedLines(1, 10)));
  // Split once first, as the press below does (a stored folder read, a box shown): the sanitizers'
  // first look at an object's type needs descriptors of its own.
  prefs->setStringValue("outputFolder", out.string());
  splitInto(folder("first"));
  desktop->calls.clear();
  {
    // The press reads the source's last byte through the one left; the command's pipe needs two.
    const DescriptorsLeft one(1);
    splitInto(out);
  }

  EXPECT_EQ(desktop->messages(),
            Strings{nothingWritten + "\n\nThe command could not be started: Too many open files."});
  EXPECT_EQ(window->result_text()->Text(), nothingWritten);
  EXPECT_TRUE(namesIn(out).empty());
  EXPECT_FALSE(window->ProgressWheel1()->Visible());
}

// A folder that holds nothing but cannot be removed (here its parent was made read-only while the
// tool ran) stays, and the box says so. Mode bits bind this thread as they bind an owner, where it
// can give up root's override.
TEST_F(SplitTest, AnEmptyFolderThatCannotBeRemovedIsSaidToStay) {
  const fs::path out = folder("out");
  choose(source("ten.csv", numberedLines(1, 10)));
  const StandInTools tools(home.path() / "bin");
  tools.add("split", "chmod a-w " + ShellWord(out.string()) + "; exit 1");
  bool bound = false;
  {
    const ModeBitsBind modeBits;
    splitInto(out);
    bound = ::access(out.c_str(), W_OK) != 0;
  }
  fs::permissions(out, fs::perms::owner_write, fs::perm_options::add);
  if (!bound)
    GTEST_SKIP() << "this thread writes whatever the mode bits, and cannot give that up";

  const fs::path target = out / "ten_split";
  const std::string text = nothingWritten + " The folder " + target.string() + " is left as it is.";
  EXPECT_EQ(desktop->messages(), Strings{text});
  EXPECT_EQ(window->result_text()->Text(), text);
  EXPECT_EQ(namesIn(out), Strings{"ten_split"});
  EXPECT_TRUE(namesIn(target).empty());
}

struct RefusalCase {
  const char* label;
  // Makes the chosen file one that the press refuses: changes it, or stands in for a tool.
  std::function<void(const fs::path& file, const StandInTools& tools)> stage;
  std::string why;
};

void PrintTo(const RefusalCase& c, std::ostream* os) {
  *os << c.label;
}

class RefusalGoes : public MainRoadTest, public ::testing::WithParamInterface<RefusalCase> {};

// A refusal speaks of the file it refused, so it goes when another file is chosen in step 1.
TEST_P(RefusalGoes, WhenAnotherFileIsChosen) {
  const fs::path victim = source("victim.csv", "1\n2\n");
  choose(victim);
  {
    const StandInTools tools(home.path() / "bin");
    GetParam().stage(victim, tools);
    splitInto(folder("out"));
  }
  ASSERT_EQ(window->result_text()->Text(), refusal("victim.csv", GetParam().why));

  choose(source("next.csv", numberedLines(1, 3)));

  EXPECT_EQ(window->result_text()->Text(), "");
  EXPECT_EQ(window->step1text()->Text(), "The file is *next.csv* 3 lines.");
  EXPECT_TRUE(window->PushButton3()->Enabled());
}

INSTANTIATE_TEST_SUITE_P(
    Refusals, RefusalGoes,
    ::testing::Values(
        RefusalCase{"Emptied",
                    [](const fs::path& file, const StandInTools&) { writeFile(file, ""); },
                    "it is empty."},
        RefusalCase{"Removed", [](const fs::path& file, const StandInTools&) { fs::remove(file); },
                    "it is no longer there."},
        RefusalCase{"EmptiedAsTheSplitStarts",
                    [](const fs::path& file, const StandInTools& tools) {
                      tools.add("split", ": > " + ShellWord(file.string()) +
                                             "; PATH=/usr/bin:/bin exec split \"$@\"");
                    },
                    "it was empty when split read it."}));

// An earlier success stays when another file is chosen, as it always has.
TEST_F(SplitTest, ASuccessStaysWhenAnotherFileIsChosen) {
  choose(source("first.tsv", "1\n2\n"));
  splitInto(folder("out"));

  choose(source("next.csv", numberedLines(1, 3)));

  EXPECT_EQ(window->result_text()->Text(), successText("first.tsv_split"));
}

enum class Destination { Folder, File, Gone, NotWritable, Immutable };

struct UnmakeableCase {
  const char* label;
  std::string sourceName;
  Destination destination;
  std::string target;
  std::string reason;  // the system's words, and the advice that follows them
};

void PrintTo(const UnmakeableCase& c, std::ostream* os) {
  *os << c.label;
}

// Marks a folder immutable for the object's lifetime, so that not even root may add to it.
// Nothing changes where the file system or the process cannot.
class Immutable {
 public:
  explicit Immutable(const fs::path& folder)
      : fd_(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    int flags = 0;
    if (fd_ < 0 || ::ioctl(fd_, FS_IOC_GETFLAGS, &flags) != 0)
      return;
    flags |= FS_IMMUTABLE_FL;
    active_ = ::ioctl(fd_, FS_IOC_SETFLAGS, &flags) == 0;
  }
  ~Immutable() {
    int flags = 0;
    if (active_ && ::ioctl(fd_, FS_IOC_GETFLAGS, &flags) == 0) {
      flags &= ~FS_IMMUTABLE_FL;
      ::ioctl(fd_, FS_IOC_SETFLAGS, &flags);
    }
    if (fd_ >= 0)
      ::close(fd_);
  }
  Immutable(const Immutable&) = delete;
  Immutable& operator=(const Immutable&) = delete;

  bool active() const { return active_; }

 private:
  int fd_;
  bool active_ = false;
};

class UnmakeableFolder : public MainRoadTest,
                         public ::testing::WithParamInterface<UnmakeableCase> {};

// The box names the system's reason and gives only advice that can help: a name too long for the
// file system is too long in any folder. Mode bits bind this thread as they bind an owner, where
// it can give up root's override; a full disk and a read-only file system cannot be made here
// without mounting one.
TEST_P(UnmakeableFolder, SaysTheSystemsReasonAndNothingRuns) {
  const UnmakeableCase& c = GetParam();
  const fs::path out = home.work() / "out";
  if (c.destination == Destination::File)
    writeFile(out, "not a folder");
  else if (c.destination != Destination::Gone)
    fs::create_directories(out);
  if (c.destination == Destination::NotWritable)
    fs::permissions(out, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
  choose(source(c.sourceName, "1\n2\n"));
  std::optional<Immutable> immutable;
  if (c.destination == Destination::Immutable && !immutable.emplace(out).active())
    GTEST_SKIP() << "this file system or process cannot mark a folder immutable";
  ModeBitsBind modeBits;
  if (c.destination == Destination::NotWritable && ::access(out.c_str(), W_OK) == 0)
    GTEST_SKIP() << "this thread writes whatever the mode bits, and cannot give that up";

  splitInto(out);

  const std::string text = "The folder " + (out / c.target).string() +
                           " could not be created, so the file was not split: " + c.reason;
  EXPECT_EQ(desktop->messages(), Strings{text});
  EXPECT_EQ(window->result_text()->Text(), text);
  std::error_code unreachable;  // the long name cannot even be looked up
  EXPECT_FALSE(fs::exists(out / c.target, unreachable));
  EXPECT_FALSE(window->ProgressWheel1()->Visible());
  EXPECT_EQ(storedOutputFolder(), out.string());
}

const std::string writeAdvice = " Please select a folder you can write to.";

INSTANTIATE_TEST_SUITE_P(
    Folders, UnmakeableFolder,
    ::testing::Values(UnmakeableCase{"NameTooLong", std::string(251, 'x') + ".txt",
                                     Destination::Folder, std::string(251, 'x') + "_split",
                                     "File name too long."},
                      UnmakeableCase{"DestinationIsAFile", "a.tsv", Destination::File,
                                     "a.tsv_split", "Not a directory."},
                      UnmakeableCase{"DestinationIsGone", "a.tsv", Destination::Gone, "a.tsv_split",
                                     "No such file or directory."},
                      UnmakeableCase{"DestinationIsNotWritable", "a.tsv", Destination::NotWritable,
                                     "a.tsv_split", "Permission denied." + writeAdvice},
                      UnmakeableCase{"DestinationIsImmutable", "a.tsv", Destination::Immutable,
                                     "a.tsv_split", "Operation not permitted." + writeAdvice}));

// Writes beyond a size fail for the tools the press starts, as a full disk would; the test
// process ignores the signal so that the tools see the error instead of dying.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = saved_;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, oldHandler_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit saved_{};
  void (*oldHandler_)(int) = nullptr;
};

TEST_F(SplitTest, AFailedWriteIsReportedAndLeavesTheSourceAndThePieces) {
  const fs::path out = folder("out");
  const std::string bytes = numberedLines(1, 20000);  // about 320 KB
  const fs::path file = source("big.csv", bytes);
  choose(file);
  {
    FileSizeLimit limit(64 * 1024);
    splitInto(out);
  }

  const fs::path target = out / "big_split";
  const Strings messages = desktop->messages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_TRUE(messages[0].starts_with(notSplitText(target) + "\n\n")) << messages[0];
  EXPECT_TRUE(textContains(messages[0], "File too large")) << messages[0];
  EXPECT_FALSE(window->result_text()->Text().starts_with("File successfully split"));
  EXPECT_EQ(readFile(file), bytes);
  const Strings pieces = namesIn(target);
  ASSERT_EQ(pieces, Strings{"aaaa"});
  EXPECT_EQ(fs::file_size(target / "aaaa"), 64u * 1024u);
  EXPECT_TRUE(bytes.starts_with(readFile(target / "aaaa")));
}

// A piece name that the file system cannot hold makes mv fail: the pieces keep their names and
// the failure replaces the empty second message box.
TEST_F(SplitTest, AFailedRenameIsReported) {
  const std::string base(248, 'r');
  const fs::path out = folder("out");
  choose(source(base + ".txt", "1\n2\n3\n"));
  window->lines_slider()->Value(1);

  splitInto(out);

  const fs::path target = out / (base + "_split");
  const std::string summary =
      "The file was split, but not every sub-file in " + target.string() + " could be renamed.";
  const Strings messages = desktop->messages();
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0], renameShown(target, "-" + base + ".txt"));
  EXPECT_TRUE(messages[1].starts_with(summary + "\n\n")) << messages[1];
  EXPECT_TRUE(textContains(messages[1], "File name too long")) << messages[1];
  EXPECT_EQ(window->result_text()->Text(), summary);
  EXPECT_EQ(namesIn(target), (Strings{"aaaa", "aaab", "aaac"}));
}
}  // namespace
