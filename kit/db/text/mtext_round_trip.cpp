// What an older file cannot hold of an MText travels in blocks of its "ACAD" extended data,
// each between an opening and a closing marker, its values as pairs of a 1070 code (the DXF
// group of the property) and a value item: the columns (any version), the entities of static
// columns after the first (any version), the line spacing (up to R14), the background fill (up
// to R2000) and the defined height (any version; the record holds it from 2007). A save adds
// the blocks, a load reads them back and takes them out; a block met where its version holds
// the value itself is only taken out. A line spacing or background block a load took is kept
// and written back in place of the save's own, while the values stand.
#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "kit/db/blocks/block_explode.h"
#include "kit/db/blocks/block_table_record.h"
#include "kit/db/blocks/drawing_context.h"
#include "kit/db/core/rows/row_lookup.h"
#include "kit/db/core/rows/text_list_row.h"
#include "kit/db/symtab/xrecord_entries.h"
#include "kit/db/symtab/xrecord_rows.h"
#include "kit/gi/text_iterator.h"
#include "kit/db/core/database/database.h"
#include "kit/db/core/filers/filer.h"
#include "kit/db/core/filers/dxf_text_chunks.h"
#include "kit/db/core/xdata/res_buf_makers.h"
#include "kit/db/core/xdata/xdata_codes.h"
#include "kit/db/entities/xdata_items.h"
#include "kit/db/text/mtext.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/error.h"
#include "kit/rx/host_app_services.h"
#include "kit/rx/raise.h"

