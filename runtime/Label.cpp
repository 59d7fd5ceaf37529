#include "runtime/Label.h"

#include <QLabel>
#include <QMouseEvent>

#include "runtime/Dispatch.h"
#include "runtime/PropertyValue.h"
#include "runtime/Window.h"

namespace {
class LabelWidget : public QLabel {
 public:
  explicit LabelWidget(QWidget* parent) : QLabel(parent) {}
  Label* owner = nullptr;

 protected:
  void mousePressEvent(QMouseEvent* event) override {
    if (owner && owner->MouseDown.IsBound()) {
      const QPoint at = event->position().toPoint();
      Label* label = owner;
      RuntimeDispatch([label, at] { label->MouseDown.Raise(*label, at.x(), at.y()); });
      return;
    }
    QLabel::mousePressEvent(event);
  }
  // A label that reacts to clicks is a link: show the pointing hand over it.
  void enterEvent(QEnterEvent* event) override {
    if (owner && owner->MouseDown.IsBound())
      setCursor(Qt::PointingHandCursor);
    else
      unsetCursor();
    QLabel::enterEvent(event);
  }
};

// The layouts separate lines and paragraphs with carriage returns.
QString displayText(const std::string& text) {
  QString shown = QString::fromStdString(text);
  shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return shown;
}
}  // namespace

Label::Label(Window& window) : RectControl(window, new LabelWidget(window.content())) {
  auto* widget = static_cast<LabelWidget*>(RectControl::widget());
  widget->owner = this;
  label_ = widget;
  label_->setTextFormat(Qt::PlainText);
  label_->setFocusPolicy(Qt::NoFocus);
  // A disabled label is dimmed, but stays readable: the style's disabled grey is for controls.
  QPalette palette = label_->palette();
  palette.setColor(QPalette::Disabled, QPalette::WindowText, QColor::fromRgbF(0.5, 0.5, 0.5));
  label_->setPalette(palette);
  align();
}

Label::~Label() {
  if (auto* widget = static_cast<LabelWidget*>(RectControl::widget()))
    widget->owner = nullptr;
}

std::string Label::Text() const {
  return text_;
}

void Label::Text(const std::string& text) {
  text_ = text;
  label_->setText(displayText(text));
  align();
}

bool Label::Bold() const {
  return label_->font().bold();
}
bool Label::Underline() const {
  return label_->font().underline();
}
bool Label::Multiline() const {
  return label_->wordWrap();
}

bool Label::SetProperty(std::string_view name, const Variant& value) {
  if (name == "Text") {
    Text(value.StringValue());
  } else if (name == "TextAlign") {
    textAlign_ = propertyInteger(value);
    align();
  } else if (name == "Multiline") {
    label_->setWordWrap(propertyBoolean(value));
    align();
  } else {
    if (name == "TextColor")
      textColor_ = value.ColorValue();
    return RectControl::SetProperty(name, value);
  }
  return true;
}

// A single line sits in the middle of its height, level with the text of a push button beside
// it; several lines start at the top. A single line too wide for the label starts at its left
// edge whatever its alignment, so that only its end is cut off.
void Label::align() {
  const bool overflows = !label_->wordWrap() &&
                         label_->fontMetrics().horizontalAdvance(label_->text()) > label_->width();
  const Qt::Alignment horizontal = overflows         ? Qt::AlignLeft
                                   : textAlign_ == 1 ? Qt::AlignHCenter
                                   : textAlign_ == 2 ? Qt::AlignRight
                                                     : Qt::AlignLeft;
  label_->setAlignment(horizontal | (label_->wordWrap() ? Qt::AlignTop : Qt::AlignVCenter));
}
