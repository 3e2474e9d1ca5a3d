// The multiline style: the named object that tells multilines how to look. It lists the
// parallel elements (offset from the zero line, colour, linetype), whether the area between
// the outer elements is filled and in which colour, whether joints are shown, the caps that
// close the ends and the angles of the end lines. Styles live in the "ACAD_MLINESTYLE"
// dictionary; a multiline refers to its style by id.
#pragma once

#include <cstdint>
#include <numbers>
#include <vector>

#include "kit/db/core/rows/field_rows.h"
#include "kit/db/core/object/color.h"
#include "kit/db/core/object/object.h"
#include "kit/db/core/object/object_impl.h"
#include "kit/db/entities/mline_style_view.h"


// The DWG form of the flags and back; bits outside the list above are dropped both ways.
std::uint16_t qvMlineStyleFlagsToDwg(std::uint16_t flags);
std::uint16_t qvMlineStyleFlagsFromDwg(std::uint16_t dwgFlags);

struct QvDbMlineStyleElement {
  double offset = 0.0;  // from the zero line, positive to the left of the direction
  QvCmColor color;  // by layer
  QvDbObjectId linetype;  // a linetype record, ByLayer and ByBlock included
};

class QvDbMlineStyleImpl : public QvDbObjectImpl {
 public:
  static constexpr int kMostElements = 16;
  static constexpr int kLongestName = 31;

  // Fewer than 32 characters and no space.
  static bool isValidName(const QvString& name);
  // Appends without the limit of 16 (readers and the audit).
  void appendElement(double offset, const QvCmColor& color, QvDbObjectId linetype);
  // Angles outside 10-170 degrees, no or more than 16 elements, linetypes that do not open,
  // colours out of range and an invalid name (the dictionary entry renamed with it).
  void audit(QvDbObject* object, QvAuditInfo* info) override;

  QvString name;
  QvString description;
  QvCmColor fillColor;  // by layer
  double startAngle = std::numbers::pi / 2.0;
  double endAngle = std::numbers::pi / 2.0;
  std::uint16_t flags = 0;
  std::vector<QvDbMlineStyleElement> elements;
};

class QvDbMlineStyle : public QvDbObject, public QvDbMlineStyleView {
  QV_RX_DECLARE_MEMBERS(QvDbMlineStyle)

  explicit QvDbMlineStyle(QvDbMlineStyleImpl* impl) : QvDbObject(impl) {}
  static QvRxObject* constructInstance();
  QvDbMlineStyleImpl* styleImpl() const { return static_cast<QvDbMlineStyleImpl*>(impl()); }

  // 5 for an invalid name (before the access check), name unchanged.
  void assignName(const QvString& name);
  QvString name() const;
  void assignDescription(const QvString& description);
  QvString description() const;
  void assignFlags(std::uint16_t flags);
  std::uint16_t flags() const;
  void assignFillColor(const QvCmColor& color);
  QvCmColor fillColor() const;
  // Radians.
  void assignStartAngle(double angle);
  double startAngle() const;
  void assignEndAngle(double angle);
  double endAngle() const;
  // The new element's index; -1 (nothing added) when the style holds 16 already.
  int addElement(double offset, const QvCmColor& color, QvDbObjectId linetype);
  int elementCount() const;
  // 28 for an index outside the list.
  QvDbMlineStyleElement element(int index) const;

  QvString styleName() const override { return name(); }
  int styleElementCount() const override { return elementCount(); }
  QvDbMlineStyleLook styleLook() const override;

  // DWG: name, description, flags in their DWG form, fill colour, angles, the element count
  // (8 bits) and per element offset, colour and linetype (a file gives the linetype table's
  // position, other filers the id). DXF: "AcDbMlineStyle" with 2, 70, 3, the fill colour, 51,
  // 52, 71 and per element 49, its colour and 6 the linetype name.
  QvResultCode readDwgFields(QvDbDwgFiler* filer) override;
  QvResultCode writeDwgFields(QvDbDwgFiler* filer) const override;
  QvResultCode readDxfFields(QvDbDxfFiler* filer) override;
  QvResultCode writeDxfFields(QvDbDxfFiler* filer) const override;
};
using QvDbMlineStylePtr = QvSmartPtr<QvDbMlineStyle>;

// A new style "Standard": elements at offsets 0.5 and -0.5, colour by layer, linetype
// linetypeId (a database passes its ByLayer linetype).
QvDbMlineStylePtr qvNewStandardMlineStyle(QvDbObjectId linetypeId);
// The rows of the style's fields (kitdump prints their groups).
const QvFieldRows<QvDbMlineStyleImpl>& qvMlineStyleFields();
