#include "kit/db/core/database/finishing_read.h"

#include "kit/db/core/database/database.h"

namespace {

// The innermost finishing read of this thread (reads nest: an external reference is read
// while its host finishes).
thread_local const QvDbFinishingRead* innermost = nullptr;

}  // namespace

QvDbFinishingRead::QvDbFinishingRead(const QvDbDatabase* database, QvDbFilerController* controller)
    : database_(database), controller_(controller), outer_(innermost) {
  innermost = this;
}

QvDbFinishingRead::~QvDbFinishingRead() { innermost = outer_; }

QvDbFilerController* qvReadingController(const QvDbDatabase* database) {
  if (database == nullptr) return nullptr;
  if (QvDbFilerController* held = database->fileController()) return held;
  for (const QvDbFinishingRead* read = innermost; read != nullptr; read = read->outer())
    if (read->database() == database) return read->controller();
  return nullptr;
}
