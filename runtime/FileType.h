#pragma once

#include <memory>
#include <string>
#include <vector>

// A kind of file, registered with the runtime so that the open-file dialog can offer it by Name.
// Setting any property withdraws a registration; converting the type to text registers it.
// Releasing the type withdraws its registration.
class FileType {
 public:
  FileType() = default;
  ~FileType();
  FileType(const FileType&) = delete;
  FileType& operator=(const FileType&) = delete;

  const std::string& Name() const { return name_; }
  void Name(const std::string& value);
  // ".txt;.text": each with its dot, separated by ";".
  const std::string& Extensions() const { return extensions_; }
  void Extensions(const std::string& value);
  const std::string& MacType() const { return macType_; }
  void MacType(const std::string& value);
  const std::string& MacCreator() const { return macCreator_; }
  void MacCreator(const std::string& value);
  const std::string& MimeType() const { return mimeType_; }
  void MimeType(const std::string& value);
  bool Imported() const { return imported_; }
  void Imported(bool value);
  const std::string& ConformsTo() const { return conformsTo_; }
  void ConformsTo(const std::string& value);
  const std::string& UTI() const { return uti_; }
  void UTI(const std::string& value);

  // The type's Name; registers the type first when it is not registered.
  operator std::string();
  bool Registered() const { return registered_; }

 private:
  void Deregister();
  // Every setter withdraws the registration before the value changes.
  template <class T>
  void Change(T& field, const T& value) {
    Deregister();
    field = value;
  }

  std::string name_, extensions_, macType_, macCreator_, mimeType_, conformsTo_, uti_;
  bool imported_ = false;
  bool registered_ = false;
};

// What the runtime's file-type registry holds for one registered type.
struct RegisteredFileType {
  std::string name, macCreator, macType, extensions, uti;
  const FileType* type;
};
std::vector<RegisteredFileType> RuntimeRegisteredFileTypes();

class FolderItem;
// The modal open-file dialog, offering the files of the registered types that the filter names
// ("text/plain;text/csv;"); the chosen file, or Nil when the user cancels.
std::shared_ptr<FolderItem> RuntimeGetOpenFolderItem(const std::string& filter);