namespace {

constexpr double kZero = 1e-10;
constexpr std::uint32_t kXDataSizeLimit = 16383;
const char16_t kAcadApp[] = u"ACAD";

enum Block { kColumnInfo, kColumnEntities, kLineSpacing, kBackground, kDefinedHeight, kBlockCount };

struct Markers {
  const char16_t* begin;
  const char16_t* end;
};
constexpr Markers kMarkers[kBlockCount] = {
    {u"ACAD_MTEXT_COLUMN_INFO_BEGIN", u"ACAD_MTEXT_COLUMN_INFO_END"},
    {u"ACAD_MTEXT_COLUMNS_BEGIN", u"ACAD_MTEXT_COLUMNS_END"},
    {u"MTEXTBEGIN", u"MTEXTEND"},
    {u"ACAD_MTEXT_BBRT", u"ACAD_MTEXT_BERT"},
    {u"ACAD_MTEXT_DEFINED_HEIGHT_BEGIN", u"ACAD_MTEXT_DEFINED_HEIGHT_END"},
};

using Items = QvXDataItems;

QvResBufPtr newText(int code, const QvString& text) {
  QvResBufPtr item = QvResBuf::create(code);
  item->setString(text);
  return item;
}

bool isText(const QvResBufPtr& item, const char16_t* text) {
  return item->typeCode() == kQvXDataText && item->getString() == text;
}

// The block a marker opens; kBlockCount for any other item.
int blockOpenedBy(const QvResBufPtr& item) {
  for (int block = 0; block < kBlockCount; ++block)
    if (isText(item, kMarkers[block].begin)) return block;
  return kBlockCount;
}


// ---- writing

// Appends one block: its markers around the pairs.
struct BlockWriter {
  Items& items;
  void open(Block block) { items.push_back(newText(kQvXDataText, kMarkers[block].begin)); }
  void close(Block block) { items.push_back(newText(kQvXDataText, kMarkers[block].end)); }
  void code(std::int16_t pairCode) { items.push_back(qvNewResBufInt16(kQvXDataInt16, pairCode)); }
  void shortPair(std::int16_t pairCode, std::int16_t value) {
    code(pairCode);
    items.push_back(qvNewResBufInt16(kQvXDataInt16, value));
  }
  void longPair(std::int16_t pairCode, std::int32_t value) {
    code(pairCode);
    items.push_back(qvNewResBufInt32(kQvXDataInt32, value));
  }
  void realPair(std::int16_t pairCode, double value) {
    code(pairCode);
    items.push_back(qvNewResBufDouble(kQvXDataReal, value));
  }
  void textPair(std::int16_t pairCode, const QvString& value) {
    code(pairCode);
    items.push_back(newText(kQvXDataText, value));
  }
};

// ---- the pairs of each block as rows: a row's group is its pair's code, its kind the kind of
// the value item (a row without a kind or a setter is filed by its block's hand code)

using MTextContext = QvFieldContext<QvDbMTextImpl>;

namespace column_info {
QV_FIELD_ROWS_BEGIN(QvDbMTextImpl)
    {QV_MEMBER(columnType), .type = QvFieldType::kInt16, .dxf = 75},
    {.member = "columnAutoHeight",
     .get = [](QvDbMTextImpl& impl) { return qvFieldValueOf(impl.columnAutoHeight); },
     .set = [](MTextContext& context, QvFieldValue value, const QvDbFiler*) { context.impl.columnAutoHeight = value.integer == 1; },
     .type = QvFieldType::kInt16, .dxf = 79},
    {QV_MEMBER(columnCount), .type = QvFieldType::kInt16, .dxf = 76},
    {.member = "columnFlowReversed",
     .get = [](QvDbMTextImpl& impl) { return qvFieldValueOf(impl.columnFlowReversed); },
     .set = [](MTextContext& context, QvFieldValue value, const QvDbFiler*) { context.impl.columnFlowReversed = value.integer == 1; },
     .type = QvFieldType::kInt16, .dxf = 78},
    {QV_MEMBER(columnWidth), .type = QvFieldType::kReal, .dxf = 48},
    {QV_MEMBER(columnGutter), .type = QvFieldType::kReal, .dxf = 49},
    {.member = "columnHeights", .dxf = 50},
QV_FIELD_ROWS_END(kColumnInfoRows)
}  // namespace column_info
using column_info::kColumnInfoRows;

namespace column_entities {
QV_FIELD_ROWS_BEGIN(QvDbMTextImpl)
    {.member = "columnEntityCount", .dxf = 47},
QV_FIELD_ROWS_END(kColumnEntityRows)
}  // namespace column_entities
using column_entities::kColumnEntityRows;

namespace line_spacing {
QV_FIELD_ROWS_BEGIN(QvDbMTextImpl)
    {QV_MEMBER(lineSpacingStyle), .type = QvFieldType::kInt16, .dxf = 73, .dxfWrite = QvDxfWrite::kUnlessDefault,
     .byDefault = QvFieldValue::of(std::int32_t(1))},
    {QV_MEMBER(lineSpacingFactor), .type = QvFieldType::kReal, .dxf = 44, .dxfWrite = QvDxfWrite::kUnlessDefault,
     .byDefault = QvFieldValue::of(1.0)},
QV_FIELD_ROWS_END(kLineSpacingRows)
}  // namespace line_spacing
using line_spacing::kLineSpacingRows;

namespace background {
QV_FIELD_ROWS_BEGIN(QvDbMTextImpl)
    {QV_MEMBER(backgroundFlags), .type = QvFieldType::kInt32, .dxf = 91},
    {QV_MEMBER(backgroundScaleFactor), .type = QvFieldType::kReal, .dxf = 46},
    {.member = "backgroundColor",
     .get = [](QvDbMTextImpl& impl) { return QvFieldValue::of(std::int32_t(impl.backgroundColor.entityColor())); },
     .set = [](MTextContext& context, QvFieldValue value, const QvDbFiler*) {
       context.impl.backgroundColor.setEntityColor(std::uint32_t(value.integer));
     },
     .type = QvFieldType::kInt32, .dxf = 64},
    {.member = "colorName", .get = [](QvDbMTextImpl& impl) { return QvFieldValue::of(impl.backgroundColor.colorName()); },
     .type = QvFieldType::kText, .dxf = 65},
    {.member = "bookName", .get = [](QvDbMTextImpl& impl) { return QvFieldValue::of(impl.backgroundColor.bookName()); },
     .type = QvFieldType::kText, .dxf = 66},
    {QV_MEMBER(backgroundTransparency), .type = QvFieldType::kInt32, .dxf = 442},
QV_FIELD_ROWS_END(kBackgroundRows)
}  // namespace background
using background::kBackgroundRows;

namespace defined_height {
QV_FIELD_ROWS_BEGIN(QvDbMTextImpl)
    {QV_MEMBER(definedHeight), .type = QvFieldType::kReal, .dxf = 46},
QV_FIELD_ROWS_END(kDefinedHeightRows)
}  // namespace defined_height
using defined_height::kDefinedHeightRows;

using PairRows = QvFieldRows<QvDbMTextImpl>;

// The pairs of the rows with a kind, in order; a row left out at its default when it says so.
void writePairs(BlockWriter& out, const PairRows& rows, QvDbMTextImpl& impl) {
  for (const PairRows::Row& row : rows.rows()) {
    if (row.type == QvFieldType::kHand) continue;
    const QvFieldValue value = row.get(impl);
    const bool atDefault = row.type == QvFieldType::kReal ? value.real == row.byDefault.real
                                                          : value.integer == row.byDefault.integer;
    if (row.dxfWrite == QvDxfWrite::kUnlessDefault && atDefault) continue;
    switch (row.type) {
      case QvFieldType::kInt16: out.shortPair(std::int16_t(row.dxf), std::int16_t(value.integer)); break;
      case QvFieldType::kInt32: out.longPair(std::int16_t(row.dxf), value.integer); break;
      case QvFieldType::kReal: out.realPair(std::int16_t(row.dxf), value.real); break;
      default: out.textPair(std::int16_t(row.dxf), value.text); break;
    }
  }
}

// The value of item as the row's kind keeps it.
QvFieldValue pairValue(const PairRows::Row& row, const QvResBuf& item) {
  switch (row.type) {
    case QvFieldType::kInt16: return QvFieldValue::of(std::int32_t(item.getInt16()));
    case QvFieldType::kInt32: return QvFieldValue::of(item.getInt32());
    case QvFieldType::kReal: return QvFieldValue::of(item.getDouble());
    default: return QvFieldValue::of(item.getString());
  }
}

const PairRows::Row* rowOfPair(const PairRows& rows, int code) {
  for (const PairRows::Row& row : rows.rows())
    if (row.dxf == code) return &row;
  return nullptr;
}

void writeColumnInfo(QvDbMTextImpl& impl, BlockWriter& out) {
  out.open(kColumnInfo);
  writePairs(out, kColumnInfoRows, impl);
  const std::int16_t heights = std::int16_t(impl.columnHeights.length());
  if (!impl.columnAutoHeight && heights != 0) {
    out.shortPair(std::int16_t(qvRowGroupOf(kColumnInfoRows, "columnHeights")), heights);
    for (int i = 0; i < heights; ++i) out.items.push_back(qvNewResBufDouble(kQvXDataReal, impl.columnHeights[i]));
  }
  out.close(kColumnInfo);
}

void writeColumnEntities(const QvArray<QvDbObjectId>& ids, BlockWriter& out) {
  out.open(kColumnEntities);
  out.shortPair(std::int16_t(qvRowGroupOf(kColumnEntityRows, "columnEntityCount")), std::int16_t(int(ids.length()) + 1));
  for (int i = 0; i < int(ids.length()); ++i) {
    QvResBufPtr handle = QvResBuf::create(kQvXDataHandle);
    handle->setObjectId(ids[i]);
    out.items.push_back(handle);
  }
  out.close(kColumnEntities);
}

// Each of these blocks: its markers around the pairs of its rows.
void writeRowBlock(QvDbMTextImpl& impl, BlockWriter& out, Block block, const PairRows& rows) {
  out.open(block);
  writePairs(out, rows, impl);
  out.close(block);
}

// The width of all columns side by side, and how far the first column's insertion point lies
// from the whole text's under the horizontal mode.
double columnsWidth(const QvDbMTextImpl& impl) {
  return (impl.columnCount - 1) * impl.columnGutter + impl.columnCount * impl.columnWidth;
}
double firstColumnShift(const QvDbMTextImpl& impl) {
  const double total = columnsWidth(impl), width = impl.columnWidth;
  switch (impl.horizontalMode()) {
    case 1: return width / 2.0 - total / 2.0;
    case 2: return width - total;
    default: return 0.0;
  }
}

QvGeVector3d unitDirection(const QvDbMTextImpl& impl) {
  const double length = impl.xDirection.length();
  return length > kZero ? impl.xDirection / length : QvGeVector3d(1.0, 0.0, 0.0);
}

// Cuts static columns into entities: this one keeps column 0, each further column becomes an
// MText of the same block placed after the ones before; their ids.
QvArray<QvDbObjectId> splitColumns(QvDbMTextImpl& impl, QvDbObject* object) {
  QvArray<QvDbObjectId> ids;
  auto owner = QvSmartPtr<QvDbBlockTableRecord>::cast(object->ownerId().openObject(kQvDbForWrite).get());
  if (!owner) return ids;
  const QvGeVector3d along = unitDirection(impl);
  impl.insertionPoint = impl.insertionPoint + along * firstColumnShift(impl);
  const QvArray<QvString> texts = impl.columnTexts;
  for (int i = 1; i < int(texts.length()); ++i) {
    QvDbMTextPtr column = QvDbMText::newInstance();
    column->assignFrom(object);
    QvDbMTextImpl& copy = *column->mtextImpl();
    copy.columnTexts = QvArray<QvString>();
    copy.columnEntityIds = QvArray<QvDbObjectId>();
    copy.insertionPoint = impl.insertionPoint + along * (i * (impl.columnWidth + impl.columnGutter));
    copy.contents = texts[i];
    ids.append(owner->appendEntity(column.get()));
  }
  impl.contents = texts[0];
  return ids;
}

// ---- reading

// The pairs of one block, between its markers (or up to the end of the items).
struct BlockReader {
  const Items& items;
  std::size_t at;
  std::size_t end;

