// Whether an object is annotative, asked and set through one extension for every kind. The
// state lives in two places kept in step: the object's extended data of "AcadAnnotative" (its
// fourth item after the application the annotative flag) and the object's annotation scale set
// of context data (a default data for the current annotation scale while it is annotative).
#pragma once

#include "kit/rx/common_messages.h"
#include "kit/rx/rx_members.h"
#include "kit/rx/rx_object.h"

class QvDbContextDataSet;
class QvDbObject;

inline constexpr char16_t kQvAnnotativeApplication[] = u"AcadAnnotative";

class QvDbAnnotativeObjectPE : public QvRxObject {
  QV_RX_DECLARE_MEMBERS(QvDbAnnotativeObjectPE)

  virtual bool isAnnotative(const QvDbObject* object) const = 0;
  virtual QvResultCode setAnnotative(QvDbObject* object, bool annotative) const = 0;
  virtual QvResultCode queryStateFlag(const QvDbObject* object, bool& flag) const = 0;
  // Whether an object without data for the scale drawn is drawn with its default data.
  virtual bool drawsWithoutScaleData(const QvDbObject*) const { return false; }
  virtual QvResultCode setExtraFlag(QvDbObject*, bool) const { return eQvNotImplementedYet; }
  virtual QvResultCode unsupportedOperation(QvDbObject*) const { return eQvNotImplementedYet; }
  // The save of object (an annotative entity with data for two or more scales, open for write)
  // into a file of version that holds no annotative data: true when its copies at each scale
  // took its place; false when object is to be saved as it is.
  virtual bool decomposeForSave(QvDbObject*, int /*fileKind*/, int /*version*/) const { return false; }
  // The last step of object's conversion after a drawing is read (object open for write);
  // nothing in the base.
  virtual void restoreAfterLoad(QvDbObject*) const {}
};

// The extension of the entity kinds that keep context data (one object for the program).
class QvDbAnnotativeObjectPEImpl : public QvDbAnnotativeObjectPE {
 public:
  // True when the annotation scale set holds data and the record's flag (item 4) is 1; 68 when
  // item 4 is no integer.
  bool isAnnotative(const QvDbObject* object) const override;
  // Writes the record with the flag and, set, gives an object without data a default data for
  // the current annotation scale; cleared, erases every data of the set. 3 without a context
  // data manager; 122 when data must be made and the object has no database.
  QvResultCode setAnnotative(QvDbObject* object, bool annotative) const override;
  QvResultCode queryStateFlag(const QvDbObject* object, bool& flag) const override;
  // Writes the record's extra flag (item 5), the annotative flag 1 when the record had none.
  QvResultCode setExtraFlag(QvDbObject* object, bool flag) const override;
  // The record's item 5 is a 1070 of value 1.
  virtual bool extraFlag(const QvDbObject* object) const;

  static QvDbAnnotativeObjectPEImpl& instance();
};

// Registered only: no kind has one.
class QvDbPaperOrientationPE : public QvRxObject {
  QV_RX_DECLARE_MEMBERS(QvDbPaperOrientationPE)
};

// The object's annotative extension; 63 for a kind without one.
QvDbAnnotativeObjectPE& qvAnnotativeObjectPE(const QvDbObject* object);
// Whether object is annotative: false for a kind without the extension.
bool qvIsAnnotative(const QvDbObject* object);
// Gives an empty set of object's data a default data for the drawing's current annotation
// scale, made by object's context extension (122 without a database, 63 for a kind without
// the extension; nothing when the drawing has no current scale).
void qvAddCurrentScaleData(QvDbObject* object, QvDbContextDataSet& set);
