// The table data record in DWG and the groups of its DXF subclass: columns, rows, cells and
// contents, each with the parts of the three levels of the chain (linked, formatted, table).
#include <span>

#include "kit/db/core/filers/dwg_filer.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/tables/linked_table_data.h"
#include "kit/db/tables/table_rows.h"

namespace {

// ---- DWG


void writeDwgContent(const QvCellContentRecord& content, QvDbDwgFiler* filer) {
  // The kind goes first because readDwgContent decides from it what comes next. Kind 1 is followed
  // by a value, 2 or 4 by a hard pointer, and any other kind, such as the initial 0, goes straight
  // on to the attribute count.
  filer->writeInt32(content.kind);
  if (content.kind == kQvContentValue) qvWriteValueDwg(content.value, filer);
  if (content.kind == kQvContentField || content.kind == kQvContentBlock) filer->writeHardPointer(content.objectId);
  filer->writeInt32(std::int32_t(content.attributes.size()));
  // The stored position is not what gets filed: the place in the vector is, counted from 1. Two
  // attributes holding positions 5 and 9 go out as 1 and 2, so reordering the vector renumbers
  // them.
  for (std::size_t i = 0; i < content.attributes.size(); ++i) {
    filer->writeSoftPointer(content.attributes[i].attributeDefinitionId);
    filer->writeString(content.attributes[i].text);
    filer->writeInt32(std::int32_t(i + 1));
  }
  // The presence word is filed even when it is 0, since the reader needs it to know whether a
  // content format follows.
  filer->writeInt16(content.formatPresent);
  if (content.formatPresent != 0) content.format.writeContentDwg(filer);
}

// Reads field for field what writeDwgContent files. The record has no group codes, so the kind,
// the attribute count and the format word are all that tell the reader what follows; a change of
// order or width on one side has to be made on the other too.
void readDwgContent(QvCellContentRecord& content, QvDbDwgFiler* filer) {
  content.kind = filer->readInt32();
  if (content.kind == kQvContentValue) content.value = qvReadValueDwg(filer);
  if (content.kind == kQvContentField || content.kind == kQvContentBlock) content.objectId = filer->readHardPointer();
  content.attributes.clear();
  // The count is read once, in the loop's start, and then run down to zero, so a count of 0 leaves
  // the cleared list empty. Unlike the writer, the reader keeps the position it finds.
  for (std::int32_t i = qvReadTableDwgCount(filer); i > 0; --i) {
    QvContentAttribute& attribute = content.attributes.emplace_back();
    attribute.attributeDefinitionId = filer->readSoftPointer();
    attribute.text = filer->readString();
    attribute.position = filer->readInt32();
  }
  // This replaces the default of 1 a new content starts with. When it reads 0, the format keeps
  // the state it had before the reading.
  content.formatPresent = filer->readInt16();
  if (content.formatPresent != 0) content.format.readContentDwg(filer);
}

// Files the cell's three levels one after another without markers: state, remark, custom data,
// link and contents, then the format, then the style id and the extension. readDwgCell depends on
// exactly this order.
void writeDwgCell(const QvTableCellRecord& cell, QvDbDwgFiler* filer) {
  filer->writeInt32(std::int32_t(cell.state));
  filer->writeString(cell.remark);
  filer->writeInt32(cell.customTag);
  qvWriteCustomDataDwg(cell.customEntries, filer);
  filer->writeInt32(cell.linkPresent);
  // The link's id, spans and extra word are filed only behind a presence word other than 0. A cell
  // that is merely covered by a link and has no presence word of its own files a single 0 here,
  // and its state bits carry the mark.
  if (cell.linkPresent != 0) {
    filer->writeHardPointer(cell.linkId);
    filer->writeInt32(cell.linkRowSpan);
    filer->writeInt32(cell.linkColumnSpan);
    filer->writeInt32(cell.linkExtra);
  }
  filer->writeInt32(std::int32_t(cell.contents.size()));
  for (const QvCellContentRecord& content : cell.contents) writeDwgContent(content, filer);
  cell.format.writeDwg(filer);
  filer->writeInt32(cell.cellStyleId);
  filer->writeInt32(cell.extensionPresent);
  // Without an extension the cell ends here. The geometry's presence word lies inside the
  // extension, so geometry held by a cell whose extensionPresent is 0 is not filed.
  if (cell.extensionPresent == 0) return;
  filer->writeInt32(cell.extensionValue);
  filer->writeDouble(cell.extensionReal1);
  filer->writeDouble(cell.extensionReal2);
  filer->writeInt32(cell.geometryPresent);
  filer->writeSoftPointer(cell.extensionId);
  // The geometry comes after the soft pointer and not directly after its own presence word; the
  // reader keeps the same gap between the two.
  if (cell.geometryPresent != 0) cell.geometry.writeDwg(filer);
}

// Expects a newly made cell: contents are appended without clearing, and fieldContentCount is
// raised from whatever it holds. readDwgTable meets this by reading into a cell it has just
// emplaced.
void readDwgCell(QvTableCellRecord& cell, QvDbDwgFiler* filer) {
  cell.state = std::uint32_t(filer->readInt32());
  cell.remark = filer->readString();
  cell.customTag = filer->readInt32();
  qvReadCustomDataDwg(cell.customEntries, filer);
  cell.linkPresent = filer->readInt32();
  if (cell.linkPresent != 0) {
    cell.linkId = filer->readHardPointer();
    cell.linkRowSpan = filer->readInt32();
    cell.linkColumnSpan = filer->readInt32();
    cell.linkExtra = filer->readInt32();
  }
  for (std::int32_t i = qvReadTableDwgCount(filer); i > 0; --i) {
    QvCellContentRecord& content = cell.contents.emplace_back();
    readDwgContent(content, filer);
    // Counts field contents while they pass, because readDwgTable sizes the list of field ids from
    // the sum over the cells. A cell with contents of kinds 1, 2 and 2 ends with a count of 2.
    if (content.kind == kQvContentField) ++cell.fieldContentCount;
  }
  cell.format.readDwg(filer);
  cell.cellStyleId = filer->readInt32();
  cell.extensionPresent = filer->readInt32();
  // Mirrors the early return in writeDwgCell. Reading on here would take the next cell's state, or
  // the row's custom tag, for an extension value.
  if (cell.extensionPresent == 0) return;
  cell.extensionValue = filer->readInt32();
  cell.extensionReal1 = filer->readDouble();
  cell.extensionReal2 = filer->readDouble();
  cell.geometryPresent = filer->readInt32();
  cell.extensionId = filer->readSoftPointer();
  if (cell.geometryPresent != 0) cell.geometry.readDwg(filer);
}

// ---- DXF: each record's parts, read one after another by their begin markers

const char16_t kColumnName[] = u"COLUMN";
const char16_t kRowName[] = u"ROW";
const char16_t kCellName[] = u"CELL";
const char16_t kContentName[] = u"CONTENT";
const char16_t kValueName[] = u"VALUE";
const char16_t kCustomDataName[] = u"CUSTOMDATA";
const char16_t kTableFormatBegin[] = u"TABLEFORMAT_BEGIN";
const char16_t kContentFormatName[] = u"CONTENTFORMAT";

// A record's part: the rows read between its begin and end markers; the last part ends the record.
template <class Record>
struct Part {
  // The begin marker is compared with the string read under the begin group, and the end marker is
  // handed to qvReadTableBlock as the place to stop.
  const char16_t* begin;
  const char16_t* end;
  // A reference, not a copy: the row tables have to outlive the parts. The tables used here are
  // defined at namespace scope, ahead of the part arrays that name them.
  const QvFieldRows<Record>& rows;
  // Set on the final part of each part array. It is what makes readParts return; without it the
  // loop would run on into the groups of the next record.
  bool last;
};

template <class Record>
using Parts = std::span<const Part<Record>>;

// Writes the parts in array order. The part marked last has to stand at the end of the array,
// because readParts leaves the record as soon as it has read that part and would not see one
// written after it.
template <class Record>
void writeParts(Parts<Record> parts, Record& record, QvDbDxfFiler* filer) {
  for (const Part<Record>& part : parts) qvWriteTableBlock(part.rows, record, filer);
}

// Until the subclass data ends: a begin marker reads its part; other groups go to own (when
// given) or are passed over.
template <class Record>
void readParts(Parts<Record> parts, Record& record, QvDbDxfFiler* filer, const QvFieldRows<Record>* own = nullptr) {
  // The begin group is taken from the first part and used for all of them, so the parts of one
  // record have to share the same begin code; those in this file use 1.
  const int beginGroup = qvTableRowGroup(parts.front().rows, "begin");
  QvFieldContext<Record> context{record, nullptr, false};
  // The end of the subclass data also stops the loop, so a record cut short before its last part
  // ends with what has been read so far.
  while (!filer->atSubclassDataEnd()) {
    const int code = filer->nextGroupCode();
    // Begin groups are handled before own is asked. A begin row inside own, as the row's linked
    // table has, therefore does not get to see them here.
    if (code == beginGroup) {
      const QvString marker = filer->readStringValue();
      for (const Part<Record>& part : parts) {
        if (marker != QvString(part.begin)) continue;
        qvReadTableBlock(part.rows, record, filer, part.end);
        // Leaving at once keeps the following groups for the enclosing record. After TABLECELL_END
        // the next group may be 300 with CELL, which belongs to readCell one level up; another
        // turn of this loop would skip it, and the next cell would be lost.
        if (part.last) return;
        break;
      }
      // The marker's value has already been read, so an unknown begin marker is dropped here
      // without another skip. The groups behind it are then met one at a time by the loop.
      continue;
    }
    // A handler answers true when it has consumed the group. Answering false after reading the
    // value would make this line skip a second, unrelated group, which is why the hand readers
    // below return true even for a name they do not know.
    if (own == nullptr || !own->readDxf(context, filer, code)) qvSkipDxfGroup(filer);
  }
}

// Custom data under its name.
template <class Record>
void writeCustomData(const QvFieldContext<Record>& context, QvDbDxfFiler* filer, int group) {
  filer->writeString(group, QvString(kCustomDataName));
  qvWriteCustomDataMap(context.impl.customEntries, filer);
}
template <class Record>
bool readCustomData(QvFieldContext<Record>& context, QvDbDxfFiler* filer, int group, int code) {
  // A foreign code is answered before the filer is touched, so its value is still there for the
  // next handler or the skip.
  if (code != group) return false;
  if (filer->readStringValue() == kCustomDataName) qvReadCustomDataMap(context.impl.customEntries, filer);
  return true;
}
// A record's format under its name.
template <class Record, const char16_t* name>
void writeFormat(const QvFieldContext<Record>& context, QvDbDxfFiler* filer, int group) {
  // The name is a template argument because the levels share this code but not the name:
  // CELLTABLEFORMAT, ROWTABLEFORMAT and COLUMNTABLEFORMAT. Writer and reader of one record have to
  // be given the same constant.
  filer->writeString(group, QvString(name));
  qvWriteTableFormatDxf(context.impl.format, filer);
}
template <class Record, const char16_t* name>
bool readFormat(QvFieldContext<Record>& context, QvDbDxfFiler* filer, int group, int code) {
  if (code != group) return false;
  if (filer->readStringValue() == name) qvReadTableFormatDxf(context.impl.format, filer);
  return true;
}
// A group read and dropped (a count the items that follow make again).
template <class Record>
bool dropGroup(QvFieldContext<Record>&, QvDbDxfFiler* filer, int group, int code) {
  // Suits counts of lists that are rebuilt by push_back, such as columns, cells and contents.
  // Their length comes from the items found, so a count that disagrees with them has no effect.
  if (code != group) return false;
  qvSkipDxfGroup(filer);
  return true;
}

// Counts from here serve as limits for qvTableEntryWithin. The sign is checked before the cast,
// since -1 turned into std::size_t would become the largest possible limit instead of an error.
std::size_t announcedCount(QvDbDxfFiler* filer) {
  const std::int32_t count = filer->readInt32();
  if (count < 0) throw QvError_InvalidIndex();
  return std::size_t(count);
}

// ---- contents

struct ContentReading {
  // A reference to the content being filled or written, with the attribute progress kept beside
  // it. The two counters belong to one pass over one content and are not part of the stored
  // record.
  QvCellContentRecord& content;
  std::size_t announced = 0;
  std::size_t cursor = 0;
};
using ContentContext = QvFieldContext<ContentReading>;

const char16_t kContentBegin[] = u"CELLCONTENT_BEGIN";
const char16_t kContentEnd[] = u"CELLCONTENT_END";
const char16_t kFormattedContentBegin[] = u"FORMATTEDCELLCONTENT_BEGIN";
const char16_t kFormattedContentEnd[] = u"FORMATTEDCELLCONTENT_END";

void writeValue(const ContentContext& context, QvDbDxfFiler* filer, int group) {
  // Nothing at all is written for other kinds, not even the name, so the VALUE group appears
  // exactly when the content is a value content.
  if (context.impl.content.kind != kQvContentValue) return;
  filer->writeString(group, QvString(kValueName));
  qvWriteValueDxf(context.impl.content.value, filer);
}
bool readValue(ContentContext& context, QvDbDxfFiler* filer, int group, int code) {
  if (code != group) return false;
  if (filer->readStringValue() == kValueName) context.impl.content.value = qvReadValueDxf(filer);
  return true;
}
// The same two kinds that carry a hard pointer in the DWG record: 2 for a field and 4 for a block.
bool holdsObject(const ContentReading& reading) {
  return reading.content.kind == kQvContentField || reading.content.kind == kQvContentBlock;
}
void writeObject(const ContentContext& context, QvDbDxfFiler* filer, int group) {
  if (holdsObject(context.impl)) filer->writeObjectId(group, context.impl.content.objectId);
}
bool readObject(ContentContext& context, QvDbDxfFiler* filer, int group, int code) {
  if (code != group) return false;
  context.impl.content.objectId = filer->readObjectId();
  return true;
}
void writeAttributeCount(const ContentContext& context, QvDbDxfFiler* filer, int group) {
  filer->writeInt32(group, std::int32_t(context.impl.content.attributes.size()));
}
bool readAttributeCount(ContentContext& context, QvDbDxfFiler* filer, int group, int code) {
  if (code != group) return false;
  // The announced number bounds the attributes that follow, and the old list is cleared with it.
  // While no count has been read the limit is 0, so the 91 has to come before the first attribute.
  context.impl.announced = announcedCount(filer);
  context.impl.content.attributes.clear();
  return true;
}
// The attribute the id, text and position groups are filling at the moment. The cursor moves only
// in readAttributePosition, so the three groups land in the same entry.
QvContentAttribute& currentAttribute(ContentReading& reading) {
  return qvTableEntryWithin(reading.content.attributes, reading.cursor, reading.announced);
}

// Declared ahead because the two depend on each other: the row table names writeAttributes, and
// writeAttributes looks up its group codes in that table.
int attributeGroup(const char* member);
void writeAttributes(const ContentContext& context, QvDbDxfFiler* filer, int group) {
  const std::vector<QvContentAttribute>& attributes = context.impl.content.attributes;
  // Writes id, text and position together for one attribute before going on to the next, so the
  // text and position rows have no writer of their own. Written row by row, the ids would come out
  // in one run and the reader could not tell which text belongs to which id.
  for (std::size_t i = 0; i < attributes.size(); ++i) {
    filer->writeObjectId(group, attributes[i].attributeDefinitionId);
    filer->writeString(attributeGroup("attributeText"), attributes[i].text);
    filer->writeInt32(attributeGroup("attributePosition"), std::int32_t(i + 1));
  }
}
bool readAttributeId(ContentContext& context, QvDbDxfFiler* filer, int group, int code) {
  if (code != group) return false;
  // The value is taken from the filer before the entry is looked up, as in the two handlers below.
  const QvDbObjectId id = filer->readObjectId();
  currentAttribute(context.impl).attributeDefinitionId = id;
  return true;
}
bool readAttributeText(ContentContext& context, QvDbDxfFiler* filer, int group, int code) {
  if (code != group) return false;
  const QvString text = filer->readStringValue();
  currentAttribute(context.impl).text = text;
  return true;
}
bool readAttributePosition(ContentContext& context, QvDbDxfFiler* filer, int group, int code) {
  if (code != group) return false;
  const std::int32_t position = filer->readInt32();
  currentAttribute(context.impl).position = position;
  // The position closes an attribute, so it has to be the last of the three groups. With 91 = 2,
  // the first 330, 301, 92 fill entry 0 and move the cursor to 1; the next three fill entry 1 and
  // leave it at 2.
  ++context.impl.cursor;
  return true;
}

namespace contentRows {
// The kind stands before the value and object rows, whose writers depend on it. The begin and end
// rows have no reader here, as readParts and qvReadTableBlock deal with the markers.
QV_FIELD_ROWS_BEGIN(ContentReading)
    {.member = "begin", .dxf = 1, .hand = {.writeDxf = qvWriteTableMarker<kContentBegin, ContentReading>}},
    {QV_MEMBER(content.kind), .type = QvFieldType::kInt32, .dxf = 90},
    {.member = "value", .dxf = 300, .hand = {.writeDxf = writeValue, .readDxf = readValue}},
    {.member = "objectId", .dxf = 340, .hand = {.writeDxf = writeObject, .readDxf = readObject}},
    {.member = "attributeCount", .dxf = 91, .hand = {.writeDxf = writeAttributeCount, .readDxf = readAttributeCount}},
    {.member = "attributeId", .dxf = 330, .hand = {.writeDxf = writeAttributes, .readDxf = readAttributeId}},
    {.member = "attributeText", .dxf = 301, .hand = {.readDxf = readAttributeText}},
    {.member = "attributePosition", .dxf = 92, .hand = {.readDxf = readAttributePosition}},
    {.member = "end", .dxf = 309, .hand = {.writeDxf = qvWriteTableMarker<kContentEnd, ContentReading>}},
QV_FIELD_ROWS_END(kRows)
}  // namespace contentRows

int attributeGroup(const char* member) { return qvTableRowGroup(contentRows::kRows, member); }

bool formatPresent(const ContentReading& reading) { return reading.content.formatPresent != 0; }
void writeContentFormat(const ContentContext& context, QvDbDxfFiler* filer, int) {
  qvWriteContentFormatDxf(context.impl.content.format, filer);
}
bool readContentFormat(ContentContext& context, QvDbDxfFiler* filer, int group, int code) {
  if (code != group) return false;
  if (filer->readStringValue() == kContentFormatName) qvReadContentFormatDxf(context.impl.content.format, filer);
  return true;
}

namespace formattedContentRows {
// Code 300 means a VALUE in the first part and a CONTENTFORMAT here. Each part has its own row
// table, which lets the same codes carry different things.
QV_FIELD_ROWS_BEGIN(ContentReading)
    {.member = "begin", .dxf = 1, .hand = {.writeDxf = qvWriteTableMarker<kFormattedContentBegin, ContentReading>}},
    {QV_MEMBER(content.formatPresent), .type = QvFieldType::kInt16, .dxf = 170},
    {.member = "format", .present = formatPresent, .dxf = 300,
     .hand = {.writeDxf = writeContentFormat, .readDxf = readContentFormat}},
    {.member = "end", .dxf = 309, .hand = {.writeDxf = qvWriteTableMarker<kFormattedContentEnd, ContentReading>}},
QV_FIELD_ROWS_END(kRows)
}  // namespace formattedContentRows

// A value between a content's two parts is read and thrown away.
bool discardValue(ContentContext&, QvDbDxfFiler* filer, int group, int code) {
  // The value is parsed in full instead of skipping the one group, because it runs over several
  // groups that would otherwise reach readParts singly.
  if (code != group) return false;
  if (filer->readStringValue() == kValueName) qvReadValueDxf(filer);
  return true;
}
namespace contentOwnRows {
QV_FIELD_ROWS_BEGIN(ContentReading)
    {.member = "value", .dxf = 300, .hand = {.readDxf = discardValue}},
QV_FIELD_ROWS_END(kRows)
}  // namespace contentOwnRows

// A content has two parts, not three: the table level adds nothing to it, so the formatted part is
// the one that ends the record.
const Part<ContentReading> kContentParts[] = {
    {kContentBegin, kContentEnd, contentRows::kRows, false},
    {kFormattedContentBegin, kFormattedContentEnd, formattedContentRows::kRows, true},
};

// ---- cells

using CellContext = QvFieldContext<QvTableCellRecord>;

const char16_t kLinkedCellBegin[] = u"LINKEDTABLEDATACELL_BEGIN";
const char16_t kLinkedCellEnd[] = u"LINKEDTABLEDATACELL_END";
const char16_t kFormattedCellBegin[] = u"FORMATTEDTABLEDATACELL_BEGIN";
const char16_t kFormattedCellEnd[] = u"FORMATTEDTABLEDATACELL_END";
const char16_t kCellFormatName[] = u"CELLTABLEFORMAT";
const char16_t kTableCellBegin[] = u"TABLECELL_BEGIN";
const char16_t kTableCellEnd[] = u"TABLECELL_END";

// Both predicates look at the stored presence word, not at whether the id or value behind it is
// set. Code that attaches a link or an extension has to set the word, or the dependent groups are
// not written.
bool linked(const QvTableCellRecord& cell) { return cell.linkPresent != 0; }
bool extended(const QvTableCellRecord& cell) { return cell.extensionPresent != 0; }

void writeContentCount(const CellContext& context, QvDbDxfFiler* filer, int group) {
  filer->writeInt32(group, std::int32_t(context.impl.contents.size()));
}
void writeContents(const CellContext& context, QvDbDxfFiler* filer, int group) {
  // The loop takes the content by mutable reference although it only writes, since ContentReading
  // is shared with the reader and holds a plain reference.
  for (QvCellContentRecord& content : context.impl.contents) {
    filer->writeString(group, QvString(kContentName));
    ContentReading reading{content};
    writeParts(Parts<ContentReading>(kContentParts), reading, filer);
  }
}
bool readContent(CellContext& context, QvDbDxfFiler* filer, int group, int code) {
  if (code != group) return false;
  // Another name under this group is consumed and ignored, and the cell's contents stay as they
  // were.
  if (filer->readStringValue() != kContentName) return true;
  // The content is built aside and appended once its parts are read, so a reading that throws
  // midway adds no half-filled content to the cell.
  QvCellContentRecord content;
  ContentReading reading{content};
  readParts(Parts<ContentReading>(kContentParts), reading, filer, &contentOwnRows::kRows);
  context.impl.contents.push_back(std::move(content));
  return true;
}

namespace linkedCellRows {
// The content count is written but dropped on reading, as readContent appends whatever it meets.
// The link's presence word precedes the groups that depend on it.
QV_FIELD_ROWS_BEGIN(QvTableCellRecord)
    {.member = "begin", .dxf = 1, .hand = {.writeDxf = qvWriteTableMarker<kLinkedCellBegin, QvTableCellRecord>}},
    {QV_MEMBER(state), .type = QvFieldType::kInt32, .dxf = 90},
    {QV_MEMBER(remark), .type = QvFieldType::kText, .dxf = 300},
    {QV_MEMBER(customTag), .type = QvFieldType::kInt32, .dxf = 91},
    {.member = "customEntries", .dxf = 301,
     .hand = {.writeDxf = writeCustomData<QvTableCellRecord>, .readDxf = readCustomData<QvTableCellRecord>}},
    {QV_MEMBER(linkPresent), .type = QvFieldType::kInt32, .dxf = 92},
    {QV_MEMBER(linkId), .present = linked, .type = QvFieldType::kId, .dxf = 340},
    {QV_MEMBER(linkRowSpan), .present = linked, .type = QvFieldType::kInt32, .dxf = 93},
    {QV_MEMBER(linkColumnSpan), .present = linked, .type = QvFieldType::kInt32, .dxf = 94},
    {QV_MEMBER(linkExtra), .present = linked, .type = QvFieldType::kInt32, .dxf = 96},
    {.member = "contentCount", .dxf = 95,
     .hand = {.writeDxf = writeContentCount, .readDxf = dropGroup<QvTableCellRecord>}},
    {.member = "contents", .dxf = 302, .hand = {.writeDxf = writeContents, .readDxf = readContent}},
    {.member = "end", .dxf = 309, .hand = {.writeDxf = qvWriteTableMarker<kLinkedCellEnd, QvTableCellRecord>}},
QV_FIELD_ROWS_END(kRows)
}  // namespace linkedCellRows

namespace formattedCellRows {
QV_FIELD_ROWS_BEGIN(QvTableCellRecord)
    {.member = "begin", .dxf = 1, .hand = {.writeDxf = qvWriteTableMarker<kFormattedCellBegin, QvTableCellRecord>}},
    {.member = "format", .dxf = 300,
     .hand = {.writeDxf = writeFormat<QvTableCellRecord, kCellFormatName>,
              .readDxf = readFormat<QvTableCellRecord, kCellFormatName>}},
    {.member = "end", .dxf = 309, .hand = {.writeDxf = qvWriteTableMarker<kFormattedCellEnd, QvTableCellRecord>}},
QV_FIELD_ROWS_END(kRows)
}  // namespace formattedCellRows

// The first 91 of the table part is the extension's presence, the next its value, and so on.
void writeExtension(const CellContext& context, QvDbDxfFiler* filer, int group) {
  filer->writeInt32(group, context.impl.extensionPresent);
  if (extended(context.impl)) filer->writeInt32(group, context.impl.extensionValue);
}
bool readExtension(CellContext& context, QvDbDxfFiler* filer, int group, int code) {
  if (code != group) return false;
  QvTableCellRecord& cell = context.impl;
  (cell.extensionValueNext ? cell.extensionValue : cell.extensionPresent) = filer->readInt32();
  // The flag starts false in a new cell and flips with each 91. Groups 91 = 1 and 91 = 7 give
  // extensionPresent 1 and then extensionValue 7; a cell without an extension writes a single 91 =
  // 0.
  cell.extensionValueNext = !cell.extensionValueNext;
  return true;
}

namespace tableCellRows {
// Only the geometry's presence word travels in DXF; the geometry itself has no row here. Code 91
// is the extension in this part, while in the linked part it is the custom tag.
QV_FIELD_ROWS_BEGIN(QvTableCellRecord)
    {.member = "begin", .dxf = 1, .hand = {.writeDxf = qvWriteTableMarker<kTableCellBegin, QvTableCellRecord>}},
    {QV_MEMBER(cellStyleId), .type = QvFieldType::kInt32, .dxf = 90},
    {.member = "extension", .dxf = 91, .hand = {.writeDxf = writeExtension, .readDxf = readExtension}},
    {QV_MEMBER(extensionReal1), .present = extended, .type = QvFieldType::kReal, .dxf = 40},
    {QV_MEMBER(extensionReal2), .present = extended, .type = QvFieldType::kReal, .dxf = 41},
    {QV_MEMBER(extensionId), .present = extended, .type = QvFieldType::kId, .reference = kQvSoftPointerRef, .dxf = 330},
    {QV_MEMBER(geometryPresent), .present = extended, .type = QvFieldType::kInt32, .dxf = 92},
    {.member = "end", .dxf = 309, .hand = {.writeDxf = qvWriteTableMarker<kTableCellEnd, QvTableCellRecord>}},
QV_FIELD_ROWS_END(kRows)
}  // namespace tableCellRows

// The three levels in chain order: linked, formatted, table. A cell is complete only once its
// TABLECELL part has been read.
const Part<QvTableCellRecord> kCellParts[] = {
    {kLinkedCellBegin, kLinkedCellEnd, linkedCellRows::kRows, false},
    {kFormattedCellBegin, kFormattedCellEnd, formattedCellRows::kRows, false},
    {kTableCellBegin, kTableCellEnd, tableCellRows::kRows, true},
};

// ---- rows

using RowContext = QvFieldContext<QvTableRowRecord>;

const char16_t kLinkedRowBegin[] = u"LINKEDTABLEDATAROW_BEGIN";
const char16_t kLinkedRowEnd[] = u"LINKEDTABLEDATAROW_END";
const char16_t kFormattedRowBegin[] = u"FORMATTEDTABLEDATAROW_BEGIN";
const char16_t kFormattedRowEnd[] = u"FORMATTEDTABLEDATAROW_END";
const char16_t kRowFormatName[] = u"ROWTABLEFORMAT";
const char16_t kTableRowBegin[] = u"TABLEROW_BEGIN";
const char16_t kTableRowEnd[] = u"TABLEROW_END";

void writeCellCount(const RowContext& context, QvDbDxfFiler* filer, int group) {
  // This is the row's own number of cells, whereas the DWG record files the first row's number for
  // each row.
  filer->writeInt32(group, std::int32_t(context.impl.cells.size()));
}
void writeCells(const RowContext& context, QvDbDxfFiler* filer, int group) {
  for (QvTableCellRecord& cell : context.impl.cells) {
    filer->writeString(group, QvString(kCellName));
    writeParts(Parts<QvTableCellRecord>(kCellParts), cell, filer);
  }
}
bool readCell(RowContext& context, QvDbDxfFiler* filer, int group, int code) {
  if (code != group) return false;
  if (filer->readStringValue() != kCellName) return true;
  QvTableCellRecord cell;
  // No own rows are given, so groups standing between a cell's parts are skipped.
  readParts(Parts<QvTableCellRecord>(kCellParts), cell, filer);
  context.impl.cells.push_back(std::move(cell));
  return true;
}

// The row's own groups: its linked part, whose end marker does not end the row.
namespace linkedRowRows {
// These rows are used in two ways: as the first part when writing, and as the own rows of
// readParts when reading. In the second use no qvReadTableBlock watches for the end marker, so the
// 309 needs a reader that drops it.
QV_FIELD_ROWS_BEGIN(QvTableRowRecord)
    {.member = "begin", .dxf = 1, .hand = {.writeDxf = qvWriteTableMarker<kLinkedRowBegin, QvTableRowRecord>}},
    {.member = "cellCount", .dxf = 90, .hand = {.writeDxf = writeCellCount, .readDxf = dropGroup<QvTableRowRecord>}},
    {.member = "cells", .dxf = 300, .hand = {.writeDxf = writeCells, .readDxf = readCell}},
    {QV_MEMBER(customTag), .type = QvFieldType::kInt32, .dxf = 91},
    {.member = "customEntries", .dxf = 301,
     .hand = {.writeDxf = writeCustomData<QvTableRowRecord>, .readDxf = readCustomData<QvTableRowRecord>}},
    {.member = "end", .dxf = 309,
     .hand = {.writeDxf = qvWriteTableMarker<kLinkedRowEnd, QvTableRowRecord>, .readDxf = dropGroup<QvTableRowRecord>}},
QV_FIELD_ROWS_END(kRows)
}  // namespace linkedRowRows

namespace formattedRowRows {
QV_FIELD_ROWS_BEGIN(QvTableRowRecord)
    {.member = "begin", .dxf = 1, .hand = {.writeDxf = qvWriteTableMarker<kFormattedRowBegin, QvTableRowRecord>}},
    {.member = "format", .dxf = 300,
     .hand = {.writeDxf = writeFormat<QvTableRowRecord, kRowFormatName>,
              .readDxf = readFormat<QvTableRowRecord, kRowFormatName>}},
    {.member = "end", .dxf = 309, .hand = {.writeDxf = qvWriteTableMarker<kFormattedRowEnd, QvTableRowRecord>}},
QV_FIELD_ROWS_END(kRows)
}  // namespace formattedRowRows

namespace tableRowRows {
// The table part holds what the row adds last, its style id and height, and its end marker closes
// the whole row.
QV_FIELD_ROWS_BEGIN(QvTableRowRecord)
    {.member = "begin", .dxf = 1, .hand = {.writeDxf = qvWriteTableMarker<kTableRowBegin, QvTableRowRecord>}},
    {QV_MEMBER(cellStyleId), .type = QvFieldType::kInt32, .dxf = 90},
    {QV_MEMBER(height), .type = QvFieldType::kReal, .dxf = 40},
    {.member = "end", .dxf = 309, .hand = {.writeDxf = qvWriteTableMarker<kTableRowEnd, QvTableRowRecord>}},
QV_FIELD_ROWS_END(kRows)
}  // namespace tableRowRows

const Part<QvTableRowRecord> kRowParts[] = {
    {kLinkedRowBegin, kLinkedRowEnd, linkedRowRows::kRows, false},
    {kFormattedRowBegin, kFormattedRowEnd, formattedRowRows::kRows, false},
    {kTableRowBegin, kTableRowEnd, tableRowRows::kRows, true},
};

// A row starts with its linked part's begin marker; the later parts come by their markers.
void readRow(QvTableRowRecord& row, QvDbDxfFiler* filer) {
  // When the linked begin marker is not there, the row keeps its defaults but still occupies its
  // place in the grid, since readRowMarker has already counted it.
  if (!qvEnterTableBlock(linkedRowRows::kRows, filer, kLinkedRowBegin)) return;
  // The first part is left out of the span because its begin marker has just been consumed. Its
  // groups, the cells among them, arrive through the own rows until FORMATTEDTABLEDATAROW_BEGIN
  // and TABLEROW_BEGIN bring the other two parts.
  readParts(Parts<QvTableRowRecord>(kRowParts).subspan(1), row, filer, &linkedRowRows::kRows);
}

// ---- columns

const char16_t kLinkedColumnBegin[] = u"LINKEDTABLEDATACOLUMN_BEGIN";
const char16_t kLinkedColumnEnd[] = u"LINKEDTABLEDATACOLUMN_END";
const char16_t kFormattedColumnBegin[] = u"FORMATTEDTABLEDATACOLUMN_BEGIN";
const char16_t kFormattedColumnEnd[] = u"FORMATTEDTABLEDATACOLUMN_END";
const char16_t kColumnFormatName[] = u"COLUMNTABLEFORMAT";
const char16_t kTableColumnBegin[] = u"TABLECOLUMN_BEGIN";
const char16_t kTableColumnEnd[] = u"TABLECOLUMN_END";

namespace linkedColumnRows {
// Code 300 is the column's name in this part but the format's name in the formatted part, so a
// column's groups can be told apart only by the part they stand in.
QV_FIELD_ROWS_BEGIN(QvTableColumnRecord)
    {.member = "begin", .dxf = 1, .hand = {.writeDxf = qvWriteTableMarker<kLinkedColumnBegin, QvTableColumnRecord>}},
    {QV_MEMBER(name), .type = QvFieldType::kText, .dxf = 300},
    {QV_MEMBER(customTag), .type = QvFieldType::kInt32, .dxf = 91},
    {.member = "customEntries", .dxf = 301,
     .hand = {.writeDxf = writeCustomData<QvTableColumnRecord>, .readDxf = readCustomData<QvTableColumnRecord>}},
    {.member = "end", .dxf = 309, .hand = {.writeDxf = qvWriteTableMarker<kLinkedColumnEnd, QvTableColumnRecord>}},
QV_FIELD_ROWS_END(kRows)
}  // namespace linkedColumnRows

namespace formattedColumnRows {
QV_FIELD_ROWS_BEGIN(QvTableColumnRecord)
    {.member = "begin", .dxf = 1,
     .hand = {.writeDxf = qvWriteTableMarker<kFormattedColumnBegin, QvTableColumnRecord>}},
    {.member = "format", .dxf = 300,
     .hand = {.writeDxf = writeFormat<QvTableColumnRecord, kColumnFormatName>,
              .readDxf = readFormat<QvTableColumnRecord, kColumnFormatName>}},
    {.member = "end", .dxf = 309, .hand = {.writeDxf = qvWriteTableMarker<kFormattedColumnEnd, QvTableColumnRecord>}},
QV_FIELD_ROWS_END(kRows)
}  // namespace formattedColumnRows

namespace tableColumnRows {
QV_FIELD_ROWS_BEGIN(QvTableColumnRecord)
    {.member = "begin", .dxf = 1, .hand = {.writeDxf = qvWriteTableMarker<kTableColumnBegin, QvTableColumnRecord>}},
    {QV_MEMBER(cellStyleId), .type = QvFieldType::kInt32, .dxf = 90},
    {QV_MEMBER(width), .type = QvFieldType::kReal, .dxf = 40},
    {.member = "end", .dxf = 309, .hand = {.writeDxf = qvWriteTableMarker<kTableColumnEnd, QvTableColumnRecord>}},
QV_FIELD_ROWS_END(kRows)
}  // namespace tableColumnRows

const Part<QvTableColumnRecord> kColumnParts[] = {
    {kLinkedColumnBegin, kLinkedColumnEnd, linkedColumnRows::kRows, false},
    {kFormattedColumnBegin, kFormattedColumnEnd, formattedColumnRows::kRows, false},
    {kTableColumnBegin, kTableColumnEnd, tableColumnRows::kRows, true},
};

// ---- the subclass

struct TableReading {
  // The impl is filled in place. The counters beside it follow the rows and field ids, which are
  // limited by their announced counts; columns are appended and need no counter.
  QvDbLinkedTableDataImpl& impl;
  std::size_t announcedRows = 0;
  std::size_t nextRow = 0;
  std::size_t announcedFieldIds = 0;
  std::size_t nextFieldId = 0;
};
using TableContext = QvFieldContext<TableReading>;

void writeColumnCount(const TableContext& context, QvDbDxfFiler* filer, int group) {
  filer->writeInt32(group, std::int32_t(context.impl.impl.columns.size()));
}
void writeColumns(const TableContext& context, QvDbDxfFiler* filer, int group) {
  for (QvTableColumnRecord& column : context.impl.impl.columns) {
    filer->writeString(group, QvString(kColumnName));
    writeParts(Parts<QvTableColumnRecord>(kColumnParts), column, filer);
  }
}
bool readColumn(TableContext& context, QvDbDxfFiler* filer, int group, int code) {
  if (code != group) return false;
  // The group is shared with nothing else at this level, yet the name is still checked, so a 300
  // that does not say COLUMN adds no column.
  if (filer->readStringValue() != kColumnName) return true;
  QvTableColumnRecord column;
  readParts(Parts<QvTableColumnRecord>(kColumnParts), column, filer);
  context.impl.impl.columns.push_back(std::move(column));
  return true;
}
void writeRowCount(const TableContext& context, QvDbDxfFiler* filer, int group) {
  filer->writeInt32(group, std::int32_t(context.impl.impl.rows.size()));
}
bool readRowCount(TableContext& context, QvDbDxfFiler* filer, int group, int code) {
  if (code != group) return false;
  context.impl.announcedRows = announcedCount(filer);
  // A row count starts the rows afresh, list and counter together. Were nextRow kept, a second
  // count would have its rows placed behind gaps or beyond the limit.
  context.impl.impl.rows.clear();
  context.impl.nextRow = 0;
  return true;
}
void writeRows(const TableContext& context, QvDbDxfFiler* filer, int group) {
  for (QvTableRowRecord& row : context.impl.impl.rows) {
    filer->writeString(group, QvString(kRowName));
    writeParts(Parts<QvTableRowRecord>(kRowParts), row, filer);
  }
}
bool readRowMarker(TableContext& context, QvDbDxfFiler* filer, int group, int code) {
  if (code != group) return false;
  if (filer->readStringValue() != kRowName) return true;
  TableReading& reading = context.impl;
  // The counter rises for each ROW marker, before the row's parts are read. After 91 = 2, the
  // first marker reads into entry 0 and the second into entry 1; a 301 with another name leaves
  // the counter alone.
  readRow(qvTableEntryWithin(reading.impl.rows, reading.nextRow++, reading.announcedRows), filer);
  return true;
}
bool readFieldIdCount(TableContext& context, QvDbDxfFiler* filer, int group, int code) {
  if (code != group) return false;
  context.impl.announcedFieldIds = announcedCount(filer);
  context.impl.impl.fieldIds.clear();
  context.impl.nextFieldId = 0;
  return true;
}
bool readFieldId(TableContext& context, QvDbDxfFiler* filer, int group, int code) {
  if (code != group) return false;
  const QvDbObjectId id = filer->readObjectId();
  TableReading& reading = context.impl;
  // Ids are placed in order of arrival under the limit from group 92, the same scheme the rows
  // use.
  qvTableEntryWithin(reading.impl.fieldIds, reading.nextFieldId++, reading.announcedFieldIds) = id;
  return true;
}

// The field id rows have readers but no writers, so this table takes ids in from DXF and puts none
// out.
QV_FIELD_ROWS_BEGIN(TableReading)
    {.member = "columnCount", .dxf = 90, .hand = {.writeDxf = writeColumnCount, .readDxf = dropGroup<TableReading>}},
    {.member = "columns", .dxf = 300, .hand = {.writeDxf = writeColumns, .readDxf = readColumn}},
    {.member = "rowCount", .dxf = 91, .hand = {.writeDxf = writeRowCount, .readDxf = readRowCount}},
    {.member = "rows", .dxf = 301, .hand = {.writeDxf = writeRows, .readDxf = readRowMarker}},
    {.member = "fieldIdCount", .dxf = 92, .hand = {.readDxf = readFieldIdCount}},
    {.member = "fieldIds", .dxf = 360, .hand = {.readDxf = readFieldId}},
QV_FIELD_ROWS_END(kTableRows)

}  // namespace

