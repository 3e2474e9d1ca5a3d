// The message boxes the dialog shows during the screenshots, pictured as they come up: the
// real boxes of the program's dialog services, answered as a user who read them would.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include <QMessageBox>
#include <QPointer>
#include <QTimer>

class MessageBoxCamera {
 public:
  // Watches for boxes from now on until it goes; every box is answered (a question with No).
  MessageBoxCamera();

  // The next box that comes up is saved as file; it is expected to carry icon.
  void TakeNext(QMessageBox::Icon icon, const std::filesystem::path& file);
  // True once the box asked for has come up.
  bool Came() const { return shot_ && shot_->seen; }
  // Ends the wait for the box asked for: true when it came up with its icon and was saved;
  // else says on standard error what went wrong, naming the box as what.
  bool Finish(const std::string& what);
  // The text of the last box pictured.
  const QString& Text() const { return text_; }

 private:
  struct Shot {
    QMessageBox::Icon icon;
    std::filesystem::path file;
    std::optional<QMessageBox::Icon> seen;  // the icon of the box that came, once it came
    bool saved = false;
  };
  void Look();
  void Picture(QMessageBox& box);

  QTimer timer_;
  QPointer<QMessageBox> showing_;  // the box up now, pictured once it has been drawn
  std::optional<Shot> shot_;
  QString text_;
};
