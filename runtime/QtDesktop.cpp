#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QMessageBox>
#include <QStringList>
#include <QUrl>

#include "runtime/Desktop.h"
#include "runtime/RuntimeBusy.h"

namespace {
QString qt(const std::string& text) { return QString::fromStdString(text); }

// "Name (*.txt *.text)" for each filter, then one entry offering all of them.
QString nameFilters(const std::vector<FileFilter>& filters) {
  QStringList entries;
  QStringList everyPattern;
  for (const auto& filter : filters) {
    QStringList patterns;
    for (const auto& extension : filter.extensions) patterns << "*" + qt(extension);
    if (patterns.isEmpty()) continue;
    everyPattern << patterns;
    entries << qt(filter.name) + " (" + patterns.join(' ') + ")";
  }
  if (entries.size() > 1) entries.prepend(QObject::tr("Text files") + " (" + everyPattern.join(' ') + ")");
  return entries.join(";;");
}

std::shared_ptr<FolderItem> folderItem(const QString& path) {
  if (path.isEmpty()) return nullptr;
  return std::make_shared<FolderItem>(path.toStdString());
}

// Each dialog waits in a loop of its own: close and quit requests wait for it too (RuntimeBusy),
// which an exit of the application's loop would end early.
class QtDesktop : public Desktop {
 public:
  void ShowMessage(const std::string& text) override {
    RuntimeBusy busy;
    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(QApplication::applicationName());
    box.setTextFormat(Qt::PlainText);
    box.setText(qt(text));
    box.exec();
  }

  std::shared_ptr<FolderItem> ChooseFileToOpen(const std::vector<FileFilter>& filters) override {
    RuntimeBusy busy;
    return folderItem(
        QFileDialog::getOpenFileName(QApplication::activeWindow(), {}, {}, nameFilters(filters)));
  }

  std::shared_ptr<FolderItem> ChooseFolder(const FolderDialogRequest& request) override {
    RuntimeBusy busy;
    QFileDialog dialog(QApplication::activeWindow(), qt(request.title));
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.setLabelText(QFileDialog::Accept, qt(request.actionButtonCaption));
    dialog.setLabelText(QFileDialog::LookIn, qt(request.promptText));
    if (request.initialDirectory) dialog.setDirectory(qt(request.initialDirectory->NativePath()));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return nullptr;
    return folderItem(dialog.selectedFiles().constFirst());
  }

  void OpenURL(const std::string& url) override { QDesktopServices::openUrl(QUrl(qt(url))); }
};
}  // namespace

std::unique_ptr<Desktop> makeQtDesktop() { return std::make_unique<QtDesktop>(); }
