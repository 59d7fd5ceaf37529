#pragma once

#include <memory>
#include <string>
#include <vector>

#include "runtime/FolderItem.h"

// One kind of file that the open-file dialog offers: a name and its extensions (".txt").
struct FileFilter {
  std::string name;
  std::vector<std::string> extensions;
};

struct FolderDialogRequest {
  std::string actionButtonCaption;
  std::string title;
  std::string promptText;
  std::shared_ptr<FolderItem> initialDirectory;  // may be Nil
};

// Everything modal or outside the process goes through the current Desktop: message boxes, the
// open-file and select-folder dialogs, and opening URLs. The default is Qt's; tests install a
// scripted one.
class Desktop {
 public:
  virtual ~Desktop() = default;

  // Shows the text and returns when the user has dismissed it.
  virtual void ShowMessage(const std::string& text) = 0;
  // The chosen file, or Nil when the user cancels.
  virtual std::shared_ptr<FolderItem> ChooseFileToOpen(const std::vector<FileFilter>& filters) = 0;
  // The chosen folder, or Nil when the user cancels.
  virtual std::shared_ptr<FolderItem> ChooseFolder(const FolderDialogRequest& request) = 0;
  // Hands the URL to the desktop's handler for its scheme and returns at once.
  virtual void OpenURL(const std::string& url) = 0;

  static Desktop& Current();
  // Makes desktop the current one and returns the one it replaces.
  static std::unique_ptr<Desktop> Install(std::unique_ptr<Desktop> desktop);
};

// The Qt dialogs, message boxes and URL handlers.
std::unique_ptr<Desktop> makeQtDesktop();

// Shows a message box with the text through the current Desktop.
void RuntimeMsgBox(const std::string& text);
// Hands a link to the desktop through the current Desktop.
void GlobalShowURL(const std::string& url);
