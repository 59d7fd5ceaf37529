#pragma once

#include <string>
#include <vector>

#include "runtime/Color.h"
#include "runtime/Event.h"
#include "runtime/RectControl.h"

class QLabel;

// A text on the window, shown as plain text. Never takes the keyboard focus.
class Label : public RectControl {
 public:
  explicit Label(Window& window);
  ~Label() override;
  std::string Text() const;
  void Text(const std::string& text);
  Color TextColor() const { return textColor_; }
  bool Bold() const;
  bool Underline() const;
  bool Multiline() const;

  // A line of a multiline label as it is drawn, its box in the label's coordinates.
  struct DrawnLine {
    std::string text;
    int left, top, width, height;
  };
  // What a multiline label draws: its text wrapped to its width, inside a word that is wider than
  // a line, and shortened in its middle when the lines are more than its height holds; Text()
  // keeps the whole text. Empty for a single-line label.
  std::vector<DrawnLine> DrawnLines() const;
  // 0 flush left, 1 centred, 2 flush right.
  int TextAlign() const { return textAlign_; }

  // Raised once when the window has been built (after the window's own Open event).
  Event<void(Label&)> Open;
  // A mouse press on the label, with the position in the label.
  Event<bool(Label&, int, int)> MouseDown;

 protected:
  bool SetProperty(std::string_view name, const Variant& value) override;

 private:
  void align();

  QLabel* label_;
  std::string text_;
  Color textColor_;
  int textAlign_ = 0;
};
