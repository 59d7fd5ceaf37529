#include "runtime/FolderItem.h"

#include <unistd.h>
#include <QDir>
#include <QStandardPaths>
#include <filesystem>
#include <system_error>

#include "runtime/Shell.h"

namespace fs = std::filesystem;

namespace {
std::string absolutePath(std::string_view path) {
  if (path.empty())
    return {};
  std::error_code error;
  fs::path absolute = fs::absolute(fs::path(path), error);
  if (error)
    return std::string(path);
  std::string text = absolute.lexically_normal().string();
  // Keep "/a/b", not "/a/b/": Name is the last component.
  while (text.size() > 1 && text.back() == '/')
    text.pop_back();
  return text;
}

std::shared_ptr<FolderItem> standardFolder(QStandardPaths::StandardLocation location) {
  QString path = QStandardPaths::writableLocation(location);
  if (path.isEmpty())
    return nullptr;
  return std::make_shared<FolderItem>(path.toStdString());
}
}  // namespace

FolderItem::FolderItem(std::string_view nativePath) : path_(absolutePath(nativePath)) {}

std::string FolderItem::Name() const {
  return fs::path(path_).filename().string();
}

std::string FolderItem::NativePath() const {
  return path_;
}

std::string FolderItem::ShellPath() const {
  return ShellWord(path_);
}

bool FolderItem::Exists() const {
  std::error_code error;
  return !path_.empty() && fs::exists(fs::symlink_status(path_, error));
}

bool FolderItem::IsFolder() const {
  std::error_code error;
  return !path_.empty() && fs::is_directory(path_, error);
}

bool FolderItem::IsReadable() const {
  return !path_.empty() && access(path_.c_str(), R_OK) == 0;
}

bool FolderItem::IsRegularFile() const {
  std::error_code error;
  return !path_.empty() && fs::is_regular_file(path_, error);
}

std::shared_ptr<FolderItem> FolderItem::Child(std::string_view name) const {
  // Joined as text: an absolute name must not replace the folder's path.
  return std::make_shared<FolderItem>(path_ + "/" + std::string(name));
}

bool FolderItem::CreateAsFolder() const {
  std::error_code error;
  return !path_.empty() && fs::create_directory(path_, error) && !error;
}

namespace SpecialFolder {
std::shared_ptr<FolderItem> ApplicationData() {
  // Applications keep their folders inside it, so it must exist even on a fresh account
  // (XDG leaves ~/.local/share to be made by the first program that needs it).
  auto folder = standardFolder(QStandardPaths::GenericDataLocation);
  if (folder)
    QDir().mkpath(QString::fromStdString(folder->NativePath()));
  return folder;
}

std::shared_ptr<FolderItem> Documents() {
  return standardFolder(QStandardPaths::DocumentsLocation);
}
}  // namespace SpecialFolder
