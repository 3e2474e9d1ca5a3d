/*
 * Spreads the host meter's limit over passes whose number is not known beforehand. startMeter
 * borrows the meter and resets the counters, stepMeter moves the host on as a pass fills its
 * share, and stopMeter drops the borrowed pointer, after which steps do nothing.
 */
#include "kit/db/core/database/conversion_meter.h"

#include "kit/db/core/database/database.h"
#include "kit/db/core/database/database_impl.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/rx/host_app_services.h"

namespace {

}  // namespace

std::int32_t QvDbConversionMeter::tableEntries() const {
  return owner_->databaseImpl()->idTable().stubCount();
}

void QvDbConversionMeter::startMeter(const QvString&) {
  QvDbHostAppServices* services = owner_ != nullptr ? owner_->appServices() : nullptr;
  hostMeter_ = services != nullptr ? services->progressMeter() : nullptr;
  if (hostMeter_ != nullptr) {
    share_ = firstShare_;
    stepsDone_ = 0;
    count_ = 0;
    passStart_ = 0;
    remaining_ = limit_ - firstShare_;
    expected_ = tableEntries();
    hostMeter_->setMeterLimit(limit_);
    hostMeter_->startMeter(services->formatMessageArgs(eQvConversionText, {}));
  }
  running_ = true;
}

void QvDbConversionMeter::stepMeter() {
  if (hostMeter_ == nullptr) return;
  ++count_;
  const double span = double(expected_ - passStart_);
  // Rounded down: with 200 entries and a share of 66, object 50 gives 16.5, so the host stands at
  // 16.
  const auto target = std::int32_t(std::uint8_t(std::int32_t(double(count_ - passStart_) * share_ / span)));
  for (; stepsDone_ < target; ++stepsDone_) hostMeter_->stepMeter();
  if (count_ < expected_) return;
  // Truncation makes the shares 66, 22, 7, 3, 1 and then 0, 99 in all.
  share_ = std::int32_t(remaining_ * 0.66);
  remaining_ -= share_;
  passStart_ = count_;
  const std::int32_t entries = tableEntries();
  // At least one more object is expected, so the next pass never divides by zero.
  expected_ = entries > count_ ? entries : count_ + 1;
  stepsDone_ = 0;
}

void QvDbConversionMeter::stopMeter() {
  // The host services keep their meter: it is only stopped.
  if (hostMeter_ != nullptr) hostMeter_->stopMeter();
  hostMeter_ = nullptr;
  running_ = false;
}

bool qvIsDatabaseConverting(const QvDbDatabase* database) {
  return database != nullptr && database->databaseImpl()->conversionMeter.isRunning();
}
