#include "runtime/FolderItem.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QDir>
#include <QStandardPaths>
#include <cerrno>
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

LastByteResult FolderItem::LastByte() const {
  using Status = LastByteResult::Status;
  if (path_.empty())
    return {};
  // Opening a pipe to read waits for a writer unless told not to; a regular file ignores the flag.
  const int fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0)
    return {};
  LastByteResult result;
  struct stat status {};
  // What was opened decides, not what the path named a moment earlier.
  if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode)) {
    if (status.st_size == 0) {
      result.status = Status::EmptyFile;
    } else {
      char byte = 0;
      ssize_t read = 0;
      do
        read = ::pread(fd, &byte, 1, status.st_size - 1);
      while (read < 0 && errno == EINTR);
      // Nothing read: the file was cut short meanwhile, and its end is not known.
      if (read == 1)
        result = {Status::Found, byte};
    }
  }
  ::close(fd);
  return result;
}

std::shared_ptr<FolderItem> FolderItem::Child(std::string_view name) const {
  // Joined as text: an absolute name must not replace the folder's path.
  return std::make_shared<FolderItem>(path_ + "/" + std::string(name));
}

bool FolderItem::CreateAsFolder() const {
  std::error_code why;
  return CreateAsFolder(why);
}

bool FolderItem::CreateAsFolder(std::error_code& why) const {
  // mkdir itself: create_directory calls an existing folder a failure with no reason.
  if (::mkdir(path_.c_str(), 0777) == 0) {
    why.clear();
    return true;
  }
  why = std::error_code(errno, std::system_category());
  return false;
}

bool FolderItem::IsEmptyFolder() const {
  if (path_.empty())
    return false;
  // The iterator starts at the first entry other than "." and "..", and none is read beyond it.
  std::error_code error;
  const fs::directory_iterator first(path_, error);
  return !error && first == fs::directory_iterator();
}

bool FolderItem::DeleteEmptyFolder() const {
  // rmdir removes nothing that holds an entry, whatever appeared in the folder meanwhile.
  return !path_.empty() && ::rmdir(path_.c_str()) == 0;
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
