/*
 * Polls the application's top-level windows for message boxes, pictures the one asked for and
 * closes each box it finds. TakeNext sets up a shot, Look fills it from the timer while the box
 * runs its own event loop, and Finish checks and clears it.
 */
#include "frontend/ui/qt/screens/message_box_camera.h"

#include <iostream>
#include <utility>

#include <QApplication>

namespace {

const char* IconName(QMessageBox::Icon icon) {
  switch (icon) {
    case QMessageBox::Information: return "the information icon";
    case QMessageBox::Warning: return "the warning icon";
    case QMessageBox::Critical: return "the error icon";
    case QMessageBox::Question: return "the question icon";
    case QMessageBox::NoIcon: break;
  }
  return "no icon";
}

}  // namespace

MessageBoxCamera::MessageBoxCamera() {
  QObject::connect(&timer_, &QTimer::timeout, [this] { Look(); });
  timer_.start(50);
}

void MessageBoxCamera::TakeNext(QMessageBox::Icon icon, const std::filesystem::path& file) {
  shot_ = Shot{icon, file, std::nullopt, false};
}

bool MessageBoxCamera::Finish(const std::string& what) {
  // Taking the shot out resets Came() to false, and a second Finish without a new TakeNext reports
  // a missing box.
  const std::optional<Shot> shot = std::exchange(shot_, std::nullopt);
  if (!shot || !shot->seen) {
    std::cerr << "mireval_screens: " << what << " did not come up\n";
    return false;
  }
  if (*shot->seen != shot->icon) {
    std::cerr << "mireval_screens: " << what << " came up with " << IconName(*shot->seen)
              << " instead of " << IconName(shot->icon) << '\n';
    return false;
  }
  if (!shot->saved) std::cerr << "mireval_screens: cannot write " << shot->file << '\n';
  return shot->saved;
}

// A box is pictured (when one is asked for) and answered at the first look after the one
// that found it up, so that it has been laid out and drawn.
void MessageBoxCamera::Look() {
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    auto* box = qobject_cast<QMessageBox*>(widget);
    if (!box || !box->isVisible()) continue;
    // With looks 50 ms apart, a box found at 50 ms is answered at 100 ms. showing_ turns null when
    // its box is deleted, so a new box at the same address is not taken for the old one.
    if (box != showing_) {
      showing_ = box;
      return;
    }
    if (shot_ && !shot_->seen) Picture(*box);
    showing_ = nullptr;
    box->done(QMessageBox::No);
    return;
  }
}

void MessageBoxCamera::Picture(QMessageBox& box) {
  // Set before saving, so Finish can tell a failed write from a box that never came.
  shot_->seen = box.icon();
  shot_->saved = box.grab().save(QString::fromStdString(shot_->file.string()));
  text_ = box.text();
  std::cout << shot_->file.filename().string() << ": the box titled \""
            << box.windowTitle().toStdString() << "\"\n";
}