void qvWriteLinkedTableDxf(QvDbLinkedTableDataImpl& impl, QvDbDxfFiler* filer) {
  // The counters stay at 0 while writing; the reading is made only because the row table is
  // declared over TableReading.
  TableReading reading{impl};
  qvWriteTableBlock(kTableRows, reading, filer);
}

void qvReadLinkedTableDxf(QvDbLinkedTableDataImpl& impl, QvDbDxfFiler* filer) {
  // Columns have to be cleared here, since their count is dropped and readColumn merely appends.
  // Rows and field ids are also cleared by their count readers, but this covers data in which no
  // count appears.
  impl.columns.clear();
  impl.rows.clear();
  impl.fieldIds.clear();
  TableReading reading{impl};
  QvFieldContext<TableReading> context{reading, nullptr, false};
  kTableRows.readDxfSubclass(context, filer, [](int) { return false; });
}

// ---- the DWG record

void QvDbLinkedTableDataImpl::writeDwgTable(QvDbDwgFiler* filer, bool embedded) {
  // The flag is not filed. Whoever reads the record has to pass the same value, or the name would
  // be taken for the column count.
  if (embedded) {
    filer->writeString(name);
    filer->writeString(description);
  }
  filer->writeInt32(std::int32_t(columns.size()));
  for (const QvTableColumnRecord& column : columns) {
    filer->writeString(column.name);
    filer->writeInt32(column.customTag);
    qvWriteCustomDataDwg(column.customEntries, filer);
    column.format.writeDwg(filer);
    filer->writeInt32(column.cellStyleId);
    filer->writeDouble(column.width);
  }
  // The first row sets the width of the whole grid; with no rows it is 0 and only the row count of
  // 0 follows.
  const std::int32_t cellsPerRow = columnTotal();
  filer->writeInt32(rowTotal());
  for (const QvTableRowRecord& row : rows) {
    // With a first row of 3 cells, a row of 2 throws here, after the columns and the rows before
    // it have already gone to the filer. Of a row with 5 cells the first 3 are written. Running
    // audit beforehand pads the short rows.
    if (row.cells.size() < std::size_t(cellsPerRow)) throw QvError_InvalidIndex();
    filer->writeInt32(cellsPerRow);
    for (std::int32_t c = 0; c < cellsPerRow; ++c) writeDwgCell(row.cells[std::size_t(c)], filer);
    filer->writeInt32(row.customTag);
    qvWriteCustomDataDwg(row.customEntries, filer);
    row.format.writeDwg(filer);
    filer->writeInt32(row.cellStyleId);
    filer->writeDouble(row.height);
  }
  if (embedded) {
    // The embedded form still files a count, so the layout matches what readDwgTable reads in both
    // forms. fieldIds is neither refreshed nor written in this case.
    filer->writeInt32(0);
    return;
  }
  // The list is rebuilt from the contents right before it is filed, because the reader expects one
  // id for each field content it has met. This changes fieldIds, so writing is not a const
  // operation.
  collectFieldIds();
  filer->writeInt32(std::int32_t(fieldIds.size()));
  // The ids go out as hard owners here, while the same fields are hard pointers inside their
  // contents: ownership is recorded once, in this list.
  for (const QvDbObjectId& id : fieldIds) filer->writeHardOwner(id);
}