  // The next pair's code; false at the block's end. 68 for a code that is no 1070 item.
  bool nextCode(int& code) {
    if (at >= end) return false;
    if (items[at]->typeCode() != kQvXDataInt16) throw QvError(eQvInvalidResBuf);
    code = items[at++]->getInt16();
    return true;
  }
  // The value item; 68 when missing or not of kind typeCode (0: any).
  const QvResBufPtr& value(int typeCode = 0) {
    if (at >= end || (typeCode != 0 && items[at]->typeCode() != typeCode)) throw QvError(eQvInvalidResBuf);
    return items[at++];
  }
};

// Each pair's value to the row of its code when the row stores it, else to others(code, item).
template <class Others>
void readPairs(QvDbMTextImpl& impl, BlockReader& block, const PairRows& rows, Others&& others) {
  MTextContext context{impl, nullptr, false};
  for (int code = 0; block.nextCode(code);) {
    const QvResBufPtr& item = block.value();
    const PairRows::Row* row = rowOfPair(rows, code);
    if (row != nullptr && row->type != QvFieldType::kHand && row->set != nullptr) {
      row->set(context, pairValue(*row, *item), nullptr);
    } else {
      others(code, *item);
    }
  }
}

void readLineSpacing(QvDbMTextImpl& impl, BlockReader& block) {
  readPairs(impl, block, kLineSpacingRows, [](int, const QvResBuf&) {});
}

// The colour's names are set together once the block is read.
void readBackground(QvDbMTextImpl& impl, BlockReader& block) {
  QvString colorName, bookName;
  const int colorNameCode = qvRowGroupOf(kBackgroundRows, "colorName");
  const int bookNameCode = qvRowGroupOf(kBackgroundRows, "bookName");
  readPairs(impl, block, kBackgroundRows, [&](int code, const QvResBuf& item) {
    if (code == colorNameCode) colorName = item.getString();
    if (code == bookNameCode) bookName = item.getString();
  });
  impl.backgroundColor.setNames(colorName, bookName);
}

// The column heights: their count, then as many real items.
void readColumnInfo(QvDbMTextImpl& impl, BlockReader& block) {
  const int heightsCode = qvRowGroupOf(kColumnInfoRows, "columnHeights");
  readPairs(impl, block, kColumnInfoRows, [&](int code, const QvResBuf& item) {
    if (code != heightsCode) return;
    QvArray<double> heights;
    for (int count = item.getInt16(), i = 0; i < count; ++i) heights.append(block.value(kQvXDataReal)->getDouble());
    impl.columnHeights = heights;
  });
}

void readColumnEntities(QvDbMTextImpl& impl, BlockReader& block) {
  while (block.at < block.end) {
    const QvResBufPtr& item = block.items[block.at++];
    if (item->typeCode() == kQvXDataInt16) {
      static_cast<void>(block.value());
    } else if (item->typeCode() == kQvXDataHandle) {
      const QvDbObjectId id = item->getObjectId(impl.database());
      if (!id.isNull()) impl.columnEntityIds.append(id);
    }
  }
}

// The defined height's value must be a real item.
void readDefinedHeight(QvDbMTextImpl& impl, BlockReader& block) {
  const int heightCode = qvRowGroupOf(kDefinedHeightRows, "definedHeight");
  for (int code = 0; block.nextCode(code);) {
    if (code == heightCode) {
      impl.definedHeight = block.value(kQvXDataReal)->getDouble();
    } else {
      static_cast<void>(block.value());
    }
  }
}

// ---- blocks kept as a load took them

using KeptBlock = QvDbMTextImpl::KeptBlock;

// The kept block of a kind a save writes only for some versions or values; null for another.
KeptBlock* keptOf(QvDbMTextImpl& impl, int block) {
  if (block == kLineSpacing) return &impl.keptLineSpacing;
  if (block == kBackground) return &impl.keptBackground;
  return nullptr;
}
const PairRows* rowsOf(int block) { return block == kLineSpacing ? &kLineSpacingRows : &kBackgroundRows; }

std::vector<QvFieldValue> pairValues(const PairRows& rows, QvDbMTextImpl& impl) {
  std::vector<QvFieldValue> values;
  for (const PairRows::Row& row : rows.rows())
    if (row.type != QvFieldType::kHand && row.get != nullptr) values.push_back(row.get(impl));
  return values;
}

bool sameValues(const std::vector<QvFieldValue>& a, const std::vector<QvFieldValue>& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const QvFieldValue& x, const QvFieldValue& y) {
    return x.integer == y.integer && x.real == y.real && x.text == y.text;
  });
}

