#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QDesktopServices>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>
#include <QStringList>
#include <QStyle>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QUrl>
#include <QVBoxLayout>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <memory>

#include "runtime/Desktop.h"
#include "runtime/RuntimeBusy.h"
#include "runtime/Window.h"

namespace {
QString qt(const std::string& text) {
  return QString::fromStdString(text);
}

// "Name (*.txt *.text)" for each filter, then one entry offering all of them.
QString nameFilters(const std::vector<FileFilter>& filters) {
  QStringList entries;
  QStringList everyPattern;
  for (const auto& filter : filters) {
    QStringList patterns;
    for (const auto& extension : filter.extensions)
      patterns << "*" + qt(extension);
    if (patterns.isEmpty())
      continue;
    everyPattern << patterns;
    entries << qt(filter.name) + " (" + patterns.join(' ') + ")";
  }
  if (entries.size() > 1)
    entries.prepend(QObject::tr("Text files") + " (" + everyPattern.join(' ') + ")");
  return entries.join(";;");
}

std::shared_ptr<FolderItem> folderItem(const QString& path) {
  if (path.isEmpty())
    return nullptr;
  return std::make_shared<FolderItem>(path.toStdString());
}

QWidget* widgetOf(const std::shared_ptr<Window>& window) {
  return window ? window->widget() : nullptr;
}

// The screen a box shows on: its parent's, else the one under the pointer, as Qt places it.
QScreen* screenFor(const QWidget* parent) {
  if (parent)
    return parent->screen();
  if (QScreen* screen = QGuiApplication::screenAt(QCursor::pos()))
    return screen;
  return QGuiApplication::primaryScreen();
}

// What the window system draws around the dialog: what it tells for the dialog's own window once
// that exists, else as much as around the window that the dialog belongs to, which a window
// manager frames alike (X tells a frame only once the window is on the screen), else room for a
// title bar.
QMargins frameMargins(const QDialog& dialog) {
  if (const QWindow* own = dialog.windowHandle(); own && !own->frameMargins().isNull())
    return own->frameMargins();
  if (const QWidget* parent = dialog.parentWidget()) {
    const QWidget& window = *parent->window();
    const QRect frame = window.frameGeometry(), inside = window.geometry();
    return {inside.left() - frame.left(), inside.top() - frame.top(),
            frame.right() - inside.right(), frame.bottom() - inside.bottom()};
  }
  return {0, dialog.style()->pixelMetric(QStyle::PM_TitleBarHeight), 0, 0};
}

// Places a dialog where the eye finds it centred on the window that it belongs to, else on the
// screen: its frame's centre on the window's frame's, the whole frame within the screen. Qt
// centres the dialog's inside and then lifts it by a title bar that it guesses (40 pixels when it
// sees no frame): a title bar too high under a window manager, and off centre without one. Done
// when the dialog is about to show, laid out at its size and not yet on the screen; Qt then leaves
// it there, as it leaves any dialog that has been placed. The dialog owns it.
class CentredOnParent : public QObject {
 public:
  explicit CentredOnParent(QDialog& dialog) : QObject(&dialog) { dialog.installEventFilter(this); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show && !event->spontaneous())
      centre(*static_cast<QDialog*>(watched));
    return false;
  }

 private:
  static void centre(QDialog& dialog) {
    const QWidget* parent = dialog.parentWidget();
    const QMargins margins = frameMargins(dialog);
    const QRect screen = screenFor(parent)->availableGeometry();
    QRect frame(QPoint(), dialog.size().grownBy(margins));
    frame.moveCenter(parent ? parent->window()->frameGeometry().center() : screen.center());
    frame.moveTo(
        std::max(screen.left(), std::min(frame.left(), screen.right() + 1 - frame.width())),
        std::max(screen.top(), std::min(frame.top(), screen.bottom() + 1 - frame.height())));
    dialog.setGeometry(frame.marginsRemoved(margins));
  }
};

