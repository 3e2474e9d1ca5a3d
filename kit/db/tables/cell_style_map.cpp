/*
 * Files an ordered list of cell styles to DWG and DXF through one table of field rows with
 * hand-written functions. DWG keeps the stored order, while DXF puts positions 1, 2 and 0 first
 * and then the others. A reading clears the list and appends styles as they come; a DXF reading
 * ends by turning the first three back to their places. The DXF readers fill the last style
 * appended, so a style's opening group must come before its format and identity blocks.
 */
#include "kit/db/tables/cell_style_map.h"

#include <algorithm>

#include "kit/db/core/filers/dwg_filer.h"
#include "kit/db/core/filers/dxf_filer.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/core/object/object_with_impl.h"
#include "kit/db/core/rows/row_filing.h"
#include "kit/db/tables/table_rows.h"

QV_RX_DEFINE_MEMBERS_NAMED(QvDbCellStyleMap, "AcDbCellStyleMap", QvDbObject, QvDbCellStyleMap::constructInstance, kQvDwgVersionR2007, 1,
                           1152, u"CELLSTYLEMAP", u"ObjectDBX Classes")
QV_DB_DEFINE_CONSTRUCT_INSTANCE(QvDbCellStyleMap, QvDbCellStyleMapImpl)

namespace {

using Impl = QvDbCellStyleMapImpl;
using Context = QvFieldContext<Impl>;

const char16_t kCellStyleMapMarker[] = u"AcDbCellStyleMap";
const char16_t kCellStyleName[] = u"CELLSTYLE";
const char16_t kTableFormatBegin[] = u"TABLEFORMAT_BEGIN";
const char16_t kCellStyleBegin[] = u"CELLSTYLE_BEGIN";

// DWG: the count, then each style's format and identity.
void writeDwgCount(Impl& impl, QvDbDwgFiler* filer) { filer->writeInt32(std::int32_t(impl.cellStyles.size())); }
void writeDwgStyles(Impl& impl, QvDbDwgFiler* filer) {
  for (const QvTableFormat& style : impl.cellStyles) {
    // The format, id, class and name must stay in the order in which readDwgStyles takes them,
    // since a DWG record has no group codes to tell one field from another.
    style.writeDwg(filer);
    filer->writeInt32(style.id);
    filer->writeInt32(style.styleClass);
    filer->writeString(style.name);
  }
}
// The count read is checked against the record before the styles are read.
void readDwgStyles(Context& context, QvDbDwgFiler* filer) {
  // The count is taken here because the count row has a DWG writer but names no DWG reader.
  const std::int32_t count = qvReadTableDwgCount(filer);
  for (std::int32_t i = 0; i < count; ++i) {
    QvTableFormat style;
    style.readDwg(filer);
    style.id = filer->readInt32();
    style.styleClass = filer->readInt32();
    style.name = filer->readString();
    context.impl.cellStyles.push_back(style);
  }
}

void writeDxfCount(const Context& context, QvDbDxfFiler* filer, int group) {
  filer->writeInt32(group, std::int32_t(context.impl.cellStyles.size()));
}
// The count is read only to step past it: the list grows by one for each style's opening group.
// False means that the group belongs to another row.
bool dropDxfCount(Context&, QvDbDxfFiler* filer, int group, int code) {
  if (code != group) return false;
  filer->readInt32();
  return true;
}

void writeDxfStyles(const Context& context, QvDbDxfFiler* filer, int group) {
  std::vector<QvTableFormat>& styles = context.impl.cellStyles;
  // Runs at least three times, so that a list with fewer than three styles reaches the index
  // check. With two styles, position 1 is written and the next step, position 2, raises the error.
  for (std::size_t i = 0; i < std::max<std::size_t>(styles.size(), 3); ++i) {
    // Steps 0, 1 and 2 give positions 1, 2 and 0; from step 3 on, the position is the step itself.
    const std::size_t at = i < 3 ? (i + 1) % 3 : i;
    if (at >= styles.size()) throw QvError_InvalidIndex();
    filer->writeString(group, QvString(kCellStyleName));
    qvWriteTableFormatDxf(styles[at], filer);
    qvWriteCellStyleDxf(styles[at], filer);
  }
}
bool readDxfStyle(Context& context, QvDbDxfFiler* filer, int group, int code) {
  if (code != group) return false;
  // Adds an empty style for the following blocks to fill. Any other text in this group is consumed
  // and ignored.
  if (filer->readStringValue() == kCellStyleName) context.impl.cellStyles.emplace_back();
  return true;
}
// The begin marker of a style's format or identity block starts that block on the last style.
bool readDxfBlock(Context& context, QvDbDxfFiler* filer, int group, int code) {
  if (code != group) return false;
  const QvString marker = filer->readStringValue();
  const bool format = marker == kTableFormatBegin;
  // An unknown marker counts as handled, so the reading goes on past it.
  if (!format && marker != kCellStyleBegin) return true;
  std::vector<QvTableFormat>& styles = context.impl.cellStyles;
  // A block ahead of the first style has nothing to fill, and back() on an empty vector is
  // undefined.
  if (styles.empty()) throw QvError_InvalidIndex();
  if (format) qvReadTableFormatDxf(styles.back(), filer);
  else qvReadCellStyleDxf(styles.back(), filer);
  return true;
}

// The DWG places put the count before the styles. The blocks row only reads, because
// writeDxfStyles writes each style's blocks itself.
QV_FIELD_ROWS_BEGIN(QvDbCellStyleMapImpl)
    {.member = "count", .dxf = 90, .dwg = kQvDwgPlain, .dwgPlace = 1,
     .hand = {.writeDwg = writeDwgCount, .writeDxf = writeDxfCount, .readDxf = dropDxfCount}},
    {.member = "cellStyles", .dxf = 300, .dwg = kQvDwgPlain, .dwgPlace = 2,
     .hand = {.writeDwg = writeDwgStyles, .readDwg = readDwgStyles, .writeDxf = writeDxfStyles, .readDxf = readDxfStyle}},
    {.member = "blocks", .dxf = 1, .hand = {.readDxf = readDxfBlock}},
QV_FIELD_ROWS_END(kCellStyleMapRows)

// A reading reads the styles anew.
void clearStyles(Context& context) { context.impl.cellStyles.clear(); }
// The file lists the styles of positions 1, 2 and 0 first: they go back to their places.
QvResultCode placeStyles(Context& context, QvDbDxfFiler*) {
  std::vector<QvTableFormat>& styles = context.impl.cellStyles;
  // With the styles read as B, C, A, the rotation brings the third to the front and gives A, B, C.
  // A shorter list stays as read.
  if (styles.size() >= 3) std::rotate(styles.begin(), styles.begin() + 2, styles.begin() + 3);
  return eQvOk;
}

// Both readings start from an empty list. Only DXF has a finishing step, as DWG keeps the stored
// order.
const QvRowFiling<Impl> kCellStyleMapFiling{.rows = kCellStyleMapRows,
                                            .marker = kCellStyleMapMarker,
                                            .startDwg = clearStyles,
                                            .startDxf = clearStyles,
                                            .finishDxf = placeStyles};

}  // namespace

QV_ROW_FILING(QvDbCellStyleMap, QvDbObject, cellStyleMapImpl, kCellStyleMapFiling)

