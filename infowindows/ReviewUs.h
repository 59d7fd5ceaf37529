#pragma once

#include <memory>

#include "runtime/Controls.h"
#include "runtime/Window.h"

// The review prompt of the store channel: asks the user once to review the application and to
// join the mailing list.
class ReviewUs : public Window {
 public:
  // The global instance: the one review prompt, created on first use.
  static std::shared_ptr<ReviewUs> instance();

  // Control accessors: the window's control of that name, or Nil.
  std::shared_ptr<Label> Label1() const;
  std::shared_ptr<Label> pleasereview() const;
  std::shared_ptr<Label> Label3() const;
  std::shared_ptr<Label> Label4() const;
  std::shared_ptr<Label> Label5() const;
  std::shared_ptr<BevelButton> BevelButton1() const;

  // Control handlers. The link handlers return false, so the click goes no further.
  bool Label4_MouseDown(Label& sender, int x, int y);
  bool Label5_MouseDown(Label& sender, int x, int y);
  void BevelButton1_Action(BevelButton& sender);

 protected:
  void Layout() override;
  void CreateControls() override;
  void Event_Open() override;

 private:
  void _CreateControls0();
};