// A message box whose every character can be read: a label cuts a path or a command that is wider
// than the box at its edge, so the text goes into a view that wraps inside such a word, keeps the
// box within the screen and scrolls what the screen cannot hold. The text stays as it is, to be
// selected and copied. Control-C copies the selection, or the whole text when nothing is selected,
// wherever the focus is in the box (it starts on OK).
class MessageBox : public QDialog {
 public:
  MessageBox(QWidget* parent, const QString& text) : QDialog(parent), text_(text) {
    setWindowTitle(QApplication::applicationName());
    setModal(true);
    view_ = new QTextEdit(this);
    auto* view = view_;
    view->setReadOnly(true);
    view->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    view->setFrameShape(QFrame::NoFrame);
    view->viewport()->setAutoFillBackground(false);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    view->document()->setDocumentMargin(0);
    view->setPlainText(text);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(view);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // Its window, for what the window system can tell of its frame already. Created, not made
    // native as QWidget::winId() would: a native dialog turns every widget of its parent into a
    // native window, for good.
    create();
    fit(*view, screenFor(parent)->availableGeometry().size().shrunkBy(frameMargins(*this)),
        buttons->sizeHint().height());
    view->installEventFilter(this);
    buttons->button(QDialogButtonBox::Ok)->setFocus();
  }

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    if (event->matches(QKeySequence::Copy))
      copy();
    else
      QDialog::keyPressEvent(event);
  }

  // The view would copy only a selection, and that with its no-break spaces made plain.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == view_ && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->matches(QKeySequence::Copy)) {
      copy();
      return true;
    }
    return QDialog::eventFilter(watched, event);
  }

 private:
  void copy() {
    const QTextCursor cursor = view_->textCursor();
    QGuiApplication::clipboard()->setText(
        cursor.hasSelection() ? cursor.selectedText().replace(QChar::ParagraphSeparator, u'\n')
                              : text_);
  }

  // The view as wide as the text's longest line, between about 25 and 70 characters, as tall as
  // its lines, both within the screen; a text taller than the screen scrolls.
  void fit(QTextEdit& view, QSize screen, int buttonsHeight) {
    const QMargins margins = layout()->contentsMargins();
    const int room =
        screen.height() - margins.top() - margins.bottom() - layout()->spacing() - buttonsHeight;
    const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &view);
    QTextDocument& document = *view.document();
    const QFontMetricsF metrics(document.defaultFont());
    qreal longest = 0;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
      longest = std::max(longest, metrics.horizontalAdvance(block.text()));
    const int widest = static_cast<int>(std::ceil(longest));
    const int character = view.fontMetrics().averageCharWidth();
    const int width =
        std::max(1, std::min(std::clamp(widest, character * 25, character * 70),
                             screen.width() - margins.left() - margins.right() - scrollBar));
    // Measured on a copy: the view lays its own document out again at its own width.
    const std::unique_ptr<QTextDocument> measured(document.clone());
    measured->setTextWidth(width);
    const int height = static_cast<int>(std::ceil(measured->size().height()));
    if (height <= room) {
      view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
      view.setFixedSize(width, height);
    } else {
      view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
      view.setFixedSize(width + scrollBar, std::max(1, room));
    }
  }

  QString text_;
  QTextEdit* view_;
};

// Each dialog waits in a loop of its own: close and quit requests wait for it too (RuntimeBusy),
// which an exit of the application's loop would end early.
// Each dialog is the child of the window of ours that it speaks for, the one in front: the window
// system keeps the dialog with that window, and Qt centres it there. The window is held while the
// dialog is open: a handler that runs meanwhile may close it, and a window that went would take
// its child, the dialog, with it.
class QtDesktop : public Desktop {
 public:
  void ShowMessage(const std::string& text) override {
    RuntimeBusy busy;
    const auto window = RuntimeFrontmostWindow();
    MessageBox box(widgetOf(window), qt(text));
    new CentredOnParent(box);
    box.exec();
  }

  std::shared_ptr<FolderItem> ChooseFileToOpen(const std::vector<FileFilter>& filters) override {
    RuntimeBusy busy;
    const auto window = RuntimeFrontmostWindow();
    QFileDialog dialog(widgetOf(window), {}, {}, nameFilters(filters));
    new CentredOnParent(dialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    return chosen(dialog);
  }

  std::shared_ptr<FolderItem> ChooseFolder(const FolderDialogRequest& request) override {
    RuntimeBusy busy;
    const auto window = RuntimeFrontmostWindow();
    QFileDialog dialog(widgetOf(window), qt(request.title));
    new CentredOnParent(dialog);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.setLabelText(QFileDialog::Accept, qt(request.actionButtonCaption));
    dialog.setLabelText(QFileDialog::LookIn, qt(request.promptText));
    if (request.initialDirectory)
      dialog.setDirectory(qt(request.initialDirectory->NativePath()));
    return chosen(dialog);
  }

  void OpenURL(const std::string& url) override { QDesktopServices::openUrl(QUrl(qt(url))); }

 private:
  static std::shared_ptr<FolderItem> chosen(QFileDialog& dialog) {
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
      return nullptr;
    return folderItem(dialog.selectedFiles().constFirst());
  }
};
}  // namespace

std::unique_ptr<Desktop> makeQtDesktop() {
  return std::make_unique<QtDesktop>();
}
