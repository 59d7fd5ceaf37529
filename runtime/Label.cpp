#include "runtime/Label.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOption>
#include <QTextBoundaryFinder>
#include <QTextLayout>

#include <algorithm>
#include <memory>
#include <vector>

#include "runtime/Dispatch.h"
#include "runtime/PropertyValue.h"
#include "runtime/Window.h"

namespace {
// The text in lines of the given width: at blanks where it can, inside a word that is wider than
// a line, and at every line break.
std::unique_ptr<QTextLayout> wrapped(QString text, const QFont& font, qreal width,
                                     Qt::Alignment alignment) {
  text.replace(QLatin1Char('\n'), QChar::LineSeparator);
  auto layout = std::make_unique<QTextLayout>(text, font);
  // Without its cache a layout throws its shaped glyphs away when laid out, and every paint would
  // shape the whole text again.
  layout->setCacheEnabled(true);
  QTextOption option(alignment);
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  layout->setTextOption(option);
  layout->beginLayout();
  qreal top = 0;
  for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
    line.setLineWidth(width);
    line.setPosition(QPointF(0, top));
    top += line.height();
  }
  layout->endLayout();
  return layout;
}

constexpr QChar ellipsis(0x2026);

// Every line within the box: none below its bottom, none wider than it (a character wider than
// the box is the one thing wrapping cannot help).
bool fitsIn(const QTextLayout& layout, QSizeF box) {
  for (int i = 0; i < layout.lineCount(); ++i) {
    const QRectF line = layout.lineAt(i).naturalTextRect();
    if (line.bottom() > box.height() || line.left() < 0 || line.right() > box.width())
      return false;
  }
  return true;
}

// Where each user-perceived character starts, and the text's end: a cut between two of them
// never splits an accented letter or an emoji.
std::vector<int> characterBoundaries(const QString& text) {
  std::vector<int> boundaries;
  QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, text);
  for (qsizetype at = 0; at >= 0; at = characters.toNextBoundary())
    boundaries.push_back(static_cast<int>(at));
  return boundaries;
}

// The text as it fits the box: whole when its lines fit, else its start and its end around one
// ellipsis, the longest such text that fits. The end gets the odd character, since a label's text
// usually ends with what matters most, a count or a file's extension. A box too small even for
// the ellipsis draws nothing rather than a line cut in half.
std::unique_ptr<QTextLayout> fitted(const QString& text, const QFont& font, QSizeF box,
                                    Qt::Alignment alignment) {
  std::unique_ptr<QTextLayout> best = wrapped(text, font, box.width(), alignment);
  if (fitsIn(*best, box))
    return best;
  best = std::make_unique<QTextLayout>();
  const std::vector<int> boundaries = characterBoundaries(text);
  const int count = static_cast<int>(boundaries.size()) - 1;
  for (int low = 0, high = count - 1; low <= high;) {
    const int kept = (low + high) / 2;
    const int headEnd = boundaries[kept / 2];
    const int tailStart = boundaries[count - (kept + 1) / 2];
    auto candidate =
        wrapped(text.left(headEnd) + ellipsis + text.mid(tailStart), font, box.width(), alignment);
    if (fitsIn(*candidate, box)) {
      best = std::move(candidate);
      low = kept + 1;
    } else {
      high = kept - 1;
    }
  }
  return best;
}

class LabelWidget : public QLabel {
 public:
  explicit LabelWidget(QWidget* parent) : QLabel(parent) {}
  Label* owner = nullptr;

  // The lines of a multiline label as drawn, laid out again only when its text, font or size
  // changed.
  const QTextLayout& layout() {
    const Qt::Alignment horizontal = alignment() & Qt::AlignHorizontal_Mask;
    if (!layout_ || layoutText_ != text() || layoutFont_ != font() ||
        layoutSize_ != contentsRect().size() || layoutAlignment_ != horizontal) {
      layout_ = fitted(text(), font(), contentsRect().size(), horizontal);
      layoutText_ = text();
      layoutFont_ = font();
      layoutSize_ = contentsRect().size();
      layoutAlignment_ = horizontal;
    }
    return *layout_;
  }

 protected:
  // Word wrap alone cannot break a word, so a name wider than the label would be cut off at its
  // edge, and the text after it with it: a multiline label draws its own lines.
  void paintEvent(QPaintEvent* event) override {
    // A label without ink has nothing to paint. An empty one that lies under another label is
    // painted again at every change of that one, as while a tool runs.
    if (inkless())
      return;
    if (!wordWrap()) {
      QLabel::paintEvent(event);
      return;
    }
    QPainter painter(this);
    QStyleOption option;
    option.initFrom(this);
    painter.setPen(option.palette.color(foregroundRole()));
    layout().draw(&painter, contentsRect().topLeft());
  }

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

 private:
  // No text, or only blanks with no line drawn under, over or through them: the label draws no
  // frame, picture or background of its own.
  bool inkless() const {
    const QString shown = text();
    if (font().underline() || font().overline() || font().strikeOut())
      return shown.isEmpty();
    return std::all_of(shown.begin(), shown.end(), [](QChar c) { return c.isSpace(); });
  }

  std::unique_ptr<QTextLayout> layout_;
  QString layoutText_;
  QFont layoutFont_;
  QSize layoutSize_;
  Qt::Alignment layoutAlignment_;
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

std::vector<Label::DrawnLine> Label::DrawnLines() const {
  std::vector<DrawnLine> lines;
  if (!label_->wordWrap())
    return lines;
  auto* widget = static_cast<LabelWidget*>(label_);
  const QTextLayout& layout = widget->layout();
  for (int i = 0; i < layout.lineCount(); ++i) {
    const QTextLine line = layout.lineAt(i);
    QString text = layout.text().mid(line.textStart(), line.textLength());
    while (!text.isEmpty() && text.back().isSpace())
      text.chop(1);
    const QRect box =
        line.naturalTextRect().translated(widget->contentsRect().topLeft()).toAlignedRect();
    lines.push_back({text.toStdString(), box.left(), box.top(), box.width(), box.height()});
  }
  return lines;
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