QvResBufPtr copyOf(const QvResBufPtr& item) {
  QvResBufPtr copy = QvResBuf::create(item->typeCode());
  copy->assignFrom(item.get());
  return copy;
}

// Keeps a copy of the block's items from at to its end marker (or the end of the items), with
// the values its pairs gave.
void keepBlock(QvDbMTextImpl& impl, int block, const Items& items, std::size_t at, std::size_t end) {
  KeptBlock* kept = keptOf(impl, block);
  if (kept == nullptr) return;
  kept->items.clear();
  for (std::size_t i = at; i <= end && i < items.size(); ++i) kept->items.push_back(copyOf(items[i]));
  kept->values = pairValues(*rowsOf(block), impl);
}

// A kept block written back when the values it gave still stand; whether it was.
bool writeKeptBlock(QvDbMTextImpl& impl, BlockWriter& out, int block) {
  const KeptBlock& kept = *keptOf(impl, block);
  if (kept.items.empty() || !sameValues(kept.values, pairValues(*rowsOf(block), impl))) return false;
  for (const QvResBufPtr& item : kept.items) out.items.push_back(copyOf(item));
  return true;
}

// What a damaged block leaves behind.
void resetBlock(QvDbMTextImpl& impl, int block) {
  switch (block) {
    case kLineSpacing:
      impl.lineSpacingFactor = 1.0;
      impl.lineSpacingStyle = 1;
      break;
    case kBackground:
      impl.backgroundColor = QvCmColor();
      impl.backgroundTransparency = 0;
      impl.backgroundScaleFactor = 1.5;
      impl.backgroundFlags = 0;
      break;
    case kColumnInfo:
      impl.columnType = 0;
      impl.columnAutoHeight = impl.columnFlowReversed = false;
      impl.columnCount = 0;
      impl.columnGutter = impl.columnWidth = 0.0;
      impl.columnHeights = QvArray<double>();
      impl.columnEntityIds = QvArray<QvDbObjectId>();
      impl.columnTexts = QvArray<QvString>();
      break;
    case kColumnEntities: impl.columnEntityIds = QvArray<QvDbObjectId>(); break;
    default: break;
  }
}

