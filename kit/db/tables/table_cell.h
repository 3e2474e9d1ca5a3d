// The cell records of a table as drawings up to 2007 keep them: one record per cell, row by
// row, with the cell's kind (text or block), its merge and edge flags, its value and the
// properties it overrides (a keyed list of table variants and a bit per key).
#pragma once

#include <cstdint>
#include <exception>
#include <vector>

#include "kit/db/core/ids/object_id.h"
#include "kit/db/core/xdata/res_buf.h"
#include "kit/db/fields/table_variant.h"
#include "kit/db/fields/value.h"
#include "kit/rx/shared_array.h"
#include "kit/rx/wide_string.h"

class QvDbDatabase;
class QvDbDwgFiler;
class QvDbDxfFiler;

// A cell's value as a save kept it in items, read back before the cell takes it: null for no
// items; failure holds what the reading raised, raised again where the cell would take the
// value.
struct QvKeptCellValue {
  QvValuePtr value;
  std::exception_ptr failure;
};

// A (key, value) property entry; a list holds a key once, in the order keys were first set.
struct QvDbTablePropertyEntry {
  std::int32_t key = 0;
  QvTableVariant value;
};
using QvDbTableProperties = QvArray<QvDbTablePropertyEntry>;

// The property list operations cells and tables share: set replaces a key's value in place
// or appends it; find answers it in place (null when absent, valid while the list is not
// changed); get copies it (false, out untouched, when absent); remove keeps the order.
void qvSetTableProperty(QvDbTableProperties& list, std::int32_t key, const QvTableVariant& value);
const QvTableVariant* qvFindTableProperty(const QvDbTableProperties& list, std::int32_t key);
bool qvGetTableProperty(const QvDbTableProperties& list, std::int32_t key, QvTableVariant& out);
void qvRemoveTableProperty(QvDbTableProperties& list, std::int32_t key);

// One attribute text of a block cell.
struct QvDbTableCellAttribute {
  QvDbObjectId definitionId;
  std::int16_t index = 0;
  QvString text;
};

// The kinds of a cell, and its edge bits (also those of edge flags and virtual edge flags).
inline constexpr std::uint32_t kQvTableTextCell = 1;
inline constexpr std::uint32_t kQvTableBlockCell = 2;
inline constexpr std::uint32_t kQvTableEdgeTop = 1;
inline constexpr std::uint32_t kQvTableEdgeRight = 2;
inline constexpr std::uint32_t kQvTableEdgeBottom = 4;
inline constexpr std::uint32_t kQvTableEdgeLeft = 8;
// The four edges in the order top, right, bottom, left.
inline constexpr std::uint32_t kQvTableEdges[] = {kQvTableEdgeTop, kQvTableEdgeRight, kQvTableEdgeBottom,
                                                  kQvTableEdgeLeft};

// The cell's property keys: 130 alignment, 131 background fill none, 132 background colour,
// 133 content colour, 134 text style, 135 text height; per edge e (0 top, 1 right, 2 bottom,
// 3 left) 136 + e border colour, 140 + e lineweight, 144 + e visible.
inline constexpr std::int32_t kQvCellKeyFirst = 130;
inline constexpr std::int32_t kQvCellKeyTextStyle = 134;
inline constexpr std::int32_t kQvCellKeyBorderColor = 136;
inline constexpr std::int32_t kQvCellKeyBorderLineWeight = 140;
inline constexpr std::int32_t kQvCellKeyBorderVisible = 144;
inline constexpr std::uint32_t kQvCellOverrideBits = 0x3FFFF;

class QvDbTableCell {
 public:
  QvDbTableCell();

  // Key 130 + i ↔ bit i (bits 0-17; keyOfOverrideBit answers 0 when none of them is set).
  static std::uint32_t overrideBitOfKey(std::int32_t key);
  static std::int32_t keyOfOverrideBit(std::uint32_t mask);
  // The override flags without the border bits of the edges the cell does not own (not in
  // its edge flags, or virtual).
  static std::uint32_t maskEdgeOverrides(std::uint32_t edgeFlags, std::uint32_t virtualEdgeFlags,
                                         std::uint32_t overrideFlags);

