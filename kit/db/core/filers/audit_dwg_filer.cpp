/*
 * Runs an object's fields past range checks and, when the audit fixes, back into the object with
 * the bad values replaced. The discarding flag tells the two passes apart. While it is set, a
 * write only checks, reports and counts; repairFound clears it for a second write, rewinds and has
 * the object read the result.
 */
#include "kit/db/core/filers/audit_dwg_filer.h"

#include <cmath>

#include "kit/db/core/database/database.h"
#include "kit/db/core/object/audit_info.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/core/object/object.h"
#include "kit/rx/stream_buf.h"

namespace {

// The limit itself counts as out of range, and so do infinities of either sign.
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
  // A null object leaves the database set earlier in place.
  if (object != nullptr) setDatabase(object->database());
}

// With the default replacement -3e100 comes back as 0, while 5 comes back unchanged.
double QvDbAuditDwgFiler::checked(double value, const char16_t* name, double replacement) {
  if (info_ == nullptr || !outOfRange(value)) return value;
  report(name, value, replacement);
  return replacement;
}

void QvDbAuditDwgFiler::report(const char16_t* name, double value, double replacement) {
  // The repair's write meets the same bad values again; leaving here keeps found_ at the first
  // pass's count, which repairFound later adds to the errors fixed.
  if (keepsBytes()) return;
  ++found_;
  QvDbHostAppServices* services = database() != nullptr ? database()->appServices() : nullptr;
  info_->printObjectError(object_, qvAuditMessage(services, eQvNameAndRealText, QvString(name), value),
                          qvAuditMessage(services, eQvInvalidText),
                          qvAuditMessage(services, eQvSetToRealText, replacement));
}

// Unlike other reals a factor must also stay away from zero: 0 and 1e-10 are bad, -1 is good.
bool QvDbAuditDwgFiler::badScale(double value) {
  return outOfRange(value) || std::fabs(value) <= kZeroScale;
}

// Before a repair the copy filer would keep nothing of what it is handed: it is not called.
void QvDbAuditDwgFiler::writeDouble(double value) {
  const double kept = checked(value, u"double");
  if (keepsBytes()) QvDbDwgCopyFiler::writeDouble(kept);
}

void QvDbAuditDwgFiler::writePoint2d(const QvGePoint2d& value) {
  const QvGePoint2d kept(checked(value.x, u"X coordinate"), checked(value.y, u"Y coordinate"));
  if (keepsBytes()) QvDbDwgCopyFiler::writePoint2d(kept);
}

void QvDbAuditDwgFiler::writePoint3d(const QvGePoint3d& value) {
  const QvGePoint3d kept(checked(value.x, u"X coordinate"), checked(value.y, u"Y coordinate"),
                         checked(value.z, u"Z coordinate"));
  if (keepsBytes()) QvDbDwgCopyFiler::writePoint3d(kept);
}

void QvDbAuditDwgFiler::writeVector2d(const QvGeVector2d& value) {
  const QvGeVector2d kept(checked(value.x, u"X offset"), checked(value.y, u"Y offset"));
  if (keepsBytes()) QvDbDwgCopyFiler::writeVector2d(kept);
}

void QvDbAuditDwgFiler::writeVector3d(const QvGeVector3d& value) {
  const QvGeVector3d kept(checked(value.x, u"X offset"), checked(value.y, u"Y offset"), checked(value.z, u"Z offset"));
  if (keepsBytes()) QvDbDwgCopyFiler::writeVector3d(kept);
}

// A bad factor takes the first good one of the others (X and Y as already repaired), else 1.
void QvDbAuditDwgFiler::writeScale3d(const QvGeScale3d& value) {
  // Repairs are made in place, so later factors see them. (0, 2, 0) becomes (2, 2, 0) and then (2,
  // 2, 2). With (0, 0, 0) X finds no good factor and takes 1, which Y and Z then copy.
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
  if (keepsBytes()) QvDbDwgCopyFiler::writeScale3d(QvGeScale3d(factors[0], factors[1], factors[2]));
}

// An owner reference goes on to the references on the first write, to the bytes on a repair's.
void QvDbAuditDwgFiler::writeSoftOwner(QvDbObjectId id) {
  if (keepsBytes())
    QvDbDwgCopyFiler::writeSoftOwner(id);
  else if (references_ != nullptr)
    references_->writeSoftOwner(id);
}

void QvDbAuditDwgFiler::writeHardOwner(QvDbObjectId id) {
  if (keepsBytes())
    QvDbDwgCopyFiler::writeHardOwner(id);
  else if (references_ != nullptr)
    references_->writeHardOwner(id);
}

// A pointer is no one's to claim: it goes to the bytes on a repair's write, nowhere before.
void QvDbAuditDwgFiler::writeSoftPointer(QvDbObjectId id) {
  if (keepsBytes()) QvDbDwgCopyFiler::writeSoftPointer(id);
}

void QvDbAuditDwgFiler::writeHardPointer(QvDbObjectId id) {
  if (keepsBytes()) QvDbDwgCopyFiler::writeHardPointer(id);
}

bool QvDbAuditDwgFiler::repairFound(QvDbObject& object) {
  if (info_ == nullptr) return false;
  // Counted before asking whether to fix, so an audit that only checks still totals its errors.
  info_->countErrorsFound(found_);
  if (!info_->shouldFixErrors()) return false;
  try {
    setDiscarding(false);
    const QvResultCode written = object.writeDwgFields(this);
    // Reset whether or not the write succeeded. Reading does not look at this flag, so the bytes
    // just kept can still be read.
    setDiscarding(true);
    if (written != eQvOk) return false;
    // The object is opened for write only once its fields were filed without error.
    object.upgradeToWrite();
    // The write left the position at the end of the kept bytes; reading must begin where they do.
    seek(0, kQvSeekFromStart);
    if (object.readDwgFields(this) != eQvOk) return false;
  } catch (const QvError&) {
    // The throw may have come from the write, with keeping still switched on.
    setDiscarding(true);
    return false;  // the object keeps what it read so far
  }
  info_->countErrorsFixed(found_);
  return true;
}
