#pragma once

#include <functional>

// All that the program does process-wide for its commands, and nothing more:
// - SIGCHLD goes back to its default when whoever started us left it ignored: a command's exit
//   status would be lost.
// - SIGTERM, SIGINT, SIGHUP and SIGQUIT, the signals by which a user ends a program, are
//   unblocked and handled where they were at their default at start; exit() from any thread is
//   hooked. Each first ends every listed group (SIGTERM, then SIGKILL for what is left once the
//   shells have ended or a short grace has passed), then ends the process as it would have.
// - Faults and every other signal are left alone: after a crash of ours, a running tool finishes
//   its own finite work.
// No thread, no adopted process and nothing of other processes is looked at.

// RuntimeInit calls it before Qt starts threads; the first command does too, for programs that
// skip RuntimeInit. Later calls do nothing.
void PrepareForCommands();

// How long a group gets to end by itself before what is left of it is killed.
inline constexpr int groupGraceMilliseconds = 2000;

// Starts a command's shell as the leader of a new process group, through start, which gives the
// shell's process id or a negative errno; the group is listed from that moment on. The ending
// signals are held on this thread meanwhile, so that no handler waits for the very start it
// interrupted. Gives what start gave; -ECANCELED, without calling it, once the program is ending,
// and -EAGAIN when the list is full.
int StartListedGroup(const std::function<int()>& start);

// How a shell of ours stands, looked at without collecting it, so that its id stays its group's.
enum class ShellState { running, ended, collectedElsewhere };
// Async-signal-safe.
ShellState LookAtShell(int shell);

// Takes a group off the list once its shell has ended, and before the shell is collected: until
// then the group's id cannot pass to another process. Where an ending signal or exit() has
// already taken the group on, the program is ending: this waits for that and does not return.
void UnlistGroup(int group);