// Takes every block out of the items; applies those whose flag is set (a block applied once
// clears the flags of line spacing and background). A load (apply set) keeps the first line
// spacing and background block that reads, applied or not. Whether any was found.
bool takeBlocks(QvDbMTextImpl& impl, Items& items, int version, bool apply) {
  bool applies[kBlockCount] = {apply, apply, apply, apply && version <= kQvDwgVersionR2000,
                               apply && version <= kQvDwgVersionR2004};
  using Reader = void (*)(QvDbMTextImpl&, BlockReader&);
  static constexpr Reader kReaders[kBlockCount] = {readColumnInfo, readColumnEntities, readLineSpacing, readBackground,
                                                  readDefinedHeight};
  bool found = false;
  bool keeps[kBlockCount] = {};
  for (int block : {kLineSpacing, kBackground}) {
    if (!apply) continue;
    keeps[block] = true;
    keptOf(impl, block)->items.clear();
  }
  for (std::size_t at = 1; at < items.size();) {
    const int block = blockOpenedBy(items[at]);
    if (block == kBlockCount) {
      ++at;
      continue;
    }
    std::size_t end = at + 1;
    while (end < items.size() && !isText(items[end], kMarkers[block].end)) ++end;
    bool read = true;
    if (applies[block]) {
      BlockReader reader{items, at + 1, end};
      try {
        kReaders[block](impl, reader);
      } catch (const QvError&) {
        resetBlock(impl, block);
        read = false;
      }
      if (block == kLineSpacing || block == kBackground) applies[block] = false;
    }
    if (keeps[block] && read) {
      keepBlock(impl, block, items, at, end);
      keeps[block] = false;
    }
    items.erase(items.begin() + std::ptrdiff_t(at), items.begin() + std::ptrdiff_t(std::min(end + 1, items.size())));
    found = true;
  }
  return found;
}

