#pragma once

#include <memory>

#include "runtime/Controls.h"
#include "runtime/Window.h"

// The About window: the application icon, name and version, the maker, and the links to the
// maker's support address, web site, mailing list and review page.
class HelpAbout : public Window {
 public:
  // The global instance: the one About window, created hidden on first use.
  static std::shared_ptr<HelpAbout> instance();

  // Control accessors: the window's control of that name, or Nil.
  std::shared_ptr<ImageWell> ImageWell1() const;
  std::shared_ptr<Label> app_title() const;
  std::shared_ptr<Label> StaticText2() const;
  std::shared_ptr<Label> how_text() const;
  std::shared_ptr<Label> StaticText4() const;
  std::shared_ptr<Label> StaticText5() const;
  std::shared_ptr<Label> StaticText6() const;
  std::shared_ptr<Label> StaticText7() const;
  std::shared_ptr<Label> StaticText8() const;
  std::shared_ptr<Label> StaticText9() const;
  std::shared_ptr<Label> StaticText10() const;
  std::shared_ptr<Label> StaticText11() const;
  std::shared_ptr<BevelButton> BevelButton1() const;
  std::shared_ptr<Label> StaticText91() const;
  std::shared_ptr<Label> StaticText101() const;
  std::shared_ptr<Label> help_review_link() const;

  // Control handlers. The link handlers return false, so the click goes no further.
  void app_title_Open(Label& sender);
  bool StaticText8_MouseDown(Label& sender, int x, int y);
  bool StaticText10_MouseDown(Label& sender, int x, int y);
  void BevelButton1_Action(BevelButton& sender);
  bool StaticText101_MouseDown(Label& sender, int x, int y);
  void help_review_link_Open(Label& sender);
  bool help_review_link_MouseDown(Label& sender, int x, int y);

 protected:
  void Layout() override;
  void CreateControls() override;
  void Event_Open() override;

 private:
  void _CreateControls0();
};
