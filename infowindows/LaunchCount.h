#pragma once

// The store channel's launch count, the last step of start-up: counts the launch in the setting
// "open_counter" and shows the review prompt at the fifth. Does nothing in any other channel.
void countLaunch();
