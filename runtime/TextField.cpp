/*
 * A one-line text entry: a QLineEdit subclass reports focus loss to its TextField, which raises
 * LostFocus through RuntimeDispatch. The constructor links the widget to its field and the
 * destructor unlinks it, so a focus-out that comes after the field is gone raises nothing. Named
 * properties map onto QLineEdit settings, and any other name goes to RectControl.
 */
#include "runtime/TextField.h"

#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>

#include "runtime/Dispatch.h"
#include "runtime/PropertyValue.h"
#include "runtime/Window.h"

namespace {
class LineEdit : public QLineEdit {
 public:
  explicit LineEdit(QWidget* parent) : QLineEdit(parent) {}
  TextField* owner = nullptr;

 protected:
  // The base handler runs first so the line edit finishes its own focus-out handling before any
  // runtime handler sees the field.
  void focusOutEvent(QFocusEvent* event) override {
    QLineEdit::focusOutEvent(event);
    // Switching to another window or opening a menu leaves the focus where it was.
    if (!owner || event->reason() == Qt::ActiveWindowFocusReason ||
        event->reason() == Qt::PopupFocusReason)
      return;
    // The lambda captures the field itself, so it does not read owner through this widget.
    TextField* field = owner;
    RuntimeDispatch([field] { field->LostFocus.Raise(*field); });
  }
};
}  // namespace

TextField::TextField(Window& window) : RectControl(window, new LineEdit(window.content())) {
  // The cast holds because the constructor above passed a LineEdit to RectControl.
  auto* edit = static_cast<LineEdit*>(widget());
  edit->owner = this;
  edit_ = edit;
}

TextField::~TextField() {
  if (auto* edit = static_cast<LineEdit*>(widget()))
    edit->owner = nullptr;
}

std::string TextField::Text() const {
  return edit_->text().toStdString();
}

void TextField::Text(const std::string& text) {
  edit_->setText(QString::fromStdString(text));
}

void TextField::SetFocus() {
  QWidget* window = edit_->window();
  if (window->isVisible() && !window->isActiveWindow()) {
    window->activateWindow();
    // The platform reports activation asynchronously; the focus must hold when this returns.
    QApplication::setActiveWindow(window);
  }
  edit_->setFocus(Qt::OtherFocusReason);
}

void TextField::ClearFocus() {
  edit_->clearFocus();
}

bool TextField::HasFocus() const {
  return edit_->hasFocus();
}

bool TextField::SetProperty(std::string_view name, const Variant& value) {
  if (name == "Text") {
    Text(value.StringValue());
  } else if (name == "CueText") {
    edit_->setPlaceholderText(QString::fromStdString(value.StringValue()));
  } else if (name == "Password") {
    edit_->setEchoMode(propertyBoolean(value) ? QLineEdit::Password : QLineEdit::Normal);
  } else if (name == "ReadOnly") {
    edit_->setReadOnly(propertyBoolean(value));
  } else if (name == "LimitText") {
    const int limit = propertyInteger(value);
    // A LimitText of 0 or less means no limit the runtime sets: 32767 is QLineEdit's own default
    // maximum length.
    edit_->setMaxLength(limit > 0 ? limit : 32767);
  } else if (name == "Border") {
    edit_->setFrame(propertyBoolean(value));
  } else if (name == "Alignment") {
    const int alignment = propertyInteger(value);
    // Only 2 (centre) and 3 (right) are recognised; 0, 1 or any other value aligns left.
    edit_->setAlignment(alignment == 2   ? Qt::AlignHCenter
                        : alignment == 3 ? Qt::AlignRight
                                         : Qt::AlignLeft);
  } else if (name == "BackColor") {
    const Color color = value.ColorValue();
    QPalette palette = edit_->palette();
    // The Base role is the entry area's background; the Window role would colour only the area
    // around it.
    palette.setColor(QPalette::Base, QColor(color.Red(), color.Green(), color.Blue()));
    edit_->setPalette(palette);
  } else {
    // Names not handled here go to RectControl, whose result reports whether the name was taken.
    return RectControl::SetProperty(name, value);
  }
  return true;
}
