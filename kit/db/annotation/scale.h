// An annotation scale of a drawing ("1:50"): its name and the paper and drawing lengths whose
// ratio is the scale. A drawing keeps its scales in the scale dictionary, the entry
// "ACAD_SCALELIST" of the named objects dictionary.
#pragma once

#include "kit/db/core/object/object.h"
#include "kit/db/core/object/object_impl.h"
#include "kit/rx/wide_string.h"

class QvDbDictionary;

class QvDbScaleImpl : public QvDbObjectImpl {
 public:
  QvString name;
  double paperUnits = 1.0;
  double drawingUnits = 1.0;
  bool unitScale = false;  // set on the default "1:1"
  bool flag70 = true;      // set from a DWG flag word of 1; always written as 0

  // Saved as R12 or older, or as R13 or R14 with SAVEROUNDTRIP off, the scale is erased.
  void prepareForSave(QvDbObject* object, int fileKind, int version) override;
};

class QvDbScale : public QvDbObject {
  QV_RX_DECLARE_MEMBERS(QvDbScale)

  explicit QvDbScale(QvDbScaleImpl* impl) : QvDbObject(impl) {}
  static QvRxObject* constructInstance();
  QvDbScaleImpl* scaleImpl() const { return static_cast<QvDbScaleImpl*>(impl()); }

  // The values as stored; setters take any value.
  QvString scaleName() const;
  void setScaleName(const QvString& name);
  double paperUnits() const;
  void setPaperUnits(double value);
  double drawingUnits() const;
  void setDrawingUnits(double value);
  bool isUnitScale() const;
  void setIsUnitScale(bool value);
  bool flag70() const;
  void setFlag70(bool value);
  // Paper units over drawing units; 0.0 when the drawing units lie within 1e-10 of zero.
  double scale() const;

  // object as a scale: QvError_NotThatKindOfClass (63) for another class, or null.
  static QvDbScale* castOrThrow(QvDbObject* object);
  static QvDbScale* castOrNull(QvDbObject* object);

  QvResultCode readDwgFields(QvDbDwgFiler* filer) override;
  QvResultCode writeDwgFields(QvDbDwgFiler* filer) const override;
  // A record without the scale's subclass marker is refused with 69 (the loader drops it).
  QvResultCode readDxfFields(QvDbDxfFiler* filer) override;
  QvResultCode writeDxfFields(QvDbDxfFiler* filer) const override;

  // A cloned scale enters its owner, the scale dictionary of the destination: under a free
  // name, or mapped onto an equal scale already there when its own name is taken (see
  // qvFindFreeScaleName). 187 for an owner that is no dictionary.
  void addCloneToOwner(QvDbIdMappingPair& pair, QvDbObject* owner, QvDbIdMapping& mapping) override;
};
using QvDbScalePtr = QvSmartPtr<QvDbScale>;

// A name for placed in scales that no entry of scales carries: base, else base(1), base(2)...
// (the first free one). changed tells whether base was taken; equal is the last entry met
// under a taken name whose units equal placed's within 1e-10 (null for none). An entry that is
// no scale throws 63.
struct QvFreeScaleName {
  QvString name;
  bool changed = false;
  QvDbObjectId equal;
};
QvFreeScaleName qvFindFreeScaleName(const QvString& base, const QvDbDictionary& scales,
                                    const QvDbScale& placed);
