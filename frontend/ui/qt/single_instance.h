// The second half of the single-instance rule: the running dialog listens on a local socket in
// the user's instance folder, and a second start asks it there to come to the front.
#pragma once

#include <QObject>
#include <QString>
#include <functional>

class QLocalServer;

// The socket of the running dialog in folder.
QString InstanceSocketName(const QString& folder);

// Asks the copy that listens in folder to raise its window; false when none answered.
bool AskRunningCopyToRaise(const QString& folder);

// Listens for raise requests (only the holder of the instance lock runs one, so a socket left
// by a killed copy is removed first). Each request calls onRaise and, when the environment
// variable MIREVAL_INSTANCE_LOG names a file, appends the line "raise" to it.
class RaiseServer : public QObject {
  Q_OBJECT

 public:
  RaiseServer(const QString& folder, std::function<void()> onRaise, QObject* parent = nullptr);
  bool listening() const;

 private:
  void TakeConnection();

  QLocalServer* server_;
  std::function<void()> onRaise_;
};
