#include "runtime/EditCommands.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMimeData>
#include <QPointer>
#include <algorithm>
#include <iterator>
#include <vector>

#include "runtime/MenuItem.h"

namespace {
struct Command {
  std::string_view name;
  bool (*available)(const QLineEdit& field);
  void (*run)(QLineEdit& field);
};

// A password field shows no text, so none of it may leave through the clipboard.
bool selectionMayLeave(const QLineEdit& field) {
  return field.hasSelectedText() && field.echoMode() == QLineEdit::Normal;
}

// Asks for the clipboard's formats only: fetching another program's text on every keystroke
// would wait for that program each time.
bool clipboardHasText() {
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  return data && data->hasText();
}

const Command commands[] = {
    {"EditUndo", [](const QLineEdit& field) { return field.isUndoAvailable(); },
     [](QLineEdit& field) { field.undo(); }},
    {"EditCut",
     [](const QLineEdit& field) { return !field.isReadOnly() && selectionMayLeave(field); },
     [](QLineEdit& field) { field.cut(); }},
    {"EditCopy", selectionMayLeave, [](QLineEdit& field) { field.copy(); }},
    {"EditPaste", [](const QLineEdit& field) { return !field.isReadOnly() && clipboardHasText(); },
     [](QLineEdit& field) { field.paste(); }},
    {"EditClear",
     [](const QLineEdit& field) { return !field.isReadOnly() && field.hasSelectedText(); },
     [](QLineEdit& field) { field.del(); }},
    {"EditSelectAll", [](const QLineEdit& field) { return !field.text().isEmpty(); },
     [](QLineEdit& field) { field.selectAll(); }},
};

const Command* command(std::string_view itemName) {
  const auto found = std::find_if(std::begin(commands), std::end(commands),
                                  [itemName](const Command& c) { return c.name == itemName; });
  return found == std::end(commands) ? nullptr : found;
}

// The active window's focused text field; it keeps the focus while a menu of its window is open.
QLineEdit* focusedField() {
  QWidget* window = QApplication::activeWindow();
  return window ? qobject_cast<QLineEdit*>(window->focusWidget()) : nullptr;
}

class Watcher : public QObject {
 public:
  Watcher() : QObject(qApp) {
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
      follow(qobject_cast<QLineEdit*>(now));
      RuntimeEnableMenuItems();
    });
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this, RuntimeEnableMenuItems);
  }

 private:
  // The field that has the focus; its edits bring something to undo.
  void follow(QLineEdit* field) {
    for (const auto& connection : fieldConnections_)
      disconnect(connection);
    fieldConnections_.clear();
    if (!field)
      return;
    fieldConnections_.push_back(
        connect(field, &QLineEdit::selectionChanged, this, RuntimeEnableMenuItems));
    fieldConnections_.push_back(
        connect(field, &QLineEdit::textChanged, this, RuntimeEnableMenuItems));
  }

  std::vector<QMetaObject::Connection> fieldConnections_;
};
}  // namespace

bool isEditCommand(std::string_view itemName) {
  return command(itemName) != nullptr;
}

bool editCommandAvailable(std::string_view itemName) {
  const Command* found = command(itemName);
  const QLineEdit* field = focusedField();
  return found && field && found->available(*field);
}

void runEditCommand(std::string_view itemName) {
  if (!editCommandAvailable(itemName))
    return;
  command(itemName)->run(*focusedField());
}

void watchEditCommands() {
  // The watcher goes with the Qt application; the pointer to it is never destroyed.
  static auto* watcher = new QPointer<Watcher>;
  if (!*watcher && qApp)
    *watcher = new Watcher;
}