// Merges the column entities back: their contents follow this one's, each column's text is
// kept, and the entities are erased; the insertion point returns to the whole text's. A damaged
// list naming the text itself or an erased entity stops at that id (63 when it is no MText).
void mergeColumns(QvDbMTextImpl& impl, QvDbObjectId self) {
  if (impl.columnType == 0 || impl.columnEntityIds.isEmpty()) return;
  QvArray<QvString> texts;
  texts.append(impl.contents);
  for (int i = 0; i < int(impl.columnEntityIds.length()); ++i) {
    const QvDbObjectId id = impl.columnEntityIds[i];
    if (id == self || id.isErased()) qvRaise(eQvInvalidInput);
    auto column = QvSmartPtr<QvDbMText>::cast(id.safeOpenObject(kQvDbForWrite).get());
    if (!column) qvRaise(eQvNotThatKindOfClass);
    const QvString text = column->mtextImpl()->contents;
    texts.append(text);
    impl.contents.append(text);
    column->erase(true);
  }
  impl.columnTexts = texts;
  impl.columnEntityIds = QvArray<QvDbObjectId>();
  impl.insertionPoint = impl.insertionPoint - unitDirection(impl) * firstColumnShift(impl);
}

// ---- paragraph formatting

constinit const QvProgramText kContentsRecord = QV_PROGRAM_TEXT("ACAD_MTEXT_RT");
constinit const QvProgramText kNewerContentsRecord = QV_PROGRAM_TEXT("ACAD_MTEXT_2008_RT");

// What a contents record holds: the checksum of the flattened contents' narrow form, the
// contents as they were in narrow pieces, and a "TEXT" field (read only: a save writes none).
struct ContentsRecord {
  double checksum = 0.0;
  std::vector<QvString> pieces;
  QvDbObjectId field;
};

namespace contents_record {
QV_FIELD_ROWS_BEGIN(ContentsRecord)
{QV_MEMBER(checksum), .type = QvFieldType::kReal, .dxf = 40},
{QV_TEXT_LIST_ROW(pieces, 1)},
{QV_MEMBER(field), .type = QvFieldType::kId, .reference = kQvHardOwnerRef, .dxf = 360, .dxfVersions = kQvNoVersion},
QV_FIELD_ROWS_END(kContentsRows)
}  // namespace contents_record
using contents_record::kContentsRows;

