#include <string>
#include <string_view>
#include <vector>

#include "mainwindow/CarriageReturns.h"
#include "mainwindow/Window1.h"
#include "preferences/prefs.h"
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
// the text unchanged when it fits. Only the lines shown are sought, from either end, so that
// megabytes of output cost at most one pass.
std::string screenful(const std::string& printed) {
  const bool broken = !printed.empty() && printed.back() == '\n';
  const std::string_view text(printed.data(), printed.size() - (broken ? 1 : 0));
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
  std::string shown;
  for (std::string_view line : lines)
    shown += shownLine(line) + "\n";
  if (!broken)
    shown.pop_back();
  return shown;
}

// The failure goes to a message box with what the tool printed, and stays in result_text once
// the box is gone.
void reportFailure(Label& result, const std::string& summary, const std::string& printed) {
  result.Text(summary);
  RuntimeMsgBox(printed.empty() ? summary : summary + "\n\n" + screenful(printed));
}

// Creates the target folder and has the tools fill it; the success text only when every step
// did its work.
void splitInto(Window1& window, const FolderItem& target, const std::string& baseName,
               const std::string& extension) {
  Label& result = nonNil(window.result_text());
  result.Text("Working...");
  if (!target.CreateAsFolder()) {
    reportFailure(result,
                  "The folder " + target.NativePath() +
                      " could not be created, so the file was not split. Please select a folder "
                      "you can write to.",
                  "");
    return;
  }
  Shell shell;
  shell.Execute(splitCommand(nonNil(window.sourceFile), target,
                             nonNil(window.lines_slider()).Value(), window.useTRtrick));
  if (shell.ErrorCode() != 0) {
    reportFailure(result,
                  "The file could not be split completely. The sub-files written so far are in " +
                      target.NativePath() + ".",
                  shell.Result());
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
}  // namespace

void Window1::PushButton3_Action(PushButton&) {
  SelectFolderDialog dialog;
  dialog.ActionButtonCaption("Select");
  dialog.Title("Select a folder for your sub-files");
  dialog.PromptText("Select a folder for your sub-files");
  dialog.InitialDirectory(getFolderItemPref("outputFolder", SpecialFolder::Documents()));
  const std::shared_ptr<FolderItem> destination = dialog.ShowModal();
  setFolderItemPref("outputFolder", destination);
  // The file may have been replaced since it was counted, by one that cannot be read or by a pipe
  // or a device that the tools would read forever: nothing is made or run for it.
  if (destination && !sourceFileAccepted())
    return;

  if (destination) {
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
      splitInto(*this, *target, baseName, extension);
  }

  Label& result = nonNil(result_text());
  if (textEquals(result.Text(), "Working..."))
    result.Text("");
  nonNil(ProgressWheel1()).Visible(false);
}
