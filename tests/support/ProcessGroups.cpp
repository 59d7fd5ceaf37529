/*
 * Polling helpers for tests that start process groups. groupRuns scans ps output for a live member
 * of a group, eventually retries a condition every 10 ms for up to 30 seconds, and GroupLeftover
 * kills a whole group on destruction.
 */
#include "tests/support/ProcessGroups.h"

#include <signal.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>

bool groupRuns(int group) {
  std::unique_ptr<FILE, decltype(&pclose)> ps(popen("ps -e -o pgid= -o stat=", "r"), &pclose);
  if (!ps)
    throw std::runtime_error("ps could not be started");
  int processGroup = 0;
  char state[16];
  // States starting with Z or X are zombie or dead processes and are skipped; reading stops at the
  // first line that does not parse as two fields.
  while (std::fscanf(ps.get(), "%d %15s", &processGroup, state) == 2)
    if (processGroup == group && state[0] != 'Z' && state[0] != 'X')
      return true;
  return false;
}

bool eventually(const std::function<bool()>& condition) {
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > giveUp)
      return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

GroupLeftover::~GroupLeftover() {
  // A negative pid signals the whole group; ids of 0 or below are skipped, as kill(0, …) would
  // signal the caller's own group.
  if (group_ > 0)
    kill(-group_, SIGKILL);
}
