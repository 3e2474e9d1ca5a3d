#include "kit/db/core/filers/audit_dwg_filer.h"

#include <cmath>

#include "kit/db/core/database/database.h"
#include "kit/db/core/object/audit_info.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/core/object/object.h"
#include "kit/rx/stream_buf.h"

namespace {

constexpr double kOutOfRange = 1e100;
constexpr double kZeroScale = 1e-10;

bool outOfRange(double value) { return std::fabs(value) >= kOutOfRange; }

}  // namespace

QvDbAuditDwgFiler::QvDbAuditDwgFiler(const QvDbObject* object, QvDbDwgFiler* references, QvAuditInfo* info)
    : references_(references), info_(info) {
  restart(object);
}

void QvDbAuditDwgFiler::restart(const QvDbObject* object) {
  object_ = object;
  found_ = 0;
  ownAuditFixed_ = false;
  setDiscarding(true);
  if (object != nullptr) setDatabase(object->database());
}

double QvDbAuditDwgFiler::checked(double value, const char16_t* name, double replacement) {
  if (info_ == nullptr || !outOfRange(value)) return value;
  report(name, value, replacement);
  return replacement;
}

void QvDbAuditDwgFiler::report(const char16_t* name, double value, double replacement) {
  if (keepsBytes()) return;
  ++found_;
  QvDbHostAppServices* services = database() != nullptr ? database()->appServices() : nullptr;
  info_->printObjectError(object_, qvAuditMessage(services, eQvNameAndRealText, QvString(name), value),
                          qvAuditMessage(services, eQvInvalidText),
                          qvAuditMessage(services, eQvSetToRealText, replacement));
}

bool QvDbAuditDwgFiler::badScale(double value) {
  return outOfRange(value) || std::fabs(value) <= kZeroScale;
}

void QvDbAuditDwgFiler::writeDouble(double value) { QvDbDwgCopyFiler::writeDouble(checked(value, u"double")); }

void QvDbAuditDwgFiler::writePoint2d(const QvGePoint2d& value) {
  QvDbDwgCopyFiler::writePoint2d(QvGePoint2d(checked(value.x, u"X coordinate"), checked(value.y, u"Y coordinate")));
}

void QvDbAuditDwgFiler::writePoint3d(const QvGePoint3d& value) {
  QvDbDwgCopyFiler::writePoint3d(QvGePoint3d(checked(value.x, u"X coordinate"), checked(value.y, u"Y coordinate"),
                                             checked(value.z, u"Z coordinate")));
}

void QvDbAuditDwgFiler::writeVector2d(const QvGeVector2d& value) {
  QvDbDwgCopyFiler::writeVector2d(QvGeVector2d(checked(value.x, u"X offset"), checked(value.y, u"Y offset")));
}

void QvDbAuditDwgFiler::writeVector3d(const QvGeVector3d& value) {
  QvDbDwgCopyFiler::writeVector3d(QvGeVector3d(checked(value.x, u"X offset"), checked(value.y, u"Y offset"),
                                               checked(value.z, u"Z offset")));
}

// A bad factor takes the first good one of the others (X and Y as already repaired), else 1.
void QvDbAuditDwgFiler::writeScale3d(const QvGeScale3d& value) {
  double factors[3] = {value.sx, value.sy, value.sz};
  static constexpr const char16_t* kNames[3] = {u"X scale", u"Y scale", u"Z scale"};
  for (int i = 0; i < 3; ++i) {
    if (info_ == nullptr || !badScale(factors[i])) continue;
    double replacement = 1.0;
    for (int j = 0; j < 3; ++j) {
      if (j != i && !badScale(factors[j])) {
        replacement = factors[j];
        break;
      }
    }
    report(kNames[i], factors[i], replacement);
    factors[i] = replacement;
  }
  QvDbDwgCopyFiler::writeScale3d(QvGeScale3d(factors[0], factors[1], factors[2]));
}

void QvDbAuditDwgFiler::writeSoftOwner(QvDbObjectId id) {
  if (QvDbDwgFiler* to = references()) to->writeSoftOwner(id);
  QvDbDwgCopyFiler::writeSoftOwner(id);
}

void QvDbAuditDwgFiler::writeHardOwner(QvDbObjectId id) {
  if (QvDbDwgFiler* to = references()) to->writeHardOwner(id);
  QvDbDwgCopyFiler::writeHardOwner(id);
}

void QvDbAuditDwgFiler::writeSoftPointer(QvDbObjectId id) {
  if (QvDbDwgFiler* to = references()) to->writeSoftPointer(id);
  QvDbDwgCopyFiler::writeSoftPointer(id);
}

void QvDbAuditDwgFiler::writeHardPointer(QvDbObjectId id) {
  if (QvDbDwgFiler* to = references()) to->writeHardPointer(id);
  QvDbDwgCopyFiler::writeHardPointer(id);
}

bool QvDbAuditDwgFiler::repairObject(QvDbObject& object) {
  if (found_ == 0 || info_ == nullptr) return false;
  info_->countErrorsFound(found_);
  if (!info_->shouldFixErrors()) return false;
  try {
    setDiscarding(false);
    const QvResultCode written = object.writeDwgFields(this);
    setDiscarding(true);
    if (written != eQvOk) return false;
    object.upgradeToWrite();
    seek(0, kQvSeekFromStart);
    if (object.readDwgFields(this) != eQvOk) return false;
  } catch (const QvError&) {
    setDiscarding(true);
    return false;  // the object keeps what it read so far
  }
  info_->countErrorsFixed(found_);
  return true;
}
