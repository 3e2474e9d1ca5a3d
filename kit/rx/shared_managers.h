// What the host services ask of the managers every database shares. Each is made by the class
// name its area registers ("QvDbLayoutManager", "QvDbPlotSettingsValidatorImpl",
// "QvHatchPatternManager"); the object that class creates must implement the interface here.
#pragma once

#include <cstdint>

#include "kit/rx/rx_object.h"
#include "kit/rx/wide_string.h"

class QvDbDatabase;
class QvDbHostAppServices;
class QvDbLayout;
class QvDbLayoutManagerReactor;
class QvDbObjectId;

// The layout manager (the layouts area builds it): the layout operations of any database, and
// the reactors every layout change of the databases bound to these services is told about.
class QvDbLayoutManager : public QvRxObject {
 public:
  // The operations of the database's of the same meaning (QvDbDatabase::setCurrentLayoutById,
  // currentLayoutName, currentSpaceId, findLayout, eraseLayout, createLayout,
  // changeLayoutName, layoutCount), with their failures.
  virtual void makeLayoutCurrent(QvDbDatabase& database, QvDbObjectId layout) = 0;
  virtual QvString currentLayoutName(QvDbDatabase& database, bool allowModel) = 0;
  virtual QvDbObjectId currentSpaceId(QvDbDatabase& database) = 0;
  virtual QvDbObjectId findLayout(QvDbDatabase& database, const QvString& name) = 0;
  virtual void eraseLayout(QvDbDatabase& database, const QvString& name) = 0;
  virtual QvDbObjectId createLayout(QvDbDatabase& database, const QvString& name, QvDbObjectId* blockRecord) = 0;
  virtual void changeLayoutName(QvDbDatabase& database, const QvString& oldName, const QvString& newName) = 0;
  // A copy of source (its block with it) in database under newName, with newTabOrder unless it
  // is 0; the null id for a null source.
  virtual QvDbObjectId copyLayout(QvDbDatabase& database, const QvDbLayout* source, const QvString& newName,
                                  std::int32_t newTabOrder) = 0;
  // Two slots kept for later operations: each throws code 3.
  virtual void reservedFirst() = 0;
  virtual void reservedSecond() = 0;
  virtual std::int32_t layoutCount(QvDbDatabase& database) = 0;
  // Appends reactor (held) unless it is listed already.
  virtual void attachReactor(QvDbLayoutManagerReactor* reactor) = 0;
  // Removes reactor; nothing when it is not listed.
  virtual void detachReactor(QvDbLayoutManagerReactor* reactor) = 0;
};

// Checks the plot settings of layouts and page setups against the output devices.
class QvDbPlotSettingsValidator : public QvRxObject {
 public:
  // Rebuilds the device and style sheet lists, in step with pageSetup when one is given.
  virtual void rebuildLists(QvRxObject* pageSetup) = 0;
};

// The hatch patterns of the pattern files.
class QvHatchPatternManager : public QvRxObject {
 public:
  // The services the manager finds pattern files through.
  virtual void setHostServices(QvDbHostAppServices* services) = 0;
};
