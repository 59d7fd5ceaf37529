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
struct Count {
  int64_t breaks;  // the line breaks that wc counted
  int64_t lines;   // the lines a reader sees
};

// What a counting command prints on success: wc's number alone (it reads standard input, so no
// file name follows), a line feed, then the file's last byte, if there is one. Anything else is
// no count: standard error shares the output, and its texts must never pass for a number.
std::optional<Count> parseCount(std::string_view printed, char lineBreak) {
  const size_t start = printed.find_first_not_of(' ');
  const size_t end = printed.find('\n');
  if (start == std::string_view::npos || end == std::string_view::npos || start >= end)
    return std::nullopt;
  int64_t breaks = 0;
  const char* last = printed.data() + end;
  const auto [stop, error] = std::from_chars(printed.data() + start, last, breaks);
  const std::string_view lastByte = printed.substr(end + 1);
  if (error != std::errc() || stop != last || breaks < 0 ||
      breaks == std::numeric_limits<int64_t>::max() || lastByte.size() > 1)
    return std::nullopt;
  // wc counts line breaks, but a reader also sees a last line that has none.
  const bool unbroken = !lastByte.empty() && lastByte.front() != lineBreak;
  return Count{breaks, breaks + (unbroken ? 1 : 0)};
}

// The count only when every tool that read the file succeeded.
std::optional<Count> countOf(Shell& shell, const std::string& command, char lineBreak) {
  shell.Execute(command);
  if (shell.ErrorCode() != 0)
    return std::nullopt;
  return parseCount(shell.Result(), lineBreak);
}

// The slider's range ends at half the count, within what the slider can hold.
int32_t half(int64_t n) {
  return toInt32(n / 2 + n % 2);
}
}  // namespace

void Window1::PushButton1_Action(PushButton&) {
  Shell shell;

  sourceFile = RuntimeGetOpenFolderItem(textFileTypesFilter());
  // Only a regular file has an end that wc reaches: a pipe or a device would hold the window
  // forever, and a folder has no lines.
  if (!sourceFile || !sourceFile->IsReadable() || !sourceFile->IsRegularFile()) {
    nonNil(step1text()).Text("File not selected or not readable. Please select a file to split.");
    nonNil(GroupBox1()).Enabled(false);
    nonNil(PushButton3()).Enabled(false);
    return;
  }
  const FolderItem& file = *sourceFile;
  const std::string lastByte = " && tail -c 1 < " + file.ShellPath();

  nonNil(step1text()).Text("The file is *" + file.Name() + "* ");

  std::optional<Count> count = countOf(shell, "wc -l < " + file.ShellPath() + lastByte, '\n');
  useTRtrick = count && count->breaks == 0;
  if (useTRtrick) {
    // No line feed at all: the lines may end in carriage returns, so count those instead.
    count = countOf(shell, throughTR(file, "wc -l") + lastByte, '\r');
  }
  sourceFileLineCount = count ? count->lines : 0;

  if (sourceFileLineCount == 0) {
    RuntimeMsgBox(
        "We had trouble reading this file, which is unusual! Can you send us a copy or subset of "
        "it so we can test? Are you sure it's a text file? Please email us at " +
        std::string(supportAddress) + ". We want to help!");
    // Step 2 and 3 still belong to the earlier file; they must not split this one.
    nonNil(GroupBox1()).Enabled(false);
    nonNil(PushButton3()).Enabled(false);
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
