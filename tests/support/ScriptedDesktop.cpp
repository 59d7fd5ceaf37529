/*
 * A test Desktop that logs each call as a Call record, in the order made. It answers the file and
 * folder dialogs by popping the front of the matching queue. Messages also run onMessage, if set,
 * and messages() and urls() filter the log. ScopedScriptedDesktop installs one and installs the
 * previous Desktop again on destruction.
 */
#include "tests/support/ScriptedDesktop.h"

namespace {
// An empty queue gives nullptr, which the dialogs pass on as a cancel.
std::shared_ptr<FolderItem> takeFront(std::deque<std::shared_ptr<FolderItem>>& queue) {
  if (queue.empty())
    return nullptr;
  auto item = queue.front();
  queue.pop_front();
  return item;
}
}  // namespace

void ScriptedDesktop::ShowMessage(const std::string& text) {
  // Recorded before onMessage runs, so the callback already finds this message in calls.
  calls.push_back({Call::Kind::Message, text, {}, {}});
  if (onMessage)
    onMessage(text);
}

std::shared_ptr<FolderItem> ScriptedDesktop::ChooseFileToOpen(
    const std::vector<FileFilter>& filters) {
  calls.push_back({Call::Kind::OpenFile, {}, filters, {}});
  return takeFront(filesToOpen);
}

std::shared_ptr<FolderItem> ScriptedDesktop::ChooseFolder(const FolderDialogRequest& request) {
  calls.push_back({Call::Kind::ChooseFolder, {}, {}, request});
  return takeFront(foldersToChoose);
}

void ScriptedDesktop::OpenURL(const std::string& url) {
  calls.push_back({Call::Kind::OpenURL, url, {}, {}});
}

std::vector<std::string> ScriptedDesktop::messages() const {
  std::vector<std::string> texts;
  for (const auto& call : calls)
    if (call.kind == Call::Kind::Message)
      texts.push_back(call.text);
  return texts;
}

std::vector<std::string> ScriptedDesktop::urls() const {
  std::vector<std::string> texts;
  for (const auto& call : calls)
    if (call.kind == Call::Kind::OpenURL)
      texts.push_back(call.text);
  return texts;
}

ScopedScriptedDesktop::ScopedScriptedDesktop() {
  auto desktop = std::make_unique<ScriptedDesktop>();
  // Taken before the move, since desktop is empty afterwards.
  desktop_ = desktop.get();
  previous_ = Desktop::Install(std::move(desktop));
}

ScopedScriptedDesktop::~ScopedScriptedDesktop() {
  Desktop::Install(std::move(previous_));
}
