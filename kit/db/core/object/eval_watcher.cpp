#include "kit/db/core/object/eval_watcher.h"

#include "kit/db/core/object/object.h"

QV_RX_DEFINE_MEMBERS(QvDbEvalWatcherPE, QvRxObject, nullptr)

void QvDbEvalWatcherPE::markForRecompute(QvDbObject* watching, const QvDbObject*) {
  watching->requireWriteAccess();
}

void qvScheduleRecompute(QvDbObject* watching, const QvDbObject* changed) {
  const auto watcher = QvSmartPtr<QvDbEvalWatcherPE>::cast(watching);
  if (watcher) watcher->markForRecompute(watching, changed);
}
