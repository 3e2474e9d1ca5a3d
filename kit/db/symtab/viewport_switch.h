// The protocol extension through which a viewport entity header record switches the viewport
// entity it names on or off when a file is read: the viewports live above the tables, and
// their class gets the extension when the database module starts.
#pragma once

#include "kit/rx/rx_members.h"
#include "kit/rx/rx_object.h"

class QvDbObject;

class QvDbViewportSwitchPE : public QvRxObject {
  QV_RX_DECLARE_MEMBERS(QvDbViewportSwitchPE)

  // Switches viewport (open for write) on or off.
  virtual void switchViewport(QvDbObject* viewport, bool on) const = 0;
};

// Switches viewport (open for write) on or off through its class's extension: code 3 when the
// extension's class is not registered (the database module not started), 63 when viewport's
// class has no extension.
void qvSwitchViewport(QvDbObject* viewport, bool on);
