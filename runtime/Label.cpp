#include "runtime/Label.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOption>
#include <QTextBoundaryFinder>
#include <QTextLayout>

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

bool fitsIn(const QTextLayout& layout, qreal height) {
  const int count = layout.lineCount();
  return count == 0 || layout.lineAt(count - 1).y() + layout.lineAt(count - 1).height() <= height;
}

// A word (a run without blanks) that may be shortened in its middle, a whole character at a time.
struct Word {
  int start, length;
  std::vector<int> boundaries;  // of its characters, from 0 to length
  int kept;                     // characters kept; all of them while it is whole
};

int characterCount(const Word& word) {
  return static_cast<int>(word.boundaries.size()) - 1;
}

std::vector<Word> wordsOf(const QString& text) {
  std::vector<Word> words;
  for (int start = 0, end; start < text.size(); start = end) {
    for (end = start; end < text.size() && !text[end].isSpace();)
      ++end;
    if (end == start) {
      ++end;
      continue;
    }
    Word& word = words.emplace_back(Word{start, end - start, {}, 0});
    QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, text.mid(start, end - start));
    for (qsizetype at = 0; at >= 0; at = characters.toNextBoundary())
      word.boundaries.push_back(static_cast<int>(at));
    word.kept = characterCount(word);
  }
  return words;
}

// The word as it stands: whole, or its first and last kept characters around an ellipsis.
QString wordText(const QString& text, const Word& word) {
  if (word.kept == characterCount(word))
    return text.mid(word.start, word.length);
  const int head = word.boundaries[(word.kept + 1) / 2];
  const int tail = word.boundaries[characterCount(word) - word.kept / 2];
  return text.mid(word.start, head) + ellipsis + text.mid(word.start + tail, word.length - tail);
}

QString shortened(const QString& text, const std::vector<Word>& words) {
  QString result;
  int done = 0;
  for (const Word& word : words) {
    result += text.mid(done, word.start - done) + wordText(text, word);
    done = word.start + word.length;
  }
  return result + text.mid(done);
}

// The text as it fits the box. When its lines are more than the box holds, the widest word is
// shortened in its middle, as little as needed, then the next widest, and so on: the start and
// the end of the text stay, and with them what a label's text usually ends with, a count or a
// file's extension.
std::unique_ptr<QTextLayout> fitted(const QString& text, const QFont& font, QSizeF box,
                                    Qt::Alignment alignment) {
  if (auto layout = wrapped(text, font, box.width(), alignment); fitsIn(*layout, box.height()))
    return layout;
  std::vector<Word> words = wordsOf(text);
  const QFontMetricsF metrics(font);
  for (;;) {
    // The widest word that can still give up a character: one on each side of the cut stays.
    Word* widest = nullptr;
    qreal widestWidth = 0;
    for (Word& word : words) {
      const qreal width = metrics.horizontalAdvance(wordText(text, word));
      if (word.kept > 2 && (!widest || width > widestWidth)) {
        widest = &word;
        widestWidth = width;
      }
    }
    // Too small a box for any of it: as much as the box shows of the shortest form.
    if (!widest)
      return wrapped(shortened(text, words), font, box.width(), alignment);
    std::unique_ptr<QTextLayout> best;
    for (int low = 2, high = widest->kept - 1; low <= high;) {
      widest->kept = (low + high) / 2;
      auto candidate = wrapped(shortened(text, words), font, box.width(), alignment);
      if (fitsIn(*candidate, box.height())) {
        best = std::move(candidate);
        low = widest->kept + 1;
      } else {
        high = widest->kept - 1;
      }
    }
    if (best)
      return best;
    widest->kept = 2;
  }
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
