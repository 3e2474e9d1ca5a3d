// The filer an audited object writes its DWG fields into: every real, coordinate, offset and
// scale factor is checked on its way through (a magnitude of 1e100 or more is out of range,
// and so is a scale factor within 1e-10 of 0), each bad value is reported and counted, and
// every owner reference (soft or hard) is handed on to the audit's reference filer; pointers
// are not. Nothing is kept while the object writes; a repair has the object write its fields
// once more, kept as a copy filer keeps them with the bad ones replaced (reported and
// referenced only the first time), and read them back from the same filer.
#pragma once

#include "kit/db/core/filers/dwg_copy_filer.h"

class QvAuditInfo;
class QvDbObject;

class QvDbAuditDwgFiler : public QvDbDwgCopyFiler {
 public:
  // object is the object writing into the filer; references (may be null) receives every
  // owner reference. Without info nothing is checked.
  QvDbAuditDwgFiler(const QvDbObject* object, QvDbDwgFiler* references, QvAuditInfo* info);

  const QvDbAuditDwgFiler* auditFiler() const final { return this; }

  // After object wrote its fields: the bad values found are counted and, when the audit
  // fixes, the object (opened for write) reads its fields back with the replacements and they
  // are counted fixed. True when the object was repaired. Inline: most objects have nothing
  // to repair.
  bool repairObject(QvDbObject& object) { return found_ != 0 && repairFound(object); }
  // Serves object next as a new filer would, nothing found for it yet. Only a filer that found
  // nothing (so kept no bytes) is restarted.
  void restart(const QvDbObject* object);
  int found() const { return found_; }
  // Whether the object's own audit ran to its end, fixing, just before the object writes into
  // the filer: what that audit repairs holds (so a write need not look for it again). False
  // until said, and again after restart.
  bool ownAuditFixed() const { return ownAuditFixed_; }
  void setOwnAuditFixed(bool fixed) { ownAuditFixed_ = fixed; }
  // Whether the bytes written are kept: only while a repair writes the object once more.
  bool keepsBytes() const { return !discarding(); }

  void writeDouble(double value) override;
  void writePoint2d(const QvGePoint2d& value) override;
  void writePoint3d(const QvGePoint3d& value) override;
  void writeVector2d(const QvGeVector2d& value) override;
  void writeVector3d(const QvGeVector3d& value) override;
  void writeScale3d(const QvGeScale3d& value) override;
  void writeSoftOwner(QvDbObjectId id) override;
  void writeHardOwner(QvDbObjectId id) override;
  void writeSoftPointer(QvDbObjectId id) override;
  void writeHardPointer(QvDbObjectId id) override;

 private:
  // repairObject where bad values were found.
  bool repairFound(QvDbObject& object);
  // value, or its replacement when it is out of range (reported under name).
  double checked(double value, const char16_t* name, double replacement = 0.0);
  void report(const char16_t* name, double value, double replacement);
  static bool badScale(double value);

  const QvDbObject* object_;
  QvDbDwgFiler* references_;
  QvAuditInfo* info_;
  int found_ = 0;
  bool ownAuditFixed_ = false;
};

// Whether filer is an audit's filer before a repair: the bytes written into it go nowhere
// (its checks of values and references still run).
inline bool qvAuditKeepsNoBytes(const QvDbDwgFiler* filer) {
  const QvDbAuditDwgFiler* audit = filer->auditFiler();
  return audit != nullptr && !audit->keepsBytes();
}
