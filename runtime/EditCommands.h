#pragma once

#include <string_view>

// The desktop's own editing commands. Menu items of the standard Names (EditUndo, EditCut,
// EditCopy, EditPaste, EditClear, EditSelectAll) carry them out on the focused text field of the
// active window when the program binds no handler to them.

// Whether the Name is one of the standard edit items'.
bool isEditCommand(std::string_view itemName);
// Whether the focused text field can carry out the command of that Name now: Cut, Copy and Delete
// need a selection, Paste text on the clipboard, Undo something to undo, Select All some text.
bool editCommandAvailable(std::string_view itemName);
// Carries the command out on the focused text field; nothing when it cannot.
void runEditCommand(std::string_view itemName);
// From now on, brings the menu items' enabled state up to date (RuntimeEnableMenuItems) whenever
// what the commands can do may have changed: the focus moved, the focused field's text or
// selection changed, or the clipboard changed. Needs the Qt application; once is enough.
void watchEditCommands();
