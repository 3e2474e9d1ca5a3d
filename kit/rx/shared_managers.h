// What the host services ask of the managers every database shares. Each is made by the class
// name its area registers ("QvDbLayoutManager", "QvDbPlotSettingsValidatorImpl",
// "QvHatchPatternManager"); the object that class creates must implement the interface here.
#pragma once

#include "kit/rx/rx_object.h"

class QvDbHostAppServices;

// The layout manager (the layouts area builds it).
class QvDbLayoutManager : public QvRxObject {};

// Checks the plot settings of layouts and page setups against the output devices.
class QvDbPlotSettingsValidator : public QvRxObject {
 public:
  // Rebuilds the device and media lists for pageSetup (null: for no page setup).
  virtual void refreshLists(QvRxObject* pageSetup) = 0;
};

// The hatch patterns of the pattern files.
class QvHatchPatternManager : public QvRxObject {
 public:
  // The services the manager finds pattern files through.
  virtual void setHostServices(QvDbHostAppServices* services) = 0;
};
