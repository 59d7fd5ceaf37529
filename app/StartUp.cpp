#include "app/StartUp.h"

#include <cstdlib>
#include <exception>
#include <memory>

#include "app/App.h"
#include "app/MenuBar1.h"
#include "app/ReleaseGlobal.h"
#include "app/TextFileTypes.h"
#include "app/appCommon.h"
#include "mainwindow/Window1.h"
#include "preferences/prefs.h"
#include "runtime/Application.h"

#ifndef VARDLE_VERSION
#error "VARDLE_VERSION is the project's version"
#endif

int runApplication(int argc, char** argv) {
  RuntimeInit(argc, argv, appDisplayName, VARDLE_VERSION);
  return runProgram(startUpSequence);
}

int runProgram(const std::function<int()>& sequence) {
  int status = EXIT_FAILURE;
  try {
    status = sequence();
  } catch (const std::exception& exception) {
    RuntimeUnhandledException(exception);
  }
  runExitList();
  return RuntimeExit(status);
}

int startUpSequence() {
  buildTextFileTypes();
  {
    // The runtime holds the application object from here on.
    auto app = std::make_shared<App>();
    app->MenuBar(MenuBar1::instance());
    RuntimeRegisterAppObject(app);
  }
  // The window lives on as the runtime's implicit instance; startApp finds it there, or creates
  // it when it runs first.
  RunFrameworkInitialization([] { Window1::instance(); });
  return RuntimeRun();
}

void runExitList() {
  releaseTextFileTypes();
  MenuBar1::releaseInstance();
  releaseGlobal(appName);
  releaseGlobal(appID);
  releaseGlobal(runMode);
  releaseGlobal(channel);
  releaseGlobal(prefs);
}