void QvDbLinkedTableDataImpl::readDwgTable(QvDbDwgFiler* filer, bool embedded) {
  if (embedded) {
    name = filer->readString();
    description = filer->readString();
  }
  columns.clear();
  const std::int32_t columnCount = qvReadTableDwgCount(filer);
  // Room is set aside before the entries are added, and the loop then appends exactly as many
  // columns as the count says.
  qvReserveTableEntries(columns, columnCount);
  for (std::int32_t i = columnCount; i > 0; --i) {
    QvTableColumnRecord& column = columns.emplace_back();
    column.name = filer->readString();
    column.customTag = filer->readInt32();
    qvReadCustomDataDwg(column.customEntries, filer);
    column.format.readDwg(filer);
    column.cellStyleId = filer->readInt32();
    column.width = filer->readDouble();
  }
  const std::int32_t rowCount = qvReadTableDwgCount(filer);
  rows.clear();
  qvReserveTableEntries(rows, rowCount);
  std::size_t fieldContents = 0;
  for (std::int32_t r = 0; r < rowCount; ++r) {
    // The reference stays valid through the loop body, since only the row's own cells grow there;
    // rows itself is not extended until the next turn.
    QvTableRowRecord& row = rows.emplace_back();
    const std::int32_t cellCount = qvReadTableDwgCount(filer);
    qvReserveTableEntries(row.cells, cellCount);
    for (std::int32_t i = cellCount; i > 0; --i) {
      QvTableCellRecord& cell = row.cells.emplace_back();
      readDwgCell(cell, filer);
      // Sums the field contents over the whole grid. Two cells with 1 and 2 of them make 3, and
      // three owner ids are then read at the end.
      fieldContents += std::size_t(cell.fieldContentCount);
    }
    row.customTag = filer->readInt32();
    qvReadCustomDataDwg(row.customEntries, filer);
    row.format.readDwg(filer);
    row.cellStyleId = filer->readInt32();
    row.height = filer->readDouble();
  }
  filer->readInt32();  // the count written; the field contents read say how many follow
  // An embedded record has no ids behind the count, so reading stops here even if field contents
  // were met, and fieldIds keeps what it held before.
  if (embedded) return;
  // The list is sized by the field contents counted above, so old ids are overwritten, surplus
  // ones are cut off, and a table without field contents ends with an empty list.
  fieldIds.resize(fieldContents);
  for (QvDbObjectId& id : fieldIds) id = filer->readHardOwner();
}
