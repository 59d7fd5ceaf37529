#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/TempHome.h"
#include "tests/support/VirtualDisplay.h"

namespace {
// The program probe, started in a fresh HOME; on the virtual display when one is given, headless
// otherwise.
class ProbeProcess {
 public:
  ProbeProcess(const QString& mode, const VirtualDisplay* display) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (display) {
      environment.insert("QT_QPA_PLATFORM", "xcb");
      environment.insert("DISPLAY", display->name());
    } else {
      environment.insert("QT_QPA_PLATFORM", "offscreen");
    }
    process.setProcessEnvironment(environment);
    process.start(PROGRAM_PROBE, {mode});
  }

  // Waits for the probe to end (a hang guard only) and gives the lines it printed.
  std::vector<std::string> finish() {
    EXPECT_TRUE(process.waitForFinished(120000)) << "the probe did not end";
    errors = process.readAllStandardError().toStdString();
    std::vector<std::string> lines;
    for (const QByteArray& line : process.readAllStandardOutput().split('\n'))
      if (!line.isEmpty())
        lines.push_back(line.toStdString());
    return lines;
  }

  TempHome home;  // before the process, which inherits HOME and XDG_DATA_HOME
  QProcess process;
  std::string errors;
};

TEST(Process, TheWindowSystemGetsEveryTitleExactlyAsTheProgramSetsIt) {
  VirtualDisplay display;
  ASSERT_FALSE(display.name().isEmpty()) << "Xvfb could not be started";
  ProbeProcess probe("titles", &display);
  EXPECT_EQ(probe.finish(),
            (std::vector<std::string>{"main window\tVardle SE", "About window\tAbout Vardle SE...",
                                      "review window\tThanks!", "message box\tVardle SE",
                                      "folder dialog\tSelect a folder for your sub-files"}))
      << probe.errors;
}

}  // namespace
