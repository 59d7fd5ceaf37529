#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "mainwindow/CarriageReturns.h"
#include "mainwindow/Window1.h"
#include "preferences/prefs.h"
#include "runtime/Controls.h"
#include "runtime/Desktop.h"
#include "runtime/RuntimeException.h"
#include "runtime/SelectFolderDialog.h"
#include "runtime/Shell.h"
#include "runtime/Text.h"

namespace {
std::string splitCommand(const FolderItem& source, const FolderItem& target, int32_t lines,
                         bool carriageReturns) {
  std::string split = "split -a 4 -l ";
  split += str(lines);
  const std::string pieces = target.ShellPath() + "/";
  if (carriageReturns)
    return throughTR(source, split + " - " + pieces);
  return split + " " + source.ShellPath() + " " + pieces;
}

// Renames only what split wrote: regular files named by four lower-case letters, spelled out so
// that no locale widens the class. Other entries that appear meanwhile stay as they are (a folder
// or a link named like a piece included), and so does the pattern itself when the folder holds no
// piece. A new name that is taken (a file, a folder, a link that leads nowhere) stops the loop
// with a failure, so that no piece is moved into a folder and no file is replaced. mv -n spares a
// file that appears between the test and the move, but reports success when it skips, so a piece
// still under its old name fails the loop too. Every piece path and the appended name stay one
// shell word each, whatever they hold.
std::string renameCommand(const FolderItem& target, const std::string& baseName,
                          const std::string& extension) {
  return "for FILENAME in " + target.ShellPath() +
         "/????; do case ${FILENAME##*/} in *[!abcdefghijklmnopqrstuvwxyz]*) continue;; esac; "
         "if [ ! -f \"$FILENAME\" ] || [ -L \"$FILENAME\" ]; then continue; fi; "
         "NEWNAME=\"$FILENAME\"" +
         ShellWord("-" + baseName + extension) +
         "; if [ -e \"$NEWNAME\" ] || [ -L \"$NEWNAME\" ]; then printf '%s already exists.\\n' "
         "\"$NEWNAME\"; exit 1; fi; mv -n \"$FILENAME\" \"$NEWNAME\" || exit 1; "
         "if [ -e \"$FILENAME\" ]; then printf '%s was not renamed.\\n' \"$FILENAME\"; exit 1; fi; "
         "done";
}

// A failure box shows at most this many of the first and of the last lines a tool printed, each
// cut to about this many bytes: a screenful, however much the tool wrote.
constexpr size_t shownLines = 10;
constexpr size_t shownLineBytes = 200;

// A long line keeps its start and its end, where a tool names itself and says what went wrong
// after a long path; both cuts fall between characters, so that the text stays UTF-8.
std::string shownLine(std::string_view line) {
  if (line.size() <= shownLineBytes)
    return std::string(line);
  size_t headEnd = shownLineBytes / 2;
  while (headEnd > 0 && isContinuationByte(line[headEnd]))
    --headEnd;
  size_t tailStart = line.size() - shownLineBytes / 2;
  while (tailStart < line.size() && isContinuationByte(line[tailStart]))
    ++tailStart;
  return std::string(line.substr(0, headEnd)) + "..." + std::string(line.substr(tailStart));
}

// The first and the last lines of what a tool printed, with a line "..." for those left out;
// the text unchanged when it fits. The line breaks that end the output are no lines: in a box they
// would show as empty ones. Only the lines shown are sought, from either end, so that megabytes
// of output cost at most one pass.
std::string screenful(const std::string& printed) {
  const size_t lastShown = printed.find_last_not_of('\n');
  if (lastShown == std::string::npos)
    return {};
  const std::string_view text(printed.data(), lastShown + 1);
  std::vector<std::string_view> first;
  size_t start = 0;
  while (first.size() <= 2 * shownLines) {
    const size_t end = text.find('\n', start);
    first.push_back(text.substr(start, end == std::string_view::npos ? end : end - start));
    if (end == std::string_view::npos)
      break;
    start = end + 1;
  }
  std::vector<std::string_view> lines = first;
  if (first.size() > 2 * shownLines) {
    // More lines than the box shows: the last ones come from the end.
    std::vector<std::string_view> last;
    size_t end = text.size();
    while (last.size() < shownLines) {
      const size_t lineBreak = text.rfind('\n', end - 1);
      last.push_back(text.substr(lineBreak + 1, end - lineBreak - 1));
      end = lineBreak;
    }
    lines.assign(first.begin(), first.begin() + shownLines);
    lines.push_back("...");
    lines.insert(lines.end(), last.rbegin(), last.rend());
  }
  std::string shown = shownLine(lines.front());
  for (size_t i = 1; i < lines.size(); ++i) {
    shown += '\n';
    shown += shownLine(lines[i]);
  }
  return shown;
}

// The failure goes to a message box with what the tool printed, and stays in result_text once
// the box is gone.
void reportFailure(Label& result, const std::string& summary, const std::string& printed) {
  result.Text(summary);
  const std::string shown = screenful(printed);
  RuntimeMsgBox(shown.empty() ? summary : summary + "\n\n" + shown);
}

// The system's reason in its own words, and only advice that can help with it: another folder
// helps where this one cannot be written or its disk is full, but a name that is too long is too
// long in any folder.
std::string folderNotCreated(const FolderItem& target, const std::error_code& why) {
  std::string text = "The folder " + target.NativePath() +
                     " could not be created, so the file was not split: " + why.message() + ".";
  if (why == std::errc::permission_denied || why == std::errc::operation_not_permitted ||
      why == std::errc::read_only_file_system)
    text += " Please select a folder you can write to.";
  else if (why == std::errc::no_space_on_device)
    text += " Please free some space on that disk, or select a folder on another one.";
  return text;
}

// Why the counted file cannot be split now, as the end of a sentence; the empty text when it
// can. It must still be there, readable, a regular file (a pipe or a device would hold the window
// forever, a folder has no lines) and hold a byte: split writes nothing for an empty file.
std::string whyUnsplittable(const FolderItem& file) {
  if (!file.Exists())
    return "it is no longer there.";
  if (!file.IsReadable())
    return "it is not readable.";
  if (!file.IsRegularFile())
    return "it is no longer a regular file.";
  switch (file.LastByte().status) {
    case LastByteResult::Status::Found:
      return {};
    case LastByteResult::Status::EmptyFile:
      return "it is empty.";
    case LastByteResult::Status::CouldNotRead:
      break;
  }
  return "it is not readable.";
}

std::string refusal(const FolderItem& file, const std::string& why) {
  return "The file *" + file.Name() + "* cannot be split: " + why +
         " Please select a file to split.";
}

// What became of the run's own folder once its tools had ended.
enum class RunFolder { Removed, LeftEmpty, Filled };

// The folder is the run's own, so when the tools wrote nothing into it, it goes, and a second try
// does not find it. rmdir removes nothing that holds an entry, and it needs no descriptor, which a
// command that could not start may have lacked; only when it fails is the folder read.
RunFolder removedIfEmpty(const FolderItem& target) {
  if (target.DeleteEmptyFolder())
    return RunFolder::Removed;
  return target.IsEmptyFolder() ? RunFolder::LeftEmpty : RunFolder::Filled;
}

std::string leftAsItIs(const FolderItem& target) {
  return " The folder " + target.NativePath() + " is left as it is.";
}

// Why the tools failed, by what they left: the pieces written so far, or none.
std::string notSplit(const FolderItem& target, RunFolder folder) {
  if (folder == RunFolder::Filled)
    return "The file could not be split completely. The sub-files written so far are in " +
           target.NativePath() + ".";
  std::string text = "The file could not be split: no sub-file was written.";
  if (folder == RunFolder::LeftEmpty)
    text += leftAsItIs(target);
  return text;
}

// However a press ends, by an exception too, "Working..." goes and the wheel stops. It runs while
// an exception unwinds, so it raises none: a control that is gone is left alone.
class WorkEnds {
 public:
  explicit WorkEnds(Window1& window) : window_(window) {}
  ~WorkEnds() {
    if (const std::shared_ptr<Label> result = window_.result_text();
        result && textEquals(result->Text(), "Working..."))
      result->Text("");
    if (const std::shared_ptr<ProgressWheel> wheel = window_.ProgressWheel1())
      wheel->Visible(false);
  }
  WorkEnds(const WorkEnds&) = delete;
  WorkEnds& operator=(const WorkEnds&) = delete;

