// A named colour object ("DBCOLOR"): one colour with its colour and book names, which entities
// of a book colour refer to. Files up to R2000 hold only a colour index in its record, so an
// R2000 save carries the whole colour in a "DBColXD" block at the front of the object's "ACAD"
// extended data, and a load takes it back out.
#pragma once

#include "kit/db/core/object/color.h"
#include "kit/db/core/object/object.h"
#include "kit/db/core/object/object_impl.h"
#include "kit/db/core/rows/row_filing_overrides.h"

class QvDbColorImpl : public QvDbObjectImpl {
 public:
  // Before a DWG save up to R2000: the "DBColXD" block in front of the "ACAD" data (a block
  // an earlier save left is replaced, never doubled).
  void prepareForSave(QvDbObject* object, int fileKind, int version) override;
  // After a load (not while saving): a "DBColXD" block gives the colour and names back and
  // leaves the "ACAD" data.
  void convertForVersion(QvDbObject* object, int context, int version) override;

  QvCmColor color;
};

class QvDbColor : public QvDbObject {
  QV_RX_DECLARE_MEMBERS(QvDbColor)

  explicit QvDbColor(QvDbColorImpl* impl) : QvDbObject(impl) {}
  static QvRxObject* constructInstance();
  QvDbColorImpl* colorImpl() const { return static_cast<QvDbColorImpl*>(impl()); }

  const QvCmColor& colorValue() const;
  void setColor(const QvCmColor& color);
  // The colour as a true colour (an index resolved through the palette).
  std::uint32_t trueColorValue() const;
  // As the object base puts a copy in its new dictionary, but an entry of the same key there
  // that holds another colour is not taken in its place (unless the mapping's policy makes the
  // copy replace it): what refers to the copy takes an anonymous entry there holding the same
  // colour and names, or the copy goes in beside the entry under an anonymous key, so that it
  // keeps its colour.
  void addCloneToOwner(QvDbIdMappingPair& pair, QvDbObject* owner, QvDbIdMapping& mapping) override;

  QV_ROW_FILING_OVERRIDES;
};
using QvDbColorPtr = QvSmartPtr<QvDbColor>;
