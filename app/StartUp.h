#pragma once

#include <functional>

// The program: brings the runtime up, runs the start-up sequence and the event loop, then the
// exit list; gives the process's exit status.
int runApplication(int argc, char** argv);

// Runs the sequence under the start-up guard (an exception that leaves it goes to
// RuntimeUnhandledException), then the exit list, then shuts the runtime down. Gives the
// sequence's status, or EXIT_FAILURE after an exception.
int runProgram(const std::function<int()>& sequence);

// Builds the text file types and the application object, has the runtime create the main window
// once it runs, and runs the event loop until the application quits; gives the loop's status.
int startUpSequence();

// Lets go of the globals, in order: the file types, the menu bar, the start-up strings and the
// settings store.
void runExitList();
