/*
 * Four ready-made close requests for parameterized tests. Each has a name for test output, a post
 * function that makes the request on the given window or Quit item, and whether the request closes
 * the window.
 */
#include "tests/support/CloseRequests.h"

#include <QAction>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include "runtime/Application.h"
#include "runtime/MenuItem.h"
#include "runtime/Window.h"

// Prints only the name, so each parameterized case is shown by the request it makes.
void PrintTo(const CloseRequest& request, std::ostream* os) {
  *os << request.name;
}

const CloseRequest windowSystemClose{
    "WindowSystemClose",
    [](Window& window, QuitMenuItem&) { window.widget()->windowHandle()->close(); }, true};
const CloseRequest quitItem{"QuitItem",
                            [](Window&, QuitMenuItem& item) { item.action()->trigger(); }, false};
const CloseRequest quitShortcut{"QuitShortcut",
                                [](Window& window, QuitMenuItem&) {
                                  QTest::keyClick(window.widget(), Qt::Key_Q, Qt::ControlModifier);
                                },
                                false};
// Quits with status 0 through the application itself, not through any window or menu.
const CloseRequest applicationQuit{"ApplicationQuit",
                                   [](Window&, QuitMenuItem&) { Application::Quit(0); }, false};
