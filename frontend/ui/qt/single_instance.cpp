/*
 * Carries a one-line raise request over a local socket from a second start of the program to the
 * copy already running. The asking side connects, writes the line and reports whether it went out;
 * the listening side collects whole lines and runs a callback for each match. Both sides build the
 * socket path from the folder they are given, so they meet only when that folder is the same.
 */
#include "frontend/ui/qt/single_instance.h"

#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>

namespace {

constexpr QByteArrayView kRaiseRequest = "raise\n";
constexpr int kWaitMs = 2000;

void LogRaise() {
  const QByteArray log = qgetenv("MIREVAL_INSTANCE_LOG");
  if (log.isEmpty()) return;
  QFile file(QString::fromLocal8Bit(log));
  if (file.open(QIODevice::Append | QIODevice::Text)) file.write("raise\n");
}

}  // namespace

QString InstanceSocketName(const QString& folder) { return folder + "/Mireval.socket"; }

bool AskRunningCopyToRaise(const QString& folder) {
  QLocalSocket socket;
  socket.connectToServer(InstanceSocketName(folder));
  if (!socket.waitForConnected(kWaitMs)) return false;
  socket.write(kRaiseRequest.data(), kRaiseRequest.size());
  // True says the bytes were written, not that a window was raised: no reply is read.
  const bool sent = socket.waitForBytesWritten(kWaitMs);
  socket.disconnectFromServer();
  return sent;
}

RaiseServer::RaiseServer(const QString& folder, std::function<void()> onRaise, QObject* parent)
    : QObject(parent), server_(new QLocalServer(this)), onRaise_(std::move(onRaise)) {
  const QString name = InstanceSocketName(folder);
  QLocalServer::removeServer(name);
  server_->setSocketOptions(QLocalServer::UserAccessOption);
  server_->listen(name);
  connect(server_, &QLocalServer::newConnection, this, &RaiseServer::TakeConnection);
}

bool RaiseServer::listening() const { return server_->isListening(); }

void RaiseServer::TakeConnection() {
  while (QLocalSocket* socket = server_->nextPendingConnection()) {
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
      // Requests are short lines; anything else is read and dropped.
      while (socket->canReadLine()) {
        if (socket->readLine() == kRaiseRequest.toByteArray()) {
          LogRaise();
          if (onRaise_) onRaise_();
        }
      }
      // Whole lines are gone by now, so what remains is an unfinished one; past 64 bytes the
      // connection is dropped.
      if (socket->bytesAvailable() > 64) socket->abort();
    });
  }
}