QvAnsiString narrowContents(QvDbMTextImpl& impl) {
  const QvString narrow = impl.contentsForOldFile();
  const QvCodePageId codePage(impl.database() != nullptr ? impl.database()->valueDWGCODEPAGE() : 0);
  return narrow.narrowForm(codePage);
}

// Before a file that cannot hold paragraph formatting. Contents a file's record gave back and
// nobody changed since go back to what that file held (the record, kept, still names the rest).
// Others with paragraph formatting are flattened, and the contents as they were kept in the
// "ACAD_MTEXT_RT" xrecord behind the checksum of the flattened ones' narrow form, in pieces of
// 250 bytes cut after whole characters. beforeChange is called before the MText changes.
template <class BeforeChange>
void flattenForOldFile(QvDbMTextImpl& impl, QvDbMText& mtext, BeforeChange beforeChange) {
  if (impl.hasRestoredContents && impl.contents == impl.restoredContents) {
    beforeChange();
    impl.contents = impl.oldFileContents;
    return;
  }
  if (!qvHasParagraphFormatting(impl.contents)) return;
  beforeChange();
  const QvAnsiString before = narrowContents(impl);
  QvStaticRxObject<QvGiContextForDbDatabase> context(impl.database());
  impl.contents = mtext.flattenParagraphFormatting(context);
  ContentsRecord kept;
  kept.checksum = qvMTextContentsChecksum(narrowContents(impl));
  QvAnsiTextIterator pieces(before, before.codePage());
  QvAnsiString piece;
  for (int more = pieces.nextChunk(kQvDxfTextChunkLength + 1, piece); more != 0; more = pieces.nextChunk(kQvDxfTextChunkLength + 1, piece))
    kept.pieces.emplace_back(piece);
  const QvResBufPtr chain = qvXrecordItemsOfRows(kContentsRows, kept, impl.database());
  const QvDbObjectPtr record = mtext.openOrCreateXrecord(QvString(kContentsRecord), -1);
  qvAssignXrecordItems(record.get(), chain.get());
}

// After a load: the contents as they were before an older file's flattening, unless an older
// program changed the flattened ones since (the checksum no longer matches). The record stays
// as the file held it, and the entity remembers the file's contents, so that a save for an
// older file while the contents are unchanged writes back what the file held.
void restoreFromOldFile(QvDbMTextImpl& impl, QvDbMText& mtext) {
  impl.hasRestoredContents = false;
  if (mtext.extensionDictionary().isNull()) return;
  QvDbObjectPtr record = mtext.xrecordInExtensionDictionary(QvString(kNewerContentsRecord), false);
  if (!record) record = mtext.xrecordInExtensionDictionary(QvString(kContentsRecord), false);
  ContentsRecord kept;
  if (!record || !qvReadXrecordByRows(record.get(), kContentsRows, kept, impl.database())) return;
  QvString contents;
  for (const QvString& piece : kept.pieces) contents.append(piece);
  if (!kept.field.isNull()) {
    const QvDbObjectPtr field = kept.field.openObject(kQvDbForWrite);
    if (field) {
      mtext.removeFieldByName(QvString(u"TEXT"));
      mtext.QvDbObject::setField(QvString(u"TEXT"), field.get());
    }
  }
  if (contents.isEmpty() || std::abs(qvMTextContentsChecksum(narrowContents(impl)) - kept.checksum) > kZero) return;
  impl.oldFileContents = impl.contents;
  impl.restoredContents = impl.contents = contents;
  impl.hasRestoredContents = true;
}

}  // namespace

