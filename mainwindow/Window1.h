#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "runtime/Controls.h"
#include "runtime/FolderItem.h"
#include "runtime/MenuItem.h"
#include "runtime/Window.h"

// The main window: pick a file and count its lines (step 1), choose the lines per sub-file
// (step 2), pick the output folder and split (step 3).
class Window1 : public Window {
 public:
  // The global instance: the one main window, created hidden on first use.
  static std::shared_ptr<Window1> instance();

  // The file chosen in step 1; Nil before the first choice and after a cancelled dialog.
  std::shared_ptr<FolderItem> sourceFile;
  // The line count that step 1 last took of a chosen file; a file may hold more lines than an
  // Integer counts.
  int64_t sourceFileLineCount = 0;
  // True when the lines were counted with carriage returns turned into line feeds; the split
  // then goes through the same conversion.
  bool useTRtrick = false;

  // Control accessors: the window's control of that name, or Nil.
  std::shared_ptr<Label> StaticText1() const;
  std::shared_ptr<Label> StaticText2() const;
  std::shared_ptr<PushButton> PushButton1() const;
  std::shared_ptr<Label> StaticText5() const;
  std::shared_ptr<PushButton> PushButton3() const;
  std::shared_ptr<Label> step1text() const;
  std::shared_ptr<Label> steptext1() const;
  std::shared_ptr<Label> steptext11() const;
  std::shared_ptr<Label> steptext111() const;
  std::shared_ptr<Label> result_text() const;
  std::shared_ptr<Label> StaticText51() const;
  std::shared_ptr<GroupBox> GroupBox1() const;
  std::shared_ptr<TextField> lines_field() const;
  std::shared_ptr<UpDownArrows> UpDownArrows1() const;
  std::shared_ptr<Slider> lines_slider() const;
  std::shared_ptr<Label> analysis() const;
  std::shared_ptr<Label> StaticText21() const;
  std::shared_ptr<BevelButton> HelpAboutButton() const;
  std::shared_ptr<Label> review_link() const;
  std::shared_ptr<ProgressWheel> ProgressWheel1() const;

  // Control handlers.
  void PushButton1_Action(PushButton& sender);
  void PushButton3_Action(PushButton& sender);
  void lines_field_LostFocus(TextField& sender);
  void UpDownArrows1_Down(UpDownArrows& sender);
  void UpDownArrows1_Up(UpDownArrows& sender);
  void lines_slider_ValueChanged(Slider& sender);
  void HelpAboutButton_Action(BevelButton& sender);

  // Menu-item accessors: the item of the window's menu bar of that Name, or Nil.
  std::shared_ptr<MenuItem> EditMenu() const;
  std::shared_ptr<MenuItem> EditSelectAll() const;
  std::shared_ptr<MenuItem> UntitledMenu0() const;
  std::shared_ptr<MenuItem> EditClear() const;
  std::shared_ptr<MenuItem> EditPaste() const;
  std::shared_ptr<MenuItem> EditCopy() const;
  std::shared_ptr<MenuItem> EditCut() const;
  std::shared_ptr<MenuItem> UntitledMenu1() const;
  std::shared_ptr<MenuItem> EditUndo() const;
  std::shared_ptr<MenuItem> FileMenu() const;
  std::shared_ptr<QuitMenuItem> FileQuit() const;
  std::shared_ptr<AppleMenuItem> About() const;

  // The menu handler of "About".
  bool _About_Action();

 protected:
  void Layout() override;
  void CreateControls() override;
  void AddMenuHandlers(Window& window) override;
  void Event_Close() override;
  void Event_Open() override;

 private:
  void _CreateControls0();
  // Step 1's test of sourceFile: true when it is a readable regular file; else step 1 says so and
  // steps 2 and 3 close.
  bool sourceFileAccepted();
  // Step 1's state for a file that holds no line: its name alone, and steps 2 and 3 closed.
  void sourceFileHasNoLines();
  // The test before a split: true when sourceFile still gives split something to read; else step
  // 1 shows what it would of the file now and a box says why it cannot be split.
  bool sourceFileSplittable();
  // Makes the target folder and has the tools fill it from sourceFile.
  void splitSourceInto(const FolderItem& target, const std::string& baseName,
                       const std::string& extension);
  // Shows a refusal to split in a box and in result_text.
  void refuse(const std::string& text);
  // Takes away the refusal that result_text still shows: it spoke of a file no longer chosen.
  void withdrawRefusal();

  // The refusal that result_text was last given, so that only it is taken away.
  std::string shownRefusal;
};
