// The linetype record: a named, repeating pattern of dashes, gaps and dots whose elements may
// embed a shape (of a shape file) or a text (in a text style). The pattern length is cached:
// while the valid bit of the pattern flags is clear it is recomputed on demand as the sum of
// the absolute dash lengths.
#pragma once

#include <cstdint>
#include <vector>

#include "kit/db/core/object/linetype_pattern.h"
#include "kit/db/symtab/symbol_table_record.h"
#include "kit/ge/vector2d.h"

class QvDbLinetypeTableRecordImpl : public QvDbSymbolTableRecordImpl {
 public:
  static constexpr std::int32_t kPatternLengthValid = 4;

  // The stored length when valid, else the sum of the absolute dash lengths (then stored).
  double patternLength();
  // Stores length; it counts as valid only when its magnitude is above 1e-10.
  void storePatternLength(double length);
  // Forgets the stored length (it is recomputed when next asked for).
  void invalidatePatternLength() { patternFlags &= ~kPatternLengthValid; }
  bool patternLengthValid() const { return (patternFlags & kPatternLengthValid) != 0; }
  // Throws the invalid-index error (28) for an index at or past the number of dashes.
  QvLinetypeDash& dashAt(int index);

  // After the base's audit: a single element (the pattern becomes continuous), element types
  // with bits outside the known ones (the element becomes a zero dot), a continuous pattern
  // of nonzero length, and control characters in the description; each found counts one
  // error and is mended when the audit fixes errors.
  void audit(QvDbObject* object, QvAuditInfo* info) override;

  std::int32_t patternFlags = kPatternLengthValid;
  double storedPatternLength = 0.0;
  std::vector<QvLinetypeDash> dashes;
  QvString description;
  std::uint8_t alignment = 'A';
};

class QvDbLinetypeTableRecord : public QvDbSymbolTableRecord {
  QV_RX_DECLARE_MEMBERS(QvDbLinetypeTableRecord)

  // A record with a fresh implementation of its own.
  QvDbLinetypeTableRecord();
  explicit QvDbLinetypeTableRecord(QvDbLinetypeTableRecordImpl* impl);
  static QvRxObject* constructInstance();

  QvDbLinetypeTableRecordImpl* linetypeImpl() const {
    return static_cast<QvDbLinetypeTableRecordImpl*>(recordImpl());
  }

  // The getters require read access (61); the per-element ones throw 28 for an index at or
  // past numDashes().
  // The pattern as plain data, its lengths, offsets and shape scales divided by divisor; the
  // elements keep only their absolute-rotation bit, and the length is left to be recomputed.
  void fillPattern(QvLinetypePattern& pattern, double divisor) const;
  int numDashes() const;
  double patternLength() const;
  double dashLength(int index) const;
  QvDbObjectId shapeStyleAt(int index) const;
  // 0 unless the element embeds a shape.
  std::int16_t shapeNumberAt(int index) const;
  QvGeVector2d shapeOffsetAt(int index) const;
  double shapeScaleAt(int index) const;
  bool shapeIsUcsOrientedAt(int index) const;
  double shapeRotationAt(int index) const;
  QvString textAt(int index) const;
  QvString description() const;
  // Requires write access (62).
  void setDescription(const QvString& text);

  // The drawing's continuous, by-block and by-layer linetypes answer their draw flag and hand
  // nothing over; another hands its elements and cycle length to linetype traits and answers 0.
  std::uint32_t setDrawTraits(QvGiDrawableTraits* traits) const override;

  // After the record base's part: description, pattern length, alignment, element count and
  // the elements; files add a text area holding the embedded texts (256 narrow bytes up to
  // 2004, 512 wide bytes after). An element count larger than the bits left is code 83.
  // DXF: 3, 72, 73, 40, then per element 49, 74 and, for a shape or text element, 75, 340, 46,
  // 50, 44, 45 and for a text 9. An element beyond the announced count throws 28.
  // R12 DXF: 3, 72, 73, 40 and one 49 per element; the 49 groups invalidate the stored length.
  QV_ROW_FILING_OVERRIDES;
  QV_ROW_FILING_R12_OVERRIDES;
};

using QvDbLinetypeTableRecordPtr = QvSmartPtr<QvDbLinetypeTableRecord>;

// The current annotation scale's factor when model space is shown with linetypes scaled by it
// (TILEMODE and MSLTSCALE both on); 0 when the factor does not apply or cannot be read.
double qvAnnotationLinetypeFactor(const QvDbLinetypeTableRecord& record);
