#include <charconv>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "app/Maker.h"
#include "app/TextFileTypes.h"
#include "mainwindow/CarriageReturns.h"
#include "mainwindow/Window1.h"
#include "runtime/Desktop.h"
#include "runtime/FileType.h"
#include "runtime/RuntimeException.h"
#include "runtime/Shell.h"
#include "runtime/Text.h"

namespace {
// What wc prints on success: its number alone (it reads standard input, so no file name
// follows) and a line feed. Anything else on standard output is no count.
std::optional<int64_t> parseBreaks(std::string_view printed) {
  const size_t start = printed.find_first_not_of(' ');
  if (start == std::string_view::npos || printed.back() != '\n')
    return std::nullopt;
  int64_t breaks = 0;
  const char* last = printed.data() + printed.size() - 1;
  const auto [stop, error] = std::from_chars(printed.data() + start, last, breaks);
  if (error != std::errc() || stop != last || breaks < 0 ||
      breaks == std::numeric_limits<int64_t>::max())
    return std::nullopt;
  return breaks;
}

// The line breaks that wc counted, only when every tool that read the file succeeded. A warning
// on standard error is no failure: the exit status tells.
std::optional<int64_t> breaksCounted(Shell& shell, const std::string& command) {
  shell.Execute(command);
  if (shell.ErrorCode() != 0)
    return std::nullopt;
  return parseBreaks(shell.Result());
}

// wc counts line breaks, but a reader also sees a last line that has none. An empty file has no
// line, and an end that could not be read gives no count.
std::optional<int64_t> linesSeen(std::optional<int64_t> breaks, const LastByteResult& end,
                                 char lineBreak) {
  if (!breaks || end.status != LastByteResult::Status::Found)
    return std::nullopt;
  return *breaks + (end.byte != lineBreak ? 1 : 0);
}

// The slider's range ends at half the count, within what the slider can hold.
int32_t half(int64_t n) {
  return toInt32(n / 2 + n % 2);
}
}  // namespace

bool Window1::sourceFileAccepted() {
  // Only a regular file has an end that the tools reach: a pipe or a device would hold the window
  // forever, and a folder has no lines.
  if (sourceFile && sourceFile->IsReadable() && sourceFile->IsRegularFile())
    return true;
  nonNil(step1text()).Text("File not selected or not readable. Please select a file to split.");
  nonNil(GroupBox1()).Enabled(false);
  nonNil(PushButton3()).Enabled(false);
  return false;
}

void Window1::sourceFileHasNoLines() {
  nonNil(step1text()).Text("The file is *" + nonNil(sourceFile).Name() + "* ");
  // Steps 2 and 3 still belong to an earlier count; they must not split this file.
  nonNil(GroupBox1()).Enabled(false);
  nonNil(PushButton3()).Enabled(false);
}

void Window1::PushButton1_Action(PushButton&) {
  Shell shell;
  // The count is read from standard output alone: a shell or tool that warns still counted.
  shell.KeepErrorsApart(true);

  sourceFile = RuntimeGetOpenFolderItem(textFileTypesFilter());
  // A refusal goes with the file it spoke of; an earlier success stays, as it always has.
  if (sourceFile)
    withdrawRefusal();
  if (!sourceFileAccepted())
    return;
  const FolderItem& file = *sourceFile;

  nonNil(step1text()).Text("The file is *" + file.Name() + "* ");

  std::optional<int64_t> breaks = breaksCounted(shell, "wc -l < " + file.ShellPath());
  useTRtrick = breaks && *breaks == 0;
  if (useTRtrick) {
    // No line feed at all: the lines may end in carriage returns, so count those instead.
    breaks = breaksCounted(shell, throughTR(file, "wc -l"));
  }
  sourceFileLineCount = linesSeen(breaks, file.LastByte(), useTRtrick ? '\r' : '\n').value_or(0);

  if (sourceFileLineCount == 0) {
    RuntimeMsgBox(
        "We had trouble reading this file, which is unusual! Can you send us a copy or subset of "
        "it so we can test? Are you sure it's a text file? Please email us at " +
        std::string(supportAddress) + ". We want to help!");
    sourceFileHasNoLines();
    return;
  }

  Label& step1 = nonNil(step1text());
  step1.Text(step1.Text() + str(sourceFileLineCount) + " lines.");
  nonNil(GroupBox1()).Enabled(true);

  Slider& slider = nonNil(lines_slider());
  slider.Minimum(1);
  slider.Maximum(half(sourceFileLineCount));
  slider.Value(half(sourceFileLineCount));
  // The slider reports no change when the new file gives the value it already held, and the
  // analysis would still describe the earlier file; this writes the field and the analysis.
  lines_slider_ValueChanged(slider);
  nonNil(PushButton3()).Enabled(true);
}
