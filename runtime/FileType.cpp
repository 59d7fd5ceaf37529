/*
 * Keeps a process-wide registry of file types and builds the open-file dialog's filters from it. A
 * FileType enters the registry when first converted to text, as a snapshot of its name, creator,
 * type, extensions and UTI plus a pointer back to it. Any setter or the destructor removes that
 * entry first, so a snapshot never outlives the values it copied.
 */
#include "runtime/FileType.h"

#include <algorithm>

#include "runtime/Desktop.h"
#include "runtime/FolderItem.h"
#include "runtime/Text.h"

namespace {
// Never destroyed: file types held by globals withdraw themselves from it even when the process
// ends without releasing them first.
std::vector<RegisteredFileType>& registry() {
  static auto* types = new std::vector<RegisteredFileType>;
  return *types;
}

// Empty parts are dropped: "a;;b;" gives "a" at 0..1, skips 2..2, gives "b" at 3..4, and at 5 the
// missing ';' clamps to the end and ends the loop.
std::vector<std::string> splitAtSemicolons(const std::string& text) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (start <= text.size()) {
    const size_t end = std::min(text.find(';', start), text.size());
    if (end > start)
      parts.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}
}  // namespace

FileType::~FileType() {
  Deregister();
}

void FileType::Name(const std::string& value) {
  Change(name_, value);
}

void FileType::Extensions(const std::string& value) {
  Change(extensions_, value);
}

void FileType::MacType(const std::string& value) {
  Change(macType_, value);
}

void FileType::MacCreator(const std::string& value) {
  Change(macCreator_, value);
}

void FileType::MimeType(const std::string& value) {
  Change(mimeType_, value);
}

void FileType::Imported(bool value) {
  Change(imported_, value);
}

void FileType::ConformsTo(const std::string& value) {
  Change(conformsTo_, value);
}

void FileType::UTI(const std::string& value) {
  Change(uti_, value);
}

FileType::operator std::string() {
  if (!registered_) {
    // A snapshot of the current values, which is why every setter must deregister before changing
    // a field.
    registry().push_back({name_, macCreator_, macType_, extensions_, uti_, this});
    registered_ = true;
  }
  return name_;
}

void FileType::Deregister() {
  if (!registered_)
    return;
  auto& types = registry();
  std::erase_if(types, [this](const RegisteredFileType& type) { return type.type == this; });
  registered_ = false;
}

std::vector<RegisteredFileType> RuntimeRegisteredFileTypes() {
  return registry();
}

std::shared_ptr<FolderItem> RuntimeGetOpenFolderItem(const std::string& filter) {
  std::vector<FileFilter> filters;
  std::vector<const FileType*> offered;
  // A type named twice in the filter is offered only once.
  for (const auto& name : splitAtSemicolons(filter))
    for (const auto& type : registry())
      if (textEquals(type.name, name) &&
          std::find(offered.begin(), offered.end(), type.type) == offered.end()) {
        offered.push_back(type.type);
        filters.push_back({type.name, splitAtSemicolons(type.extensions)});
      }
  return Desktop::Current().ChooseFileToOpen(filters);
}
