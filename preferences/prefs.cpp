#include "preferences/prefs.h"

#include "runtime/RuntimeException.h"

std::shared_ptr<classPreferences> prefs;

namespace {
// Stands for "not stored": no native path is relative, so none can equal it.
const std::string useDefault = "usedefault";
}  // namespace

std::shared_ptr<FolderItem> getFolderItemPref(const std::string& key,
                                              std::shared_ptr<FolderItem> defaultFolder) {
  const std::string path = nonNil(prefs).getStringValue(key, useDefault);
  if (path == useDefault)
    return defaultFolder;
  return std::make_shared<FolderItem>(path);
}

void setFolderItemPref(const std::string& key, const std::shared_ptr<FolderItem>& folder) {
  if (!folder)
    return;
  const std::string path = folder->NativePath();
  nonNil(prefs).setStringValue(key, path);
}
