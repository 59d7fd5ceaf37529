/*
 * Passes the four settings to the Desktop's folder chooser, returning its choice.
 */
#include "runtime/SelectFolderDialog.h"

#include "runtime/Desktop.h"

std::shared_ptr<FolderItem> SelectFolderDialog::ShowModal() const {
  return Desktop::Current().ChooseFolder({caption_, title_, prompt_, initial_});
}