 private:
  Window1& window_;
};
}  // namespace

// The refusal replaces whatever result_text held (an earlier run's success must not stay as if it
// were this one's) and stays there until another file is chosen.
void Window1::refuse(const std::string& text) {
  nonNil(result_text()).Text(text);
  shownRefusal = text;
  RuntimeMsgBox(text);
}

void Window1::withdrawRefusal() {
  Label& result = nonNil(result_text());
  if (result.Text() == shownRefusal)
    result.Text("");
  shownRefusal.clear();
}

bool Window1::sourceFileSplittable() {
  const std::string why = sourceFile ? whyUnsplittable(*sourceFile) : std::string();
  if (sourceFile && why.empty())
    return true;
  // The file may have changed since it was counted. Step 1 shows what it would of it now: its own
  // refusal, or, for a file that it would still take, a file without lines.
  if (sourceFileAccepted())
    sourceFileHasNoLines();
  refuse(sourceFile ? refusal(*sourceFile, why)
                    : "File not selected or not readable. Please select a file to split.");
  return false;
}

// The success text only when every step did its work.
void Window1::splitSourceInto(const FolderItem& target, const std::string& baseName,
                              const std::string& extension) {
  Label& result = nonNil(result_text());
  result.Text("Working...");
  // Made before the folder: a control that is gone raises here, and leaves no folder behind.
  const std::string command =
      splitCommand(nonNil(sourceFile), target, nonNil(lines_slider()).Value(), useTRtrick);
  std::error_code why;
  if (!target.CreateAsFolder(why)) {
    reportFailure(result, folderNotCreated(target, why), "");
    return;
  }
  Shell shell;
  shell.Execute(command);
  const RunFolder folder = removedIfEmpty(target);
  if (shell.ErrorCode() != 0) {
    reportFailure(result, notSplit(target, folder), shell.Result());
    return;
  }
  if (folder != RunFolder::Filled) {
    // The file was emptied after the test, and split wrote nothing.
    std::string text = refusal(*sourceFile, "it was empty when split read it.");
    if (folder == RunFolder::LeftEmpty)
      text += leftAsItIs(target);
    sourceFileHasNoLines();
    refuse(text);
    return;
  }
  if (extension.length() > 2) {
    const std::string command = renameCommand(target, baseName, extension);
    RuntimeMsgBox(command);
    shell.Execute(command);
    if (shell.ErrorCode() != 0) {
      reportFailure(result,
                    "The file was split, but not every sub-file in " + target.NativePath() +
                        " could be renamed.",
                    shell.Result());
      return;
    }
    RuntimeMsgBox(shell.Result());
  }
  result.Text("File successfully split. check the " + target.Name() +
              " folder in the folder you selected.");
}

