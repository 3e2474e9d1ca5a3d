/*
 * Filters change notices by notify access, file reading or saving, and undo, then hands them to
 * the watching object's extension, whose default only demands write access.
 */
#include "kit/db/core/object/eval_watcher.h"

#include "kit/db/core/database/database.h"
#include "kit/db/core/object/object.h"

QV_RX_DEFINE_MEMBERS(QvDbEvalWatcherPE, QvRxObject, nullptr)

void QvDbEvalWatcherPE::markForRecompute(QvDbObject* watching, const QvDbObject*) {
  watching->requireWriteAccess();
}

void qvScheduleRecompute(QvDbObject* watching, const QvDbObject* changed) {
  const auto watcher = QvSmartPtr<QvDbEvalWatcherPE>::cast(watching);
  if (watcher) watcher->markForRecompute(watching, changed);
}

void qvScheduleRecomputeOnChange(QvDbObject* watching, const QvDbObject* changed) {
  // Comes before the filters, so missing notify access is refused even while a file is being read.
  watching->requireNotifyAccess();
  const QvDbDatabase* owner = watching->database();
  if (owner != nullptr && (owner->isReadingFile() || owner->isBeingSaved())) return;
  if (changed != nullptr && changed->isUndoing()) return;
  qvScheduleRecompute(watching, changed);
}
