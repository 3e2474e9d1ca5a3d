// The protocol extension through which objects that watch others (dimensions, leaders, feature
// control frames) are told to re-evaluate when what they watch changes. Each watching class
// gets its own extension when its module starts.
#pragma once

#include "kit/rx/rx_members.h"
#include "kit/rx/rx_object.h"

class QvDbObject;

class QvDbEvalWatcherPE : public QvRxObject {
  QV_RX_DECLARE_MEMBERS(QvDbEvalWatcherPE)

  // Opens watching for change (undo recorded, marked modified), so that it recomputes when it
  // closes; code 62 when it is not open for write. The classes' own extensions check
  // watching's class first (code 63).
  virtual void markForRecompute(QvDbObject* watching, const QvDbObject* changed);
};

// Lets the watcher extension of watching mark it for recompute; nothing when it has none.
void qvScheduleRecompute(QvDbObject* watching, const QvDbObject* changed);
// The change notice of an object that watching watches: unless watching's database is reading
// or saving a file, or the change is undo's, watching is scheduled for recompute. Watching
// must be open for notify (12).
void qvScheduleRecomputeOnChange(QvDbObject* watching, const QvDbObject* changed);