void Window1::PushButton3_Action(PushButton&) {
  const WorkEnds workEnds(*this);
  SelectFolderDialog dialog;
  dialog.ActionButtonCaption("Select");
  dialog.Title("Select a folder for your sub-files");
  dialog.PromptText("Select a folder for your sub-files");
  dialog.InitialDirectory(getFolderItemPref("outputFolder", SpecialFolder::Documents()));
  const std::shared_ptr<FolderItem> destination = dialog.ShowModal();
  setFolderItemPref("outputFolder", destination);
  // Nothing is made or run for a file that split cannot read to a piece.
  if (!destination || !sourceFileSplittable())
    return;

  nonNil(ProgressWheel1()).Visible(true);

  // The extension is found anywhere in the name, but always cut from its end.
  const std::string name = nonNil(sourceFile).Name();
  std::string extension;
  if (textContains(name, ".csv"))
    extension = ".csv";
  else if (textContains(name, ".txt"))
    extension = ".txt";
  std::string baseName = extension.empty() ? name : textLeft(name, textLength(name) - 4);
  baseName = replaceAll(replaceAll(replaceAll(baseName, " ", "-"), "(", ""), ")", "");

  const std::shared_ptr<FolderItem> target = nonNil(destination).Child(baseName + "_split");
  if (nonNil(target).Exists())
    RuntimeMsgBox("Sub-files already exist. Please delete or rename the existing " +
                  target->Name() + " folder.");
  else
    splitSourceInto(*target, baseName, extension);
}
