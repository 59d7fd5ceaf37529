#include <cmath>
#include <string>
#include <string_view>

#include "app/Maker.h"
#include "app/TextFileTypes.h"
#include "mainwindow/Window1.h"
#include "runtime/Desktop.h"
#include "runtime/FileType.h"
#include "runtime/RuntimeException.h"
#include "runtime/Shell.h"
#include "runtime/Text.h"

namespace {
// Keeps only the number at the start of wc's output, dropping the blanks before it and the path.
const std::string numberOnly = " | sed 's/\\( *\\)\\([0-9]*\\)\\(.*\\)/\\2/'";

struct Count {
  int32_t breaks;  // the line breaks that wc counted
  int32_t lines;   // the lines a reader sees
};

// wc counts line breaks, but a reader also sees a last line that has none. In the same shell
// call, so that the count costs one process start, tail looks at the file's last byte and prints
// 1 on a line of its own when there is a last byte and it is not the line break, else 0.
// breakChar is tr's spelling of the line break, '\n' or '\r'.
Count countOf(Shell& shell, const std::string& counter, const FolderItem& file,
              const std::string& breakChar) {
  shell.Execute(counter + "; tail -c 1 " + file.ShellPath() + " 2>/dev/null | tr -d " + breakChar +
                " | wc -c");
  const std::string& printed = shell.Result();
  const size_t secondLine = printed.find('\n');
  const int32_t breaks = toInt32(val(printed));
  const double unbroken =
      secondLine == std::string::npos ? 0.0 : val(std::string_view(printed).substr(secondLine + 1));
  // Added as Doubles, so that the largest count stays the largest Integer.
  return {breaks, toInt32(static_cast<double>(breaks) + unbroken)};
}

int32_t half(int32_t n) {
  return toInt32(std::ceil(static_cast<double>(n) / 2.0));
}
}  // namespace

void Window1::PushButton1_Action(PushButton&) {
  Shell shell;

  sourceFile = RuntimeGetOpenFolderItem(textFileTypesFilter());
  if (!sourceFile || !sourceFile->IsReadable()) {
    nonNil(step1text()).Text("File not selected or not readable. Please select a file to split.");
    nonNil(GroupBox1()).Enabled(false);
    nonNil(PushButton3()).Enabled(false);
    return;
  }
  const FolderItem& file = *sourceFile;

  nonNil(step1text()).Text("The file is *" + file.Name() + "* ");

  const Count byLineFeeds = countOf(shell, "wc -l " + file.ShellPath() + numberOnly, file, "'\\n'");
  if (byLineFeeds.breaks != 0) {
    useTRtrick = false;
    sourceFileLineCount = byLineFeeds.lines;
  } else {
    // No line feed at all: the lines may end in carriage returns, so count those instead.
    useTRtrick = true;
    sourceFileLineCount =
        countOf(shell, "tr '\\r' '\\n' < " + file.ShellPath() + " | wc -l" + numberOnly, file,
                "'\\r'")
            .lines;
  }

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