  void setProperty(std::int32_t key, const QvTableVariant& value) { qvSetTableProperty(properties, key, value); }
  bool getProperty(std::int32_t key, QvTableVariant& out) const { return qvGetTableProperty(properties, key, out); }
  const QvTableVariant* findProperty(std::int32_t key) const { return qvFindTableProperty(properties, key); }
  bool hasProperty(std::int32_t key) const { return findProperty(key) != nullptr; }
  void removeProperty(std::int32_t key) { qvRemoveTableProperty(properties, key); }
  // The keys the cell overrides, out emptied first: when the cell has virtual edges, the border
  // keys (colour, lineweight, visible) with their bits set of each virtual edge (top, right,
  // bottom, left), then the keys of the list in its order.
  void overriddenKeys(std::vector<std::int32_t>& out) const;
  // ORs the bit of every listed key into the override flags.
  void rebuildOverrideFlags();
  // Clears every bit of keys 130-135 and of the owned edges' keys that has no list entry:
  // the record never claims an override it does not hold. Answers the bits cleared.
  std::uint32_t dropUnheldOverrides();

  // The text of the cell's value (its text, else its display text).
  QvString text() const;
  // Stores text in the value as a text value; a value showing a formatted text (one read from
  // a file) shows the new text formatted.
  void setText(const QvString& text);

  // One cell of a DWG record at the filer's version. Counts beyond the record are damage (83).
  // What a save before 2007 keeps of the cell beside its record: its text's check value, its
  // override flags, its extra value and its value as items (null for a cell without a value).
  void roundTripValues(double& checksum, std::uint32_t& flags, std::int32_t& extra, QvResBufPtr& target) const;
  // Takes them back: the extra value and the value only while the text's check value is the
  // one kept (within 1e-10: the text was not edited since), the flags only while the low 18
  // bits of the kept ones are the cell's. An object id in the value is looked up in database.
  void restoreRoundTripValues(double checksum, std::uint32_t flags, std::int32_t extra, const QvResBuf* chain,
                              QvDbDatabase* database);
  // The same with the value read already.
  void restoreRoundTripValues(double checksum, std::uint32_t flags, std::int32_t extra, const QvKeptCellValue& kept);

  void readDwg(QvDbDwgFiler* filer);
  void writeDwg(QvDbDwgFiler* filer) const;
  // The groups of one cell: the caller has met the group 171 that starts it. Answers true when
  // the reading stopped at the next cell's 171, false at the end of the subclass data.
  bool readDxf(QvDbDxfFiler* filer, QvDbDatabase* database);
  void writeDxf(QvDbDxfFiler* filer) const;

  std::uint32_t type = kQvTableTextCell;
  std::uint32_t edgeFlags = 0;
  bool merged = false;
  bool autofit = false;
  std::uint32_t mergedWidth = 1;
  std::uint32_t mergedHeight = 1;
  std::uint8_t virtualEdgeFlags = 0;
  double rotation = 0.0;
  QvDbObjectId objectId;  // a text cell's field, a block cell's block
  double blockScale = 1.0;
  QvArray<QvDbTableCellAttribute> attributes;
  std::uint32_t overrideFlags = 0;
  std::int32_t extraValue = 0;
  QvValuePtr value;
  QvDbTableProperties properties;
};

// The value kinds a table or cell property is filed as.
enum class QvTablePropertyKind : std::uint8_t { kInt16, kBool, kColor, kId, kReal, kVisible, kFormat, kNone };
// A property of kind read from or written to a DWG record (kVisible files 0 for visible).
QvTableVariant qvReadDwgTableProperty(QvTablePropertyKind kind, QvDbDwgFiler* filer);
void qvWriteDwgTableProperty(QvTablePropertyKind kind, const QvTableVariant& value, QvDbDwgFiler* filer);
// The same through a DXF group (a colour's groups at the offset of group).
QvTableVariant qvReadDxfTableProperty(QvTablePropertyKind kind, QvDbDxfFiler* filer, int group,
                                      QvDbDatabase* database);
void qvWriteDxfTableProperty(QvTablePropertyKind kind, const QvTableVariant& value, QvDbDxfFiler* filer, int group);
// The name of a text style, and the text style of a name (the drawing's first when absent).
QvDbObjectId qvTableTextStyleOfName(QvDbDatabase* database, const QvString& name);
// A count read from a DWG record: 83 when negative or beyond the units left over perUnit.
std::uint32_t qvReadDwgTableCount(QvDbDwgFiler* filer, std::uint32_t unitsEach = 1);
