/*
 * Files a QvTableFormat as nested DXF blocks, each opened by a group 1 marker and closed by a
 * group 309. A row list per block drives both directions, and hooks in the rows handle what a
 * plain field cannot. The table format block is the outer one: it writes the content, margin and
 * grid blocks in turn and, when reading, enters the block that a name group announces. Small
 * structs refer to the caller's format and carry the reading position from group to group. The
 * cell style is a separate block with its own functions.
 */
#include "kit/db/tables/table_format.h"

#include <algorithm>

#include "kit/db/tables/table_rows.h"

namespace {

// These are named arrays because they serve as template arguments of qvWriteTableMarker and
// readNamedBlock, which a string literal cannot do. A block's name and its begin marker are
// separate texts, and for the margins they differ in more than the ending: MARGIN, then
// CELLMARGIN_BEGIN.
const char16_t kTableFormatBegin[] = u"TABLEFORMAT_BEGIN";
const char16_t kTableFormatEnd[] = u"TABLEFORMAT_END";
const char16_t kContentName[] = u"CONTENTFORMAT";
const char16_t kContentBegin[] = u"CONTENTFORMAT_BEGIN";
const char16_t kContentEnd[] = u"CONTENTFORMAT_END";
const char16_t kMarginName[] = u"MARGIN";
const char16_t kMarginBegin[] = u"CELLMARGIN_BEGIN";
const char16_t kMarginEnd[] = u"CELLMARGIN_END";
const char16_t kGridName[] = u"GRIDFORMAT";
const char16_t kGridBegin[] = u"GRIDFORMAT_BEGIN";
const char16_t kGridEnd[] = u"GRIDFORMAT_END";
const char16_t kCellStyleBegin[] = u"CELLSTYLE_BEGIN";
const char16_t kCellStyleEnd[] = u"CELLSTYLE_END";

// ---- content block

namespace contentRows {
// Codes are unique only within one block: 90 is contentOverrides here, overrides in the grid block
// and id in the cell style. A group therefore has to be read with the row list of the block it
// stands in.
QV_FIELD_ROWS_BEGIN(QvTableFormat)
    {.member = "begin", .dxf = 1, .hand = {.writeDxf = qvWriteTableMarker<kContentBegin, QvTableFormat>}},
    {QV_MEMBER(contentOverrides), .type = QvFieldType::kInt32, .dxf = 90},
    {QV_MEMBER(contentFlags), .type = QvFieldType::kInt32, .dxf = 91},
    {QV_MEMBER(dataType), .type = QvFieldType::kInt32, .dxf = 92},
    {QV_MEMBER(unitType), .type = QvFieldType::kInt32, .dxf = 93},
    {QV_MEMBER(formatString), .type = QvFieldType::kText, .dxf = 300},
    {QV_MEMBER(rotation), .type = QvFieldType::kReal, .dxf = 40},
    {QV_MEMBER(scale), .type = QvFieldType::kReal, .dxf = 140},
    {QV_MEMBER(alignment), .type = QvFieldType::kInt32, .dxf = 94},
    {QV_MEMBER(textColor), .type = QvFieldType::kColour, .dxf = 62},
    {QV_MEMBER(textStyleId), .type = QvFieldType::kId, .dxf = 340},
    {QV_MEMBER(textHeight), .type = QvFieldType::kReal, .dxf = 144},
    {.member = "end", .dxf = 309, .hand = {.writeDxf = qvWriteTableMarker<kContentEnd, QvTableFormat>}},
QV_FIELD_ROWS_END(kContentRows)
}  // namespace contentRows
using contentRows::kContentRows;

// ---- margin block: each 40 fills the next margin, six at most

struct MarginBlock {
  std::array<double, 6>& margins;
  std::size_t read = 0;
};

void writeMargins(const QvFieldContext<MarginBlock>& context, QvDbDxfFiler* filer, int group) {
  for (double margin : context.impl.margins) filer->writeDouble(group, margin);
}
bool readMargin(QvFieldContext<MarginBlock>& context, QvDbDxfFiler* filer, int group, int code) {
  if (code != group) return false;
  // The number is read before the count is looked at, so a seventh 40 still leaves the stream and
  // is then dropped. With fewer than six, the margins not reached keep their values.
  const double margin = filer->readDouble();
  if (context.impl.read < context.impl.margins.size()) context.impl.margins[context.impl.read++] = margin;
  return true;
}

namespace marginRows {
QV_FIELD_ROWS_BEGIN(MarginBlock)
    {.member = "begin", .dxf = 1, .hand = {.writeDxf = qvWriteTableMarker<kMarginBegin, MarginBlock>}},
    {.member = "margins", .dxf = 40, .hand = {.writeDxf = writeMargins, .readDxf = readMargin}},
    {.member = "end", .dxf = 309, .hand = {.writeDxf = qvWriteTableMarker<kMarginEnd, MarginBlock>}},
QV_FIELD_ROWS_END(kMarginRows)
}  // namespace marginRows
using marginRows::kMarginRows;

// ---- grid block; the visibility is 0 or 1, any other number reading as 1

void writeVisibility(const QvFieldContext<QvGridFormat>& context, QvDbDxfFiler* filer, int group) {
  filer->writeInt32(group, context.impl.visibility != 0 ? 1 : 0);
}
bool readVisibility(QvFieldContext<QvGridFormat>& context, QvDbDxfFiler* filer, int group, int code) {
  if (code != group) return false;
  context.impl.visibility = filer->readInt32() != 0 ? 1 : 0;
  return true;
}

namespace gridRows {
QV_FIELD_ROWS_BEGIN(QvGridFormat)
    {.member = "begin", .dxf = 1, .hand = {.writeDxf = qvWriteTableMarker<kGridBegin, QvGridFormat>}},
    {QV_MEMBER(overrides), .type = QvFieldType::kInt32, .dxf = 90},
    {QV_MEMBER(lineStyle), .type = QvFieldType::kInt32, .dxf = 91},
    {QV_MEMBER(color), .type = QvFieldType::kColour, .dxf = 62},
    {QV_MEMBER(lineweight), .type = QvFieldType::kInt32, .dxf = 92},
    {QV_MEMBER(linetypeId), .type = QvFieldType::kId, .dxf = 340},
    {.member = "visibility", .dxf = 93, .hand = {.writeDxf = writeVisibility, .readDxf = readVisibility}},
    {QV_MEMBER(doubleLineSpacing), .type = QvFieldType::kReal, .dxf = 40},
    {.member = "end", .dxf = 309, .hand = {.writeDxf = qvWriteTableMarker<kGridEnd, QvGridFormat>}},
QV_FIELD_ROWS_END(kGridRows)
}  // namespace gridRows
using gridRows::kGridRows;

// ---- table format block; the edge of a 95 goes with the grid block after it

struct FormatBlock {
  QvTableFormat& format;
  // Set by a 95 and used by the grid block after it. It starts at 0 and is not cleared after use,
  // so a grid block with no 95 of its own takes the last edge read.
  std::uint32_t edge = 0;
};
using FormatContext = QvFieldContext<FormatBlock>;

// The rows guarded by these two tests stand after the 170 and 171 that hold the flags, so the file
// states a flag before the groups that depend on it. Keep that order when adding rows.
bool hasData(const FormatBlock& block) { return block.format.formatPresent != 0; }
bool hasMargins(const FormatBlock& block) { return hasData(block) && block.format.marginsPresent != 0; }

// The background colour; one other than none switches the fill on.
void writeBackground(const FormatContext& context, QvDbDxfFiler* filer, int group) {
  qvWriteFieldDxf({.type = QvFieldType::kColour, .dxf = group}, qvFieldValueOf(context.impl.format.fillColor), filer);
}
bool readBackground(FormatContext& context, QvDbDxfFiler* filer, int group, int code) {
  const QvFieldForm form{.type = QvFieldType::kColour, .dxf = group};
  // The form decides which codes belong to the colour, rather than a comparison with the group: a
  // DXF colour may use 420 and 430 besides 62.
  if (!qvFieldTakesDxf(form, code)) return false;
  QvTableFormat& format = context.impl.format;
  qvKeepColor(format.fillColor, qvFieldAs<QvCmColor>(qvReadFieldDxf(form, filer, QvDbObjectId())));
  // This only ever switches the fill on; a colour of none leaves fillOn as it was.
  if (format.fillColor.colorMethod() != kQvColorNone) format.fillOn = true;
  return true;
}

// The group is unnamed because qvWriteContentFormatDxf writes the 300 with the block's name
// itself.
void writeContent(const FormatContext& context, QvDbDxfFiler* filer, int) {
  qvWriteContentFormatDxf(context.impl.format, filer);
}
// A named block: the reader when the group's text names it, else the group is dropped.
template <const char16_t* name, void (*read)(FormatContext&, QvDbDxfFiler*)>
bool readNamedBlock(FormatContext& context, QvDbDxfFiler* filer, int group, int code) {
  if (code != group) return false;
  if (filer->readStringValue() == name) read(context, filer);
  return true;
}
void readContentBlock(FormatContext& context, QvDbDxfFiler* filer) { qvReadContentFormatDxf(context.impl.format, filer); }

void writeMarginBlock(const FormatContext& context, QvDbDxfFiler* filer, int group) {
  filer->writeString(group, QvString(kMarginName));
  MarginBlock block{context.impl.format.margins};
  qvWriteTableBlock(kMarginRows, block, filer);
}
void readMarginBlock(FormatContext& context, QvDbDxfFiler* filer) {
  MarginBlock block{context.impl.format.margins};
  if (qvEnterTableBlock(kMarginRows, filer, kMarginBegin)) qvReadTableBlock(kMarginRows, block, filer);
}

std::int32_t presentLines(const QvTableFormat& format) {
  // The count has to use the same test as writeLines, which passes over slots whose line is not
  // present.
  return std::int32_t(std::count_if(format.gridLines.begin(), format.gridLines.end(),
                                    [](const QvGridFormat& line) { return line.present; }));
}
void writeLineCount(const FormatContext& context, QvDbDxfFiler* filer, int group) {
  filer->writeInt32(group, presentLines(context.impl.format));
}
bool dropLineCount(FormatContext&, QvDbDxfFiler* filer, int group, int code) {
  if (code != group) return false;
  filer->readInt32();  // the blocks that follow are counted as they come
  return true;
}

// Declared ahead to break a circle: kFormatRows names writeLines, and writeLines needs the code
// 302 from kFormatRows.
int gridNameGroup();
void writeLines(const FormatContext& context, QvDbDxfFiler* filer, int group) {
  for (QvGridFormat& line : context.impl.format.gridLines) {
    if (!line.present) continue;
    // A line takes three steps: 95 with its kind, 302 with GRIDFORMAT, then the block. The 95 must
    // come first, as the reader finds the slot by it. Since the 302 is written here, the grid row
    // of kFormatRows has a reader only.
    filer->writeInt32(group, std::int32_t(line.kind));
    filer->writeString(gridNameGroup(), QvString(kGridName));
    qvWriteTableBlock(kGridRows, line, filer);
  }
}
bool readEdge(FormatContext& context, QvDbDxfFiler* filer, int group, int code) {
  if (code != group) return false;
  context.impl.edge = std::uint32_t(filer->readInt32());
  return true;
}
void readGridBlock(FormatContext& context, QvDbDxfFiler* filer) {
  QvTableFormat& format = context.impl.format;
  // The slot is the one whose kind equals the edge. When there is none, qvGridIndexOf gives 0, and
  // slot 0 takes the edge as its kind on the next line.
  QvGridFormat& line = format.gridLines[std::size_t(qvGridIndexOf(format, context.impl.edge))];
  line.kind = context.impl.edge;
  // Set before the block is entered, so an announced line counts as present even when its begin
  // marker is not found.
  line.present = true;
  if (qvEnterTableBlock(kGridRows, filer, kGridBegin)) qvReadTableBlock(kGridRows, line, filer);
}

namespace formatRows {
// With margins and one present line the groups run 1, 90, 170, 91, 92, 62, 93, 300 and the content
// block, 171, 301 and the margin block, 94, 95, 302 and the grid block, 309. With formatPresent at
// 0 only 1, 90, 170 and 309 are left.
QV_FIELD_ROWS_BEGIN(FormatBlock)
    {.member = "begin", .dxf = 1,
     .hand = {.writeDxf = qvWriteTableMarker<kTableFormatBegin, FormatBlock>, .readDxf = qvDropTableGroup<FormatBlock>}},
    {QV_MEMBER(format.recordFlags), .type = QvFieldType::kInt32, .dxf = 90},
    {QV_MEMBER(format.formatPresent), .type = QvFieldType::kInt16, .dxf = 170},
    {QV_MEMBER(format.overrides), .present = hasData, .type = QvFieldType::kInt32, .dxf = 91},
    {QV_MEMBER(format.propertyFlags), .present = hasData, .type = QvFieldType::kInt32, .dxf = 92},
    {.member = "format.fillColor", .present = hasData, .dxf = 62,
     .hand = {.writeDxf = writeBackground, .readDxf = readBackground}},
    {QV_MEMBER(format.layoutValue), .present = hasData, .type = QvFieldType::kInt32, .dxf = 93},
    {.member = "content", .present = hasData, .dxf = 300,
     .hand = {.writeDxf = writeContent, .readDxf = readNamedBlock<kContentName, readContentBlock>}},
    {QV_MEMBER(format.marginsPresent), .present = hasData, .type = QvFieldType::kInt16, .dxf = 171},
    {.member = "margins", .present = hasMargins, .dxf = 301,
     .hand = {.writeDxf = writeMarginBlock, .readDxf = readNamedBlock<kMarginName, readMarginBlock>}},
    {.member = "lineCount", .present = hasData, .dxf = 94, .hand = {.writeDxf = writeLineCount, .readDxf = dropLineCount}},
    {.member = "edges", .present = hasData, .dxf = 95, .hand = {.writeDxf = writeLines, .readDxf = readEdge}},
    {.member = "grid", .dxf = 302, .hand = {.readDxf = readNamedBlock<kGridName, readGridBlock>}},
    {.member = "end", .dxf = 309, .hand = {.writeDxf = qvWriteTableMarker<kTableFormatEnd, FormatBlock>}},
QV_FIELD_ROWS_END(kFormatRows)
}  // namespace formatRows
using formatRows::kFormatRows;

int gridNameGroup() { return qvTableRowGroup(kFormatRows, "grid"); }

// ---- cell style block

namespace cellStyleRows {
QV_FIELD_ROWS_BEGIN(QvTableFormat)
    {.member = "begin", .dxf = 1, .hand = {.writeDxf = qvWriteTableMarker<kCellStyleBegin, QvTableFormat>}},
    {QV_MEMBER(id), .type = QvFieldType::kInt32, .dxf = 90},
    {QV_MEMBER(styleClass), .type = QvFieldType::kInt32, .dxf = 91},
    {QV_MEMBER(name), .type = QvFieldType::kText, .dxf = 300},
    {.member = "end", .dxf = 309, .hand = {.writeDxf = qvWriteTableMarker<kCellStyleEnd, QvTableFormat>}},
QV_FIELD_ROWS_END(kCellStyleRows)
}  // namespace cellStyleRows
using cellStyleRows::kCellStyleRows;

}  // namespace

