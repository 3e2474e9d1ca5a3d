// The interface of an optional extension module that the views of the current layout may ask for
// objects of the drawing. No such module is linked into this program; the class is registered
// so that a module offering it is recognised by its class.
#pragma once

#include <vector>

#include "kit/rx/rx_members.h"
#include "kit/rx/rx_module.h"

class QvDbDatabase;

class QvAveModule : public QvRxModule {
  QV_RX_DECLARE_MEMBERS(QvAveModule)

  // Appends the objects the module keeps for database to objects; none by default.
  virtual void objectsOfDatabase(QvDbDatabase* database, std::vector<QvRxObjectPtr>& objects);
};
