#pragma once

#include <functional>
#include <memory>
#include <string>

class MenuBar;

// The application object. The runtime holds the registered one for the life of the process and
// raises its Open event when the event loop starts and its Close event when it ends.
class Application {
 public:
  Application() = default;
  virtual ~Application() = default;
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  std::shared_ptr<::MenuBar> MenuBar() const { return menuBar_; }
  void MenuBar(std::shared_ptr<::MenuBar> menuBar) { menuBar_ = std::move(menuBar); }
  // The application's short version ("1.0.0"), as RuntimeInit was given it.
  std::string ShortVersion() const;

  // Ends the event loop; RuntimeRun then returns status. Outside RuntimeRun it does nothing.
  // Inside an event handler the loop ends once the outermost handler has returned.
  static void Quit(int status = 0);

  virtual void Event_Open() {}
  virtual void Event_Close() {}

 private:
  std::shared_ptr<::MenuBar> menuBar_;
};

// Brings the runtime up (the Qt application, unless one exists already) with the application's
// display name and short version.
void RuntimeInit(int& argc, char** argv, const std::string& displayName,
                 const std::string& shortVersion);
void RuntimeRegisterAppObject(std::shared_ptr<Application> app);
std::shared_ptr<Application> getAppObject();
// The callback runs once the event loop has started, before or after the Open event.
void RunFrameworkInitialization(std::function<void()> callback);
// Raises the Open event, runs the event loop until the application quits, raises the Close
// event, and gives the status that Quit was given.
int RuntimeRun();
// Shuts the runtime down: closes the windows that are left and releases the application object.
// Gives the process's exit status.
int RuntimeExit(int status);
// What the start-up guard does with an exception that left the start-up sequence: show it.
void RuntimeUnhandledException(const std::exception& exception);
