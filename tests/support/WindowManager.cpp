#include "tests/support/WindowManager.h"

#include <poll.h>
#include <xcb/xcb.h>

#include <QDeadlineTimer>
#include <QProcessEnvironment>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {
template <class Reply>
std::unique_ptr<Reply, decltype(&std::free)> owned(Reply* reply) {
  return {reply, &std::free};
}

xcb_atom_t atom(xcb_connection_t* connection, const char* name) {
  const auto reply = owned(xcb_intern_atom_reply(
      connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name),
      nullptr));
  return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

// The window that _NET_SUPPORTING_WM_CHECK on the window names, or none.
xcb_window_t supportingWindow(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t check) {
  const auto reply = owned(xcb_get_property_reply(
      connection, xcb_get_property(connection, 0, window, check, XCB_ATOM_WINDOW, 0, 1), nullptr));
  if (!reply || xcb_get_property_value_length(reply.get()) != sizeof(xcb_window_t))
    return XCB_NONE;
  return *static_cast<const xcb_window_t*>(xcb_get_property_value(reply.get()));
}

// A window manager that has taken the display names a window of its own on the root, and that
// window names itself.
bool announced(xcb_connection_t* connection, xcb_window_t root, xcb_atom_t check) {
  const xcb_window_t own = supportingWindow(connection, root, check);
  return own != XCB_NONE && supportingWindow(connection, own, check) == own;
}
}  // namespace

WindowManager::WindowManager(const QString& display) {
  xcb_connection_t* connection = xcb_connect(display.toLocal8Bit().constData(), nullptr);
  if (xcb_connection_has_error(connection)) {
    xcb_disconnect(connection);
    return;
  }
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
  const xcb_atom_t check = atom(connection, "_NET_SUPPORTING_WM_CHECK");
  // Told of every change to the root's properties from here on, so that none is missed between a
  // look and the wait.
  const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
  xcb_change_window_attributes(connection, root, XCB_CW_EVENT_MASK, &events);
  xcb_flush(connection);

  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("DISPLAY", display);
  manager_.setProcessEnvironment(environment);
  manager_.setProgram("openbox");
  manager_.setArguments({"--sm-disable"});
  manager_.setStandardOutputFile(QProcess::nullDevice());
  manager_.setStandardErrorFile(QProcess::nullDevice());
  manager_.start();
  if (manager_.waitForStarted()) {
    const QDeadlineTimer deadline(60000);  // a hang guard only
    while (!(running_ = announced(connection, root, check)) && !deadline.hasExpired() &&
           manager_.state() == QProcess::Running) {
      pollfd readable{xcb_get_file_descriptor(connection), POLLIN, 0};
      poll(&readable, 1, 100);  // also looks now and then whether the manager is still there
      while (auto* event = xcb_poll_for_event(connection))
        std::free(event);
    }
  }
  xcb_disconnect(connection);
}

WindowManager::~WindowManager() {
  if (manager_.state() == QProcess::NotRunning)
    return;
  manager_.terminate();
  if (!manager_.waitForFinished(30000))
    manager_.kill();
  manager_.waitForFinished();
}
