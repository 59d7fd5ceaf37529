#pragma once

#include <memory>
#include <string>

#include "preferences/classPreferences.h"
#include "runtime/FolderItem.h"

// The system's one settings store: Nil until startApp creates it, Nil again at exit.
extern std::shared_ptr<classPreferences> prefs;

// The folder stored under the key, made from its native path without checking that it still
// exists; the default itself (Nil included) when the key is not stored. Throws
// NilObjectException while prefs is Nil.
std::shared_ptr<FolderItem> getFolderItemPref(const std::string& key,
                                              std::shared_ptr<FolderItem> defaultFolder);
// Stores the folder's native path under the key; a Nil folder stores nothing, even while prefs
// is Nil.
void setFolderItemPref(const std::string& key, const std::shared_ptr<FolderItem>& folder);
