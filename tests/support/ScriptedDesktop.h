#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "runtime/Desktop.h"

// A Desktop that answers the dialogs from queues and records every call, in order. A dialog
// with nothing queued answers Nil (as a cancel would).
class ScriptedDesktop : public Desktop {
 public:
  struct Call {
    enum class Kind { Message, OpenFile, ChooseFolder, OpenURL } kind;
    std::string text;                   // the message, or the URL
    std::vector<FileFilter> filters;    // the open-file dialog's
    FolderDialogRequest folderRequest;  // the select-folder dialog's
  };

  void ShowMessage(const std::string& text) override;
  std::shared_ptr<FolderItem> ChooseFileToOpen(const std::vector<FileFilter>& filters) override;
  std::shared_ptr<FolderItem> ChooseFolder(const FolderDialogRequest& request) override;
  void OpenURL(const std::string& url) override;

  std::deque<std::shared_ptr<FolderItem>> filesToOpen;
  std::deque<std::shared_ptr<FolderItem>> foldersToChoose;
  std::vector<Call> calls;
  // Runs while a message box is shown, given its text: what the user may do meanwhile.
  std::function<void(const std::string&)> onMessage;

  std::vector<std::string> messages() const;
  std::vector<std::string> urls() const;
};

// Installs a ScriptedDesktop for its lifetime and puts the previous Desktop back afterwards.
class ScopedScriptedDesktop {
 public:
  ScopedScriptedDesktop();
  ~ScopedScriptedDesktop();
  ScriptedDesktop& operator*() const { return *desktop_; }
  ScriptedDesktop* operator->() const { return desktop_; }

 private:
  ScriptedDesktop* desktop_;
  std::unique_ptr<Desktop> previous_;
};
