/*
 * Tests the main window's menu items and the About window they lead to. Each Window1 accessor
 * finds an item by name in the window's menu bar, and a table of twelve accessors checks the
 * names. The same accessors throw NilObjectException when there is no bar. The About item, the
 * help button and _About_Action all show a single HelpAbout instance. Closing the main window
 * quits the application even while that About window is open.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "infowindows/HelpAbout.h"
#include "mainwindow/Window1.h"
#include "runtime/Application.h"
#include "runtime/RuntimeException.h"
#include "tests/infowindows/InfoWindowTest.h"
#include "tests/support/EventLoop.h"

namespace {
using Window1MenusTest = InfoWindowTest;

// name is the Name() the item must have. get is a plain function pointer, so accessors of one type
// can share a table, which member-function pointers alone could not.
struct AccessorCase {
  const char* name;
  std::shared_ptr<MenuItem> (*get)(const Window1&);
};

void PrintTo(const AccessorCase& c, std::ostream* os) {
  *os << c.name;
}

// The accessor as a plain function, so that one table holds all twelve.
template <auto accessor>
std::shared_ptr<MenuItem> call(const Window1& window) {
  // accessor is a member-function pointer given as a template argument. Each listed accessor must
  // therefore be callable on a const Window1 and return shared_ptr<MenuItem>.
  return (window.*accessor)();
}

class Window1MenuAccessorTest : public InfoWindowTest,
                                public ::testing::WithParamInterface<AccessorCase> {};

TEST_P(Window1MenuAccessorTest, FindsTheItemOfItsNameInTheMenuBar) {
  // Stops at a null item before Name() would dereference it.
  auto item = GetParam().get(*Window1::instance());
  ASSERT_TRUE(item);
  EXPECT_EQ(item->Name(), GetParam().name);
}

// FileQuit and About find their items only as a QuitMenuItem and an AppleMenuItem.
INSTANTIATE_TEST_SUITE_P(
    Items, Window1MenuAccessorTest,
    ::testing::Values(AccessorCase{"EditMenu", call<&Window1::EditMenu>},
                      AccessorCase{"EditSelectAll", call<&Window1::EditSelectAll>},
                      AccessorCase{"UntitledMenu0", call<&Window1::UntitledMenu0>},
                      AccessorCase{"EditClear", call<&Window1::EditClear>},
                      AccessorCase{"EditPaste", call<&Window1::EditPaste>},
                      AccessorCase{"EditCopy", call<&Window1::EditCopy>},
                      AccessorCase{"EditCut", call<&Window1::EditCut>},
                      AccessorCase{"UntitledMenu1", call<&Window1::UntitledMenu1>},
                      AccessorCase{"EditUndo", call<&Window1::EditUndo>},
                      AccessorCase{"FileMenu", call<&Window1::FileMenu>},
                      AccessorCase{"FileQuit", call<&Window1::FileQuit>},
                      AccessorCase{"About", call<&Window1::About>}));

TEST_F(Window1MenusTest, WithoutAMenuBarTheAccessorsRaiseNilObjectException) {
  auto window = Window1::instance();
  auto bar = window->MenuBar();
  // The bar is taken away from the shared singleton. It is put back after both checks, since
  // EXPECT_THROW does not abort the test.
  window->MenuBar(nullptr);
  EXPECT_THROW(window->About(), NilObjectException);
  EXPECT_THROW(window->EditMenu(), NilObjectException);
  window->MenuBar(bar);
}

TEST_F(Window1MenusTest, TheAboutItemAndTheHelpButtonShowTheOneAboutWindow) {
  auto main = Window1::instance();
  main->Show();
  // Triggering the item shows the About window without any other call.
  main->About()->Trigger();
  auto about = HelpAbout::instance();
  EXPECT_TRUE(about->Visible());

  main->HelpAboutButton()->Push();
  // Two presses still leave one instance, visible.
  main->HelpAboutButton()->Push();
  EXPECT_EQ(HelpAbout::instance(), about);
  EXPECT_TRUE(about->Visible());

  about->BevelButton1()->Push();
  EXPECT_FALSE(about->Visible());
  // _About_Action returns true and shows the same instance again after Okay had hidden it.
  EXPECT_TRUE(main->_About_Action());
  EXPECT_EQ(HelpAbout::instance(), about);
  EXPECT_TRUE(about->Visible());
  // Hidden again so the shared main window is not left showing for later tests.
  main->Hide();
}

TEST_F(Window1MenusTest, ClosingTheMainWindowQuitsEvenWithTheAboutWindowOpen) {
  // The steps run inside framework start-up. runUntilQuit returning 0 shows that the Close alone
  // ended the loop.
  RunFrameworkInitialization([] {
    Window1::instance()->Show();
    HelpAbout::instance()->Show();
    Window1::instance()->Close();
  });
  EXPECT_EQ(runUntilQuit(), 0);
}
}  // namespace
