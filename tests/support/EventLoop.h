#pragma once

// Runs the application's event loop until it quits and gives its status. A run that never quits
// is ended after a generous time with 99, which the test then rejects: a fault shows as a failed
// test, not as a hang.
int runUntilQuit();
