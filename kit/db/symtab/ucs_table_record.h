// The UCS record: a named user coordinate system (origin, axes, elevation), optionally one of
// the six orthographic systems relative to a base UCS, with the origins to use for each
// orthographic type when this UCS is the base.
#pragma once

#include <cstdint>
#include <vector>

#include "kit/db/core/rows/row_filing_overrides.h"
#include "kit/db/symtab/symbol_table_record.h"
#include "kit/ge/point3d.h"
#include "kit/ge/vector3d.h"

struct QvUcsOrthoOrigin {
  std::int16_t type = 0;  // 1 top, 2 bottom, 3 front, 4 back, 5 left, 6 right
  QvGePoint3d origin;
  bool operator==(const QvUcsOrthoOrigin&) const = default;
};

// The UCS block view and viewport data begin with too.
struct QvUCSInfo {
  QvGePoint3d origin;
  QvGeVector3d xAxis{1, 0, 0};
  QvGeVector3d yAxis{0, 1, 0};
  std::int32_t orthoType = 0;  // 0 = not orthographic
  double elevation = 0.0;
  QvDbObjectId baseUcsId;
  QvDbObjectId namedUcsId;  // kept in DWG only
};

class QvDbUCSTableRecordImpl : public QvDbSymbolTableRecordImpl, public QvUCSInfo {
 public:
  std::vector<QvUcsOrthoOrigin> orthoOrigins;
};

// The UCS record's fields as rows, walked by its filing and kitdump.
template <class Impl>
class QvFieldRows;
const QvFieldRows<QvDbUCSTableRecordImpl>& qvUcsFields();

class QvDbUCSTableRecord : public QvDbSymbolTableRecord {
  QV_RX_DECLARE_MEMBERS(QvDbUCSTableRecord)

  explicit QvDbUCSTableRecord(QvDbUCSTableRecordImpl* impl) : QvDbSymbolTableRecord(impl) {}
  static QvRxObject* constructInstance();

  // Read access (61).
  QvGePoint3d origin() const;
  QvGeVector3d xAxis() const;
  QvGeVector3d yAxis() const;
  // The origin of the first entry of type; the record's origin when none has it.
  QvGePoint3d orthoOrigin(int type) const;

  // Files older than R2000 (version 21 and below) carry name, flags, origin and axes only;
  // their reader empties the orthographic origins and keeps the rest. The origin count is
  // checked against the bits left (83).
  // In DXF, 79 and 146 left out at their defaults for versions 20 and 21; 346 only for an
  // orthographic UCS; 71/13 per origin (a 13 before any 71: 28).
  QV_ROW_FILING_OVERRIDES;
  QV_ROW_FILING_R12_OVERRIDES;

  QvDbUCSTableRecordImpl* ucsImpl() const { return static_cast<QvDbUCSTableRecordImpl*>(recordImpl()); }
};