const QvGridFormat* qvGridFormatOf(const QvTableFormat& format, std::uint32_t edge) {
  // The first slot of that kind wins, and its present flag is not tested, so the line found may be
  // one that is not filed. The pointer leads into the format and is valid no longer than it.
  for (const QvGridFormat& line : format.gridLines)
    if (line.kind == edge) return &line;
  return nullptr;
}

int qvGridIndexOf(const QvTableFormat& format, std::uint32_t edge) {
  const QvGridFormat* line = qvGridFormatOf(format, edge);
  // 0 stands both for slot 0 and for no match; a caller that must tell them apart asks
  // qvGridFormatOf.
  return line == nullptr ? 0 : int(line - format.gridLines.data());
}

void qvWriteTableFormatDxf(QvTableFormat& format, QvDbDxfFiler* filer) {
  FormatBlock block{format};
  qvWriteTableBlock(kFormatRows, block, filer);
}

void qvReadTableFormatDxf(QvTableFormat& format, QvDbDxfFiler* filer) {
  // Nothing is cleared here first, so a value the file has no group for can remain from before.
  // Pass a fresh format when that matters.
  FormatBlock block{format};
  qvReadTableBlock(kFormatRows, block, filer);
}

void qvWriteContentFormatDxf(QvTableFormat& format, QvDbDxfFiler* filer) {
  filer->writeString(qvTableRowGroup(kFormatRows, "content"), QvString(kContentName));
  qvWriteTableBlock(kContentRows, format, filer);
}

void qvReadContentFormatDxf(QvTableFormat& format, QvDbDxfFiler* filer) {
  // Starts at the begin marker and expects the 300 with CONTENTFORMAT to be taken already, as
  // readNamedBlock does, while the writer above writes both. A caller outside the format block has
  // to read the 300 itself.
  if (qvEnterTableBlock(kContentRows, filer, kContentBegin)) qvReadTableBlock(kContentRows, format, filer);
}

void qvWriteCellStyleDxf(QvTableFormat& format, QvDbDxfFiler* filer) { qvWriteTableBlock(kCellStyleRows, format, filer); }

void qvReadCellStyleDxf(QvTableFormat& format, QvDbDxfFiler* filer) { qvReadTableBlock(kCellStyleRows, format, filer); }
