// The section plane: a named cutting boundary, a polyline of vertices (the section line, then
// an optional back line) swept along a vertical direction from a depth below to a height
// above. Its state says how much of the boundary it draws: the band and the section line
// always, the back line from 2, the top, bottom and vertical edges of the volume from 4. It
// keeps an indicator colour and transparency, two flag bits and the id of the settings object
// it owns. A section made through the API lists itself with the drawing's section manager and
// gets its settings object at its first close. The class is newer than R2000: an R2000 copy
// lists it in its classes with recorded graphics.
#pragma once

#include <cstdint>
#include <vector>

#include "kit/db/core/object/color.h"
#include "kit/db/entities/entity.h"
#include "kit/ge/point3d.h"
#include "kit/ge/vector3d.h"

class QvDbSectionImpl : public QvDbEntityImpl {
 public:
  QvDbSectionImpl() { indicatorColor.setColorIndex(9); }

  std::int32_t state = 1;
  QvString name;
  QvGeVector3d verticalDirection{0.0, 0.0, 0.0};  // as set, not normalised
  QvCmColor indicatorColor;
  std::int16_t indicatorTransparency = 70;
  std::int32_t sectionLineVertexCount = 2;
  std::vector<QvGePoint3d> vertices;  // the section line, then the back line
  double topHeight = 0.0;
  double bottomHeight = 0.0;
  QvDbObjectId settingsId;
  bool flagBit0 = false;
  bool flagBit2 = true;

  // The number of leading vertices that form the section line: the count, at most the
  // vertices there are (a negative count: all of them).
  std::size_t sectionLineCount() const;
  // The section's visual style: the entry "AcSection" and its handle in hexadecimal of the
  // drawing's "ACAD_VISUALSTYLE" dictionary (made in the named objects dictionary when it is
  // missing and create is set); the null id when there is none. An id found in the
  // section's own drawing is kept and answered from then on.
  QvDbObjectId sectionVisualStyleId(QvDbDatabase* database, QvDbHandle handle, bool create) const;

  mutable QvDbObjectId cachedVisualStyleId;  // not filed
};

class QvDbSection : public QvDbEntity {
  QV_RX_DECLARE_MEMBERS(QvDbSection)

  explicit QvDbSection(QvDbSectionImpl* impl) : QvDbEntity(impl) {}
  static QvRxObject* constructInstance();
  QvDbSectionImpl* sectionImpl() const { return static_cast<QvDbSectionImpl*>(impl()); }

  // The same record in every DWG version (the colour in its 2004 form) and the same groups in
  // every DXF version after "AcDbSection"; a record without that marker keeps what it had.
  QvResultCode readDwgFields(QvDbDwgFiler* filer) override;
  QvResultCode writeDwgFields(QvDbDwgFiler* filer) const override;
  QvResultCode readDxfFields(QvDbDxfFiler* filer) override;
  QvResultCode writeDxfFields(QvDbDxfFiler* filer) const override;
  // Moves the vertices and turns the vertical direction (not normalised); a matrix with a zero
  // or two parallel axes changes nothing. Always 0.
  QvResultCode applyTransform(const QvGeTransform3d& matrix) override;
  // The band between the top and bottom of the section line (four-sided shells, when the draw
  // shades or the current view does), the section line and, by state, the back line and the
  // volume's edges. A state that asks for lines the vertices cannot give draws what it can.
  bool drawWorld(QvGiWorldDraw* draw) const override;
  // A new section in a drawing lists itself with the section manager at its first close and
  // gets a settings object of its own.
  void onClose() override;
};

using QvDbSectionPtr = QvSmartPtr<QvDbSection>;