void QvDbMTextImpl::prepareForSave(QvDbObject* object, int fileKind, int version) {
  // R12 files know no MText: the texts and lines it draws take its place.
  if (version <= kQvDwgVersionR12 && !object->objectId().isNull()) {
    // The layout of the explosion sets the actual size: the state before it is recorded, so
    // that the save's undo gives back the size the drawing held.
    if (hasState(kQvOpenForWrite)) object->requireWriteAccess();
    qvExplodeEntity(*static_cast<QvDbEntity*>(object), version, true);
    return;
  }
  QvDbEntityImpl::prepareForSave(object, fileKind, version);
  if (version <= kQvDwgVersionR12 || object->objectId().isNull()) return;
  const bool wasModified = hasState(kQvOpenGraphicsModified);
  // Recorded like any change before the first one, so that the save's undo takes the blocks
  // and columns back out; an MText the save leaves as it was is not recorded.
  const auto beforeChange = [this, object] {
    if (hasState(kQvOpenForWrite)) object->requireWriteAccess();
  };
  QvResBufPtr chain = xdataToResBuf(qvFixedText<kAcadApp>(), false);
  Items items = qvTakeAppItems(chain, qvFixedText<kAcadApp>());
  // A save before this one left its blocks: they are made again.
  bool changed = takeBlocks(*this, items, version, false);
  BlockWriter out{items};
  const std::size_t before = items.size();
  if (columnType != 0) writeColumnInfo(*this, out);
  if (!columnTexts.isEmpty()) {
    beforeChange();
    columnEntityIds = splitColumns(*this, object);
    if (!columnEntityIds.isEmpty()) writeColumnEntities(columnEntityIds, out);
    columnEntityIds = QvArray<QvDbObjectId>();
    columnTexts = QvArray<QvString>();
  }
  if (!writeKeptBlock(*this, out, kLineSpacing) && version <= kQvDwgVersionR14 &&
      (lineSpacingStyle != 1 || lineSpacingFactor != 1.0))
    writeRowBlock(*this, out, kLineSpacing, kLineSpacingRows);
  if (!writeKeptBlock(*this, out, kBackground) && version <= kQvDwgVersionR2000 && (backgroundFlags & 1))
    writeRowBlock(*this, out, kBackground, kBackgroundRows);
  if (version <= kQvDwgVersionR2000) flattenForOldFile(*this, static_cast<QvDbMText&>(*object), beforeChange);
  if (std::abs(definedHeight) > kZero) writeRowBlock(*this, out, kDefinedHeight, kDefinedHeightRows);
  if (changed || items.size() != before) {
    beforeChange();
    setXDataFromResBuf(qvXDataChainOf(std::move(items)).get(), false, kXDataSizeLimit);
  }
  if (!wasModified) clearState(kQvOpenGraphicsModified);
}

void QvDbMTextImpl::convertForVersion(QvDbObject* object, int context, int version) {
  QvDbEntityImpl::convertForVersion(object, context, version);
  if (isBeingSaved()) return;
  try {
    restoreFromOldFile(*this, static_cast<QvDbMText&>(*object));
  } catch (const QvError& error) {
    if (database() != nullptr && database()->appServices() != nullptr)
      database()->appServices()->warnCodeForObject(error.code(), object->objectId().handle(), QvString());
  }
  // "ACAD" items opening no block are left where they are: only the columns merge.
  const QvXDataTextSearch acad = searchXDataTexts(qvFixedText<kAcadApp>(), {
      kMarkers[kColumnInfo].begin, kMarkers[kColumnEntities].begin, kMarkers[kLineSpacing].begin,
      kMarkers[kBackground].begin, kMarkers[kDefinedHeight].begin});
  if (!acad.hasRecord) {
    clearState(kQvOpenGraphicsModified);
    return;
  }
  const QvResBufPtr chain = acad.holdsText ? xdataToResBuf(qvFixedText<kAcadApp>(), false) : QvResBufPtr();
  try {
    if (chain) {
      Items items = qvTakeXDataItems(chain);
      if (takeBlocks(*this, items, version, true)) setXDataFromResBuf(qvXDataChainOf(std::move(items)).get(), false, kXDataSizeLimit);
    }
    mergeColumns(*this, object->objectId());
  } catch (const QvError& error) {
    columnEntityIds = QvArray<QvDbObjectId>();
    if (database() != nullptr && database()->appServices() != nullptr)
      database()->appServices()->warnCodeForObject(error.code(), object->objectId().handle(), QvString());
  }
  clearState(kQvOpenGraphicsModified);
}
