#pragma once

#include <memory>
#include <string>

#include "runtime/FolderItem.h"

// The modal select-folder dialog, shown through the Desktop.
class SelectFolderDialog {
 public:
  void ActionButtonCaption(const std::string& caption) { caption_ = caption; }
  void Title(const std::string& title) { title_ = title; }
  void PromptText(const std::string& prompt) { prompt_ = prompt; }
  void InitialDirectory(std::shared_ptr<FolderItem> folder) { initial_ = std::move(folder); }
  // The chosen folder, or Nil when the user cancels.
  std::shared_ptr<FolderItem> ShowModal() const;

 private:
  std::string caption_, title_, prompt_;
  std::shared_ptr<FolderItem> initial_;
};
