// The meter of a database's save preparation: every object prepared steps it, and it turns
// those steps into at most 99 steps of the host's progress meter ("Database conversion : ",
// limit 100) without knowing how many passes the preparation makes over the objects: the first
// pass, over as many objects as the id table holds, gets 66 steps, each later pass two thirds
// of what is left. Its running flag tells that a conversion is under way.
#pragma once

#include <cstdint>

#include "kit/rx/progress_meter.h"

class QvDbDatabase;

class QvDbConversionMeter : public QvDbHostAppProgressMeter {
 public:
  // The database whose objects are counted; set before each start.
  void setOwner(QvDbDatabase* owner) { owner_ = owner; }
  // Takes the host's meter when the owner's host services give one; sets running either way.
  void startMeter(const QvString& text) override;
  // Stops the host's meter and lets it go; clears running.
  void stopMeter() override;
  // Counts one object prepared.
  void stepMeter() override;
  void setMeterLimit(std::int32_t) override {}
  bool isRunning() const { return running_; }

 private:
  std::int32_t tableEntries() const;

  QvDbDatabase* owner_ = nullptr;
  QvDbHostAppProgressMeter* hostMeter_ = nullptr;
  std::int8_t limit_ = 100;
  std::int32_t firstShare_ = 66;
  std::int32_t share_ = 66;
  std::int32_t stepsDone_ = 0;
  std::int32_t remaining_ = 34;
  std::int32_t count_ = 0;
  std::int32_t expected_ = 0;
  std::int32_t passStart_ = 0;
  bool running_ = false;
};

// Whether database's save preparation is under way (its conversion meter runs).
bool qvIsDatabaseConverting(const QvDbDatabase* database);
