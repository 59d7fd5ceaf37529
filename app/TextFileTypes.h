#pragma once

#include <string>

// The kinds of text file that the user may open, registered with the runtime at start-up.

// Creates and registers the eight text file types, replacing any built before.
void buildTextFileTypes();
// The names of the eight types, as the open-file dialog's filter; needs no types built.
std::string textFileTypesFilter();
// Empties each type's global and lets go of the type, which withdraws its registration; the
// exit list's step for the file types.
void releaseTextFileTypes();
