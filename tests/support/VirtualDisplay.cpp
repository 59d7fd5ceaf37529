#include "tests/support/VirtualDisplay.h"

VirtualDisplay::VirtualDisplay() {
  // Xvfb picks a free display and writes its number once it accepts clients.
  server_.setProgram("Xvfb");
  server_.setArguments({"-displayfd", "1", "-nolisten", "tcp", "-screen", "0", "1024x768x24"});
  server_.setStandardErrorFile(QProcess::nullDevice());
  server_.start();
  if (!server_.waitForStarted())
    return;
  QByteArray written;
  // A hang guard only: the server is ready long before.
  while (!written.contains('\n') && server_.waitForReadyRead(60000))
    written += server_.readAllStandardOutput();
  if (written.contains('\n'))
    name_ = ":" + QString::fromLatin1(written.trimmed());
}

VirtualDisplay::~VirtualDisplay() {
  Stop();
}

void VirtualDisplay::Stop() {
  if (server_.state() == QProcess::NotRunning)
    return;
  server_.terminate();
  if (!server_.waitForFinished(30000))
    server_.kill();
  server_.waitForFinished();
}
