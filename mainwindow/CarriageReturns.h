#pragma once

#include <string>

#include "runtime/FolderItem.h"

// A command line that streams the source with every carriage return turned into a line feed
// into reader (a command that reads its standard input). Plain sh reports only the last status
// of a pipeline, so tr's failure is carried out on a spare descriptor: the line fails when tr or
// reader fails. What reader prints still reaches the shell's output.
std::string throughTR(const FolderItem& source, const std::string& reader);
