#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <system_error>

// What FolderItem::LastByte found at the end of a file.
struct LastByteResult {
  enum class Status { CouldNotRead, EmptyFile, Found };
  Status status = Status::CouldNotRead;
  char byte = 0;  // the file's last byte, when Found
};

// A file or folder, named by its path; the item need not exist.
class FolderItem {
 public:
  // The path as given, made absolute; the empty text stays the empty path.
  explicit FolderItem(std::string_view nativePath);

  // The last component of the path.
  std::string Name() const;
  // The absolute path.
  std::string NativePath() const;
  // The absolute path as one POSIX shell word: single-quoted, each ' written as '\''.
  std::string ShellPath() const;

  bool Exists() const;
  bool IsFolder() const;
  bool IsReadable() const;
  // A regular file, after following links: not a folder, pipe, socket or device.
  bool IsRegularFile() const;
  // The last byte of the regular file that the path leads to, read without waiting: a pipe or a
  // device in its place could not be read, and neither can a file that cannot be opened.
  LastByteResult LastByte() const;

  // The item of that name inside this folder, whether or not it exists. Never creates anything.
  std::shared_ptr<FolderItem> Child(std::string_view name) const;
  // Creates this item as a folder (its parent must exist); true when the folder was made.
  bool CreateAsFolder() const;
  // The same, and when the folder was not made, why gives the system's reason: compare it with
  // std::errc values, and its message() is the platform's own wording ("File name too long").
  bool CreateAsFolder(std::error_code& why) const;
  // True when this is a folder that holds no entry; false for a file, for nothing, and for a folder
  // that cannot be listed. Reads at most its first entry, however many it holds.
  bool IsEmptyFolder() const;
  // Removes this item when it is an empty folder, and nothing else: a file, or a folder that holds
  // anything, stays. True when it was removed.
  bool DeleteEmptyFolder() const;

 private:
  std::string path_;
};

namespace SpecialFolder {
// The user's application-data folder ($XDG_DATA_HOME, or ~/.local/share, on Linux).
std::shared_ptr<FolderItem> ApplicationData();
// The user's documents folder.
std::shared_ptr<FolderItem> Documents();
}  // namespace SpecialFolder
