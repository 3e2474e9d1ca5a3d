/*
 * Reads and writes the annotation context of a multileader in DWG and DXF, and copies and manages
 * its data in memory. Tables of field rows, one for each kind of record, drive the filing: the
 * body's table reaches the root table through hand-written functions, the root table reaches the
 * line table, and a text or block content has a table of its own. DWG nests by counts and flags,
 * so the tables can read it alone. DXF nests by marker groups, so readDxfContext walks the groups
 * as a state machine and hands each value to the table of the record it is in. The context owns at
 * most one content object, and its kind and the two content flags are meant to move with it
 * through ensureContent and clearContent.
 */
#include "kit/db/annotation/mleader_context.h"

#include "kit/db/annotation/mleader_rows.h"

#include <climits>

#include "kit/db/core/filers/dwg_filer.h"
#include "kit/db/core/filers/dxf_filer.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/core/rows/field_rows.h"
#include "kit/db/entities/entity_messages.h"
#include "kit/db/objects/mleader_style.h"
#include "kit/rx/color_word.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/raise.h"
#include "kit/rx/rx_messages.h"

namespace {

// INT_MAX leaves the range open at the top, so rows that carry it stay filed in every later
// version.
constexpr QvFieldVersions kFrom2010{kQvDwgVersionR2007, INT_MAX};
constexpr QvFieldType kBool = QvFieldType::kBool;
constexpr QvFieldType kInt16 = QvFieldType::kInt16;
constexpr QvFieldType kInt32 = QvFieldType::kInt32;
constexpr QvFieldType kReal = QvFieldType::kReal;
constexpr QvFieldType kText = QvFieldType::kText;
constexpr QvFieldType kId = QvFieldType::kId;
constexpr QvFieldType kPoint = QvFieldType::kPoint3d;
constexpr QvFieldType kVector = QvFieldType::kVector3d;
constexpr QvFieldType kColour = QvFieldType::kColour;
constexpr QvDxfWrite kUnlessDefault = QvDxfWrite::kUnlessDefault;
// The counted groups of a content read from DXF.
constexpr int kTextContentValues = 24;
// Six single groups and the sixteen of the transform make 22. The 24 of the text are the rows of
// its table that have a DXF group; columnCount and wordBreakAgain have none. A row that gains or
// loses its group must change the count here, or the reader stops early or runs on into the body's
// groups.
constexpr int kBlockContentValues = 22;
constexpr int kTransformSize = 16;

const char16_t kSectionOpen[] = u"CONTEXT_DATA{";
const char16_t kRootOpen[] = u"LEADER{";
const char16_t kLineOpen[] = u"LEADER_LINE{";
// One closing text serves the section, the roots and the lines, so only the group code tells which
// of them ends: 301, 303 or 305.
const char16_t kClose[] = u"}";

QvCmColor byBlock() { return QvCmColor(kQvColorByBlock); }

// ---- hand code shared by the lists

// A 32-bit value filed in DXF as a 16-bit group (its low 16 bits).
template <class I, std::int32_t I::*Member>
void writeShortWord(const QvFieldContext<I>& context, QvDbDxfFiler* filer, int group) {
  // Values from -32768 to 32767 survive the trip. Beyond that the high bits are lost: 70000 is
  // written as 4464.
  filer->writeInt16(group, std::int16_t(context.impl.*Member));
}
template <class I, std::int32_t I::*Member>
bool readShortWord(QvFieldContext<I>& context, QvDbDxfFiler* filer, int group, int code) {
  // Returning false before anything is read leaves the group's value in the filer for another row,
  // or for qvSkipDxfGroup. The other DXF read functions keep the same rule.
  if (code != group) return false;
  context.impl.*Member = filer->readInt16();
  return true;
}
// The hooks stand in the order DWG write, DWG read, DXF write, DXF read. The DWG pair stays null
// here because only the DXF form is narrowed.
template <class I, std::int32_t I::*Member>
constexpr QvFieldHand<I> kShortWord{nullptr, nullptr, writeShortWord<I, Member>, readShortWord<I, Member>};

// A section marker: written with its text, recognised by the section reader.
template <class I, const char16_t* Text>
void writeMarker(const QvFieldContext<I>&, QvDbDxfFiler* filer, int group) {
  filer->writeString(group, QvString(Text));
}
// The row supplies the group code and the text to write. Its read hook is qvMLeaderNotTaken
// because readDxfContext handles markers itself, before it offers a group to a table.
template <class I, const char16_t* Text>
constexpr QvFieldHand<I> kMarker{nullptr, nullptr, writeMarker<I, Text>, qvMLeaderNotTaken<I>};

// ---- the leader line

namespace line {
using Impl = MLeaderLine;
using Context = QvFieldContext<Impl>;

void writeVerticesDwg(Impl& impl, QvDbDwgFiler* filer) {
  // The count goes first because DWG has no other sign of where the list ends.
  filer->writeInt32(std::int32_t(impl.vertices.size()));
  for (const QvGePoint3d& vertex : impl.vertices) filer->writePoint3d(vertex);
}
void readVerticesDwg(Context& context, QvDbDwgFiler* filer) {
  // The count passes qvMLeaderCheckedCount before it sizes the list, as do the other counts read
  // from DWG here.
  const std::size_t count = qvMLeaderCheckedCount(filer, filer->readInt32());
  context.impl.vertices.resize(count);
  for (QvGePoint3d& vertex : context.impl.vertices) vertex = filer->readPoint3d();
}
void writeVerticesDxf(const Context& context, QvDbDxfFiler* filer, int group) {
  // DXF gets no count: every vertex is a group of the same code, and the reader appends them in
  // the order they come.
  for (const QvGePoint3d& vertex : context.impl.vertices) filer->writePoint3d(group, vertex);
}
bool readVertexDxf(Context& context, QvDbDxfFiler* filer, int group, int code) {
  if (code != group) return false;
  // Appending relies on a list that starts empty. readDxfContext ensures that by making a new line
  // at each line opening.
  context.impl.vertices.push_back(filer->readPoint3d());
  return true;
}
// Break data are not kept: written as none, read and dropped.
void writeBreaks(Impl&, QvDbDwgFiler* filer) { filer->writeInt32(0); }
void readBreaks(Context& context, QvDbDwgFiler* filer) {
  // The data must be consumed in full although nothing is kept, since the line index follows
  // directly in the stream. One break with two pairs takes the outer count, one integer, the inner
  // count and four points.
  const std::size_t breaks = qvMLeaderCheckedCount(filer, filer->readInt32());
  for (std::size_t i = 0; i < breaks; ++i) {
    filer->readInt32();
    const std::size_t pairs = qvMLeaderCheckedCount(filer, filer->readInt32());
    for (std::size_t j = 0; j < pairs; ++j) {
      filer->readPoint3d();
      filer->readPoint3d();
    }
  }
  // Zero agrees with the count that writeBreaks files.
  context.impl.breakCount = 0;
}

// Group codes need to be unique only within one table. Code 10 is a vertex here, the connection
// point in a root and the base point in the body, and code 40 also has three meanings, so a group
// must reach the table of the record it belongs to.
QV_FIELD_ROWS_BEGIN(MLeaderLine)
    {.member = "open", .dxf = 304, .hand = kMarker<Impl, kLineOpen>},
    {.member = "vertices", .dxf = 10, .dwg = kQvDwgPlain,
     .hand = {writeVerticesDwg, readVerticesDwg, writeVerticesDxf, readVertexDxf}},
    {.member = "breaks", .dwg = kQvDwgPlain, .hand = {writeBreaks, readBreaks, nullptr, nullptr}},
    {QV_MEMBER(lineIndex), .type = kInt32, .dxf = 91, .dwg = kQvDwgPlain},
    {QV_MEMBER(leaderType), .type = kInt16, .dxf = 170, .dxfVersions = kFrom2010, .dwg = kQvDwgPlain,
     .dwgVersions = kFrom2010},
    {QV_MEMBER(color), .type = kColour, .dxf = 92, .dxfVersions = kFrom2010, .dwg = kQvDwgPlain,
     .dwgVersions = kFrom2010, .hand = kQvMLeaderColorWord<Impl, &Impl::color>},
    {QV_MEMBER(linetypeId), .type = kId, .dxf = 340, .dxfVersions = kFrom2010, .dwg = kQvDwgPlain,
     .dwgVersions = kFrom2010},
    {QV_MEMBER(lineWeight), .type = kInt32, .dxf = 171, .dxfVersions = kFrom2010, .dwg = kQvDwgPlain,
     .dwgVersions = kFrom2010, .hand = kShortWord<Impl, &Impl::lineWeight>},
    {QV_MEMBER(arrowSize), .type = kReal, .dxf = 40, .dxfVersions = kFrom2010, .dwg = kQvDwgPlain,
     .dwgVersions = kFrom2010},
    {QV_MEMBER(arrowheadId), .type = kId, .dxf = 341, .dxfVersions = kFrom2010, .dwg = kQvDwgPlain,
     .dwgVersions = kFrom2010},
    {QV_MEMBER(overrideFlags), .type = kInt32, .dxf = 93, .dxfVersions = kFrom2010, .dwg = kQvDwgPlain,
     .dwgVersions = kFrom2010},
    {.member = "close", .dxf = 305, .hand = kMarker<Impl, kClose>},
QV_FIELD_ROWS_END(kRows)
}  // namespace line

// ---- the leader root

namespace root {
using Impl = MLeaderRoot;
using Context = QvFieldContext<Impl>;

void writeLinesDwg(Impl& impl, QvDbDwgFiler* filer) {
  filer->writeInt32(std::int32_t(impl.leaderLines.size()));
  for (MLeaderLine& one : impl.leaderLines) line::kRows.writeDwg(one, filer);
}
void readLinesDwg(Context& context, QvDbDwgFiler* filer) {
  const std::size_t count = qvMLeaderCheckedCount(filer, filer->readInt32());
  // The list is emptied first, so that reading into a root that already has lines replaces them.
  context.impl.leaderLines.clear();
  for (std::size_t i = 0; i < count; ++i) {
    // The reference is used only within its own pass, because the next emplace_back may move the
    // elements.
    MLeaderLine& one = context.impl.leaderLines.emplace_back();
    line::Context lineContext{one, context.record, false};
    line::kRows.readDwg(lineContext, filer);
  }
}
void writeLinesDxf(const Context& context, QvDbDxfFiler* filer, int) {
  // The group argument goes unused: each line writes its own opening marker, whose code 304 is the
  // one given in the root's "lines" row.
  for (MLeaderLine& one : context.impl.leaderLines) line::kRows.writeDxf({one, context.record, false}, filer);
}

// The attachment direction stands after the lines, so in DXF it arrives when the last line has
// already closed; readDxfContext makes an exception for it. The leader index has no DXF group and
// is filed in DWG only.
QV_FIELD_ROWS_BEGIN(MLeaderRoot)
    {.member = "open", .dxf = 302, .hand = kMarker<Impl, kRootOpen>},
    {QV_MEMBER(lastPointSet), .type = kBool, .dxf = 290, .dwg = kQvDwgPlain},
    {QV_MEMBER(doglegVectorSet), .type = kBool, .dxf = 291, .dwg = kQvDwgPlain},
    {QV_MEMBER(connectionPoint), .type = kPoint, .dxf = 10, .dwg = kQvDwgPlain},
    {QV_MEMBER(doglegDirection), .type = kVector, .dxf = 11, .dwg = kQvDwgPlain},
    {QV_MEMBER(branchIndex), .type = kInt32, .dxf = 90, .dwg = kQvDwgPlain},
    {QV_MEMBER(leaderIndex), .type = kInt32, .dwg = kQvDwgPlain},
    {QV_MEMBER(doglegLength), .type = kReal, .dxf = 40, .dwg = kQvDwgPlain},
    {.member = "lines", .dxf = 304, .dwg = kQvDwgPlain,
     .hand = {writeLinesDwg, readLinesDwg, writeLinesDxf, qvMLeaderNotTaken<Impl>}},
    {QV_MEMBER(attachmentDirection), .type = kInt16, .dxf = 271, .dxfVersions = kFrom2010, .dwg = kQvDwgPlain,
     .dwgVersions = kFrom2010},
    {.member = "close", .dxf = 303, .hand = kMarker<Impl, kClose>},
QV_FIELD_ROWS_END(kRows)
}  // namespace root

// ---- the text content

namespace text {
using Impl = MLContent_Text;
using Context = QvFieldContext<Impl>;

// The flag is filed twice in DWG; the second is the one kept.
void writeWordBreakAgain(Impl& impl, QvDbDwgFiler* filer) { filer->writeBoolean(impl.wordBreak); }
void readWordBreakAgain(Context& context, QvDbDwgFiler* filer) { context.impl.wordBreak = filer->readBoolean(); }

// Several codes here, such as 304, 340 and 170, mean something else in a line or as a marker. They
// do not clash, because readTextDxf consumes the whole content before readDxfContext sees another
// code.
QV_FIELD_ROWS_BEGIN(MLContent_Text)
    {QV_MEMBER(text), .type = kText, .dxf = 304, .dwg = kQvDwgPlain},
    {QV_MEMBER(normal), .type = kVector, .dxf = 11, .dwg = kQvDwgPlain},
    {QV_MEMBER(textStyleId), .type = kId, .dxf = 340, .dwg = kQvDwgPlain},
    {QV_MEMBER(location), .type = kPoint, .dxf = 12, .dwg = kQvDwgPlain},
    {QV_MEMBER(direction), .type = kVector, .dxf = 13, .dwg = kQvDwgPlain},
    {QV_MEMBER(rotation), .type = kReal, .dxf = 42, .dwg = kQvDwgPlain},
    {QV_MEMBER(boundaryWidth), .type = kReal, .dxf = 43, .dwg = kQvDwgPlain},
    {QV_MEMBER(boundaryHeight), .type = kReal, .dxf = 44, .dwg = kQvDwgPlain},
    {QV_MEMBER(lineSpacingFactor), .type = kReal, .dxf = 45, .dwg = kQvDwgPlain},
    {QV_MEMBER(lineSpacingStyle), .type = kInt16, .dxf = 170, .dwg = kQvDwgPlain},
    {QV_MEMBER(color), .type = kColour, .dxf = 90, .dwg = kQvDwgPlain, .hand = kQvMLeaderColorWord<Impl, &Impl::color>},
    {QV_MEMBER(alignment), .type = kInt16, .dxf = 171, .dwg = kQvDwgPlain},
    {QV_MEMBER(flowDirection), .type = kInt16, .dxf = 172, .dwg = kQvDwgPlain},
    {QV_MEMBER(backgroundColor), .type = kColour, .dxf = 91, .dwg = kQvDwgPlain,
     .hand = kQvMLeaderColorWord<Impl, &Impl::backgroundColor>},
    {QV_MEMBER(backgroundScale), .type = kReal, .dxf = 141, .dwg = kQvDwgPlain},
    {QV_MEMBER(backgroundTransparency), .type = kInt32, .dxf = 92, .dwg = kQvDwgPlain},
    {QV_MEMBER(backgroundFill), .type = kBool, .dxf = 291, .dwg = kQvDwgPlain},
    {QV_MEMBER(backgroundMask), .type = kBool, .dxf = 292, .dwg = kQvDwgPlain},
    {QV_MEMBER(columnType), .type = kInt16, .dxf = 173, .dwg = kQvDwgPlain},
    {QV_MEMBER(autoHeight), .type = kBool, .dxf = 293, .dwg = kQvDwgPlain},
    {QV_MEMBER(columnWidth), .type = kReal, .dxf = 142, .dwg = kQvDwgPlain},
    {QV_MEMBER(columnGutter), .type = kReal, .dxf = 143, .dwg = kQvDwgPlain},
    {QV_MEMBER(columnFlowReversed), .type = kBool, .dxf = 294, .dwg = kQvDwgPlain},
    {QV_MEMBER(columnCount), .type = kInt32, .dwg = kQvDwgPlain},
    {QV_MEMBER(wordBreak), .type = kBool, .dxf = 295, .dwg = kQvDwgPlain},
    {.member = "wordBreakAgain", .dwg = kQvDwgPlain, .hand = {writeWordBreakAgain, readWordBreakAgain, nullptr, nullptr}},
QV_FIELD_ROWS_END(kRows)
}  // namespace text

// ---- the block content

namespace block {
using Impl = MLContent_Block;
using Context = QvFieldContext<Impl>;

void writeTransformDwg(Impl& impl, QvDbDwgFiler* filer) {
  // No count is filed. Reader and writer both rely on the fixed size of the array.
  for (double value : impl.transform) filer->writeDouble(value);
}
void readTransformDwg(Context& context, QvDbDwgFiler* filer) {
  for (double& value : context.impl.transform) value = filer->readDouble();
}
void writeTransformDxf(const Context& context, QvDbDxfFiler* filer, int group) {
  // All elements share one group code, so only their order tells them apart.
  for (double value : context.impl.transform) filer->writeDouble(group, value);
}
// Each group fills the next element; groups past the sixteenth are taken and ignored.
bool readTransformDxf(Context& context, QvDbDxfFiler* filer, int group, int code) {
  if (code != group) return false;
  const double value = filer->readDouble();
  // transformFilled is the index of the next element. When the third group arrives it is 2, the
  // value goes to transform[2] and the index becomes 3. It must be zero when a read starts, which
  // readBlockDxf sees to.
  if (context.impl.transformFilled < kTransformSize) context.impl.transform[std::size_t(context.impl.transformFilled++)] = value;
  return true;
}

QV_FIELD_ROWS_BEGIN(MLContent_Block)
    {QV_MEMBER(blockRecordId), .type = kId, .reference = kQvSoftPointerRef, .dxf = 341, .dwg = kQvDwgPlain},
    {QV_MEMBER(normal), .type = kVector, .dxf = 14, .dwg = kQvDwgPlain},
    {QV_MEMBER(location), .type = kPoint, .dxf = 15, .dwg = kQvDwgPlain},
    {QV_MEMBER(scale), .type = kVector, .dxf = 16, .dwg = kQvDwgPlain},
    {QV_MEMBER(rotation), .type = kReal, .dxf = 46, .dwg = kQvDwgPlain},
    {QV_MEMBER(color), .type = kColour, .dxf = 93, .dwg = kQvDwgPlain, .hand = kQvMLeaderColorWord<Impl, &Impl::color>},
    {.member = "transform", .dxf = 47, .dwg = kQvDwgPlain,
     .hand = {writeTransformDwg, readTransformDwg, writeTransformDxf, readTransformDxf}},
QV_FIELD_ROWS_END(kRows)
}  // namespace block

// ---- the context body

namespace body {
using Impl = QvDbMLeaderAnnotContextImpl;
using Context = QvFieldContext<Impl>;

void writeRootsDwg(Impl& impl, QvDbDwgFiler* filer) {
  filer->writeInt32(std::int32_t(impl.leaderRoots.size()));
  for (MLeaderRoot& one : impl.leaderRoots) root::kRows.writeDwg(one, filer);
}
void readRootsDwg(Context& context, QvDbDwgFiler* filer) {
  // Roots are appended without clearing the list; readDwgContext empties it before the table runs.
  const std::size_t count = qvMLeaderCheckedCount(filer, filer->readInt32());
  for (std::size_t i = 0; i < count; ++i) {
    MLeaderRoot& one = context.impl.leaderRoots.emplace_back();
    root::Context rootContext{one, context.record, false};
    root::kRows.readDwg(rootContext, filer);
  }
}
void writeRootsDxf(const Context& context, QvDbDxfFiler* filer, int) {
  for (MLeaderRoot& one : context.impl.leaderRoots) root::kRows.writeDxf({one, context.record, false}, filer);
}

// The content in DWG: the text flag and a text, else the block flag and a block.
void writeContentDwg(Impl& impl, QvDbDwgFiler* filer) {
  // Three layouts are possible: true and a text; false, true and a block; or false, false and
  // nothing more. If both flags are set in memory, the text wins and the block flag is not
  // written.
  filer->writeBoolean(impl.hasText);
  if (impl.hasText) {
    MLContent_Text* content = impl.textContent();
    // A text flag with no text object cannot be filed, because a reader would take the data that
    // follow for the text's fields.
    if (content == nullptr) qvRaise(eQvIllegalEntityType);
    text::kRows.writeDwg(*content, filer);
    return;
  }
  MLContent_Block* content = impl.blockContent();
  // The flag is written as false when there is no block object, so a reader never expects a block
  // that does not follow.
  filer->writeBoolean(impl.hasBlock && content != nullptr);
  if (impl.hasBlock && content != nullptr) block::kRows.writeDwg(*content, filer);
}
void readContentDwg(Context& context, QvDbDwgFiler* filer) {
  Impl& impl = context.impl;
  // Clearing first makes ensureContent build a new object, so no value from an earlier read stays
  // behind.
  impl.clearContent();
  if (filer->readBoolean()) {
    MLContent_Text& content = static_cast<MLContent_Text&>(*impl.ensureContent(kMLContentText));
    // The context's attachments are already known at this point: their DWG places are 7 and 8 and
    // the content's is 11. Moving them behind the content would copy stale values.
    content.leftAttachmentCopy = impl.textLeftAttachment;
    content.rightAttachmentCopy = impl.textRightAttachment;
    text::Context contentContext{content, context.record, false};
    text::kRows.readDwg(contentContext, filer);
    return;
  }
  // Both flags false means no content, and clearContent has already left the context in that
  // state.
  if (!filer->readBoolean()) return;
  MLContent_Block& content = static_cast<MLContent_Block&>(*impl.ensureContent(kMLContentBlock));
  block::Context contentContext{content, context.record, false};
  block::kRows.readDwg(contentContext, filer);
}

// Reads the content's groups until count of them were taken or the subclass data end.
template <class I>
void readContentGroups(const QvFieldRows<I>& rows, QvFieldContext<I>& context, QvDbDxfFiler* filer, int count) {
  // A content has no closing marker in DXF, so the count alone marks its end. Groups that no row
  // takes are skipped and not counted; a repeated group that a row takes counts each time.
  int taken = 0;
  while (taken < count && !filer->atSubclassDataEnd()) {
    const int code = filer->nextGroupCode();
    if (rows.readDxf(context, filer, code))
      ++taken;
    else
      qvSkipDxfGroup(filer);
  }
}

void writeTextDxf(const Context& context, QvDbDxfFiler* filer, int group) {
  // Both flags are written in DXF, true or false, whereas DWG files the block flag only after a
  // false text flag.
  filer->writeBool(group, context.impl.hasText);
  if (MLContent_Text* content = context.impl.textContent(); context.impl.hasText && content != nullptr)
    text::kRows.writeDxf({*content, context.record, false}, filer);
}
bool readTextDxf(Context& context, QvDbDxfFiler* filer, int group, int code) {
  if (code != group) return false;
  Impl& impl = context.impl;
  // The flag is set here as well because ensureContent returns an existing text object without
  // touching the flags.
  impl.hasText = filer->readBool();
  if (!impl.hasText) return true;
  MLContent_Text& content = static_cast<MLContent_Text&>(*impl.ensureContent(kMLContentText));
  content.leftAttachmentCopy = impl.textLeftAttachment;
  content.rightAttachmentCopy = impl.textRightAttachment;
  text::Context contentContext{content, context.record, false};
  readContentGroups(text::kRows, contentContext, filer, kTextContentValues);
  return true;
}
void writeBlockDxf(const Context& context, QvDbDxfFiler* filer, int group) {
  filer->writeBool(group, context.impl.hasBlock);
  if (MLContent_Block* content = context.impl.blockContent(); context.impl.hasBlock && content != nullptr)
    block::kRows.writeDxf({*content, context.record, false}, filer);
}
bool readBlockDxf(Context& context, QvDbDxfFiler* filer, int group, int code) {
  if (code != group) return false;
  Impl& impl = context.impl;
  // A true flag after a text was read replaces that text: ensureContent destroys it and clears
  // hasText, so the last content read is the one kept.
  impl.hasBlock = filer->readBool();
  if (!impl.hasBlock) return true;
  MLContent_Block& content = static_cast<MLContent_Block&>(*impl.ensureContent(kMLContentBlock));
  // ensureContent may return a block that was filled before. With its index still at 16, all the
  // new transform groups would be ignored.
  content.transformFilled = 0;
  block::Context contentContext{content, context.record, false};
  readContentGroups(block::kRows, contentContext, filer, kBlockContentValues);
  return true;
}

// DXF order; dwgPlace gives the DWG order.
QV_FIELD_ROWS_BEGIN(QvDbMLeaderAnnotContextImpl)
    {QV_MEMBER(contentScale), .type = kReal, .dxf = 40, .dwg = kQvDwgPlain, .dwgPlace = 2},
    {QV_MEMBER(contentBasePoint), .type = kPoint, .dxf = 10, .dwg = kQvDwgPlain, .dwgPlace = 3},
    {QV_MEMBER(textHeight), .type = kReal, .dxf = 41, .dwg = kQvDwgPlain, .dwgPlace = 4},
    {QV_MEMBER(arrowheadSize), .type = kReal, .dxf = 140, .dwg = kQvDwgPlain, .dwgPlace = 5},
    {QV_MEMBER(landingGap), .type = kReal, .dxf = 145, .dwg = kQvDwgPlain, .dwgPlace = 6},
    {QV_MEMBER(textLeftAttachment), .type = kInt16, .dxf = 174, .dwg = kQvDwgPlain, .dwgPlace = 7},
    {QV_MEMBER(textRightAttachment), .type = kInt16, .dxf = 175, .dwg = kQvDwgPlain, .dwgPlace = 8},
    {QV_MEMBER(textAlignment), .type = kInt16, .dxf = 176, .dwg = kQvDwgPlain, .dwgPlace = 9},
    {QV_MEMBER(blockConnection), .type = kInt16, .dxf = 177, .dwg = kQvDwgPlain, .dwgPlace = 10},
    {.member = "hasText", .dxf = 290, .dwg = kQvDwgPlain, .dwgPlace = 11,
     .hand = {writeContentDwg, readContentDwg, writeTextDxf, readTextDxf}},
    {.member = "hasBlock", .dxf = 296, .hand = {nullptr, nullptr, writeBlockDxf, readBlockDxf}},
    {QV_MEMBER(planeOrigin), .type = kPoint, .dxf = 110, .dwg = kQvDwgPlain, .dwgPlace = 12},
    {QV_MEMBER(planeXDirection), .type = kVector, .dxf = 111, .dwg = kQvDwgPlain, .dwgPlace = 13},
    {QV_MEMBER(planeYDirection), .type = kVector, .dxf = 112, .dwg = kQvDwgPlain, .dwgPlace = 14},
    {QV_MEMBER(normalReversed), .type = kBool, .dxf = 297, .dwg = kQvDwgPlain, .dwgPlace = 15},
    {.member = "roots", .dxf = 302, .dwg = kQvDwgPlain, .dwgPlace = 1,
     .hand = {writeRootsDwg, readRootsDwg, writeRootsDxf, qvMLeaderNotTaken<Impl>}},
    {QV_MEMBER(textBottomAttachment), .type = kInt16, .dxf = 272, .dxfVersions = kFrom2010, .dwg = kQvDwgPlain,
     .dwgVersions = kFrom2010, .dwgPlace = 17},
    {QV_MEMBER(textTopAttachment), .type = kInt16, .dxf = 273, .dxfVersions = kFrom2010, .dwg = kQvDwgPlain,
     .dwgVersions = kFrom2010, .dwgPlace = 16},
QV_FIELD_ROWS_END(kRows)

// The braces around the section, written only where the section has them.
namespace braces {
// Kept apart from the body's rows so that writeDxfContext can write each brace by name and leave
// the opening out.
QV_FIELD_ROWS_BEGIN(QvDbMLeaderAnnotContextImpl)
    {.member = "open", .dxf = 300, .hand = kMarker<Impl, kSectionOpen>},
    {.member = "close", .dxf = 301, .hand = kMarker<Impl, kClose>},
QV_FIELD_ROWS_END(kBraces)
}  // namespace braces
}  // namespace body

// Where the DXF section reader is.
enum class Place { kBody, kRoot, kLine, kAfterLine, kAfterRoot };

// The string is consumed whether or not it matches, so the caller must treat the group as taken
// even when the result is false.
bool readsText(QvDbDxfFiler* filer, const char16_t* text) { return filer->readStringValue() == QvString(text); }

}  // namespace

// ---- records

MLeaderLine::MLeaderLine() { qvKeepColor(color, byBlock()); }

void CMLContent::copyCommon(const CMLContent& other) {
  // These fields exist in both kinds of content, so they carry over even when a text is copied to
  // a block or the reverse.
  location = other.location;
  normal = other.normal;
  rotation = other.rotation;
}

MLContent_Block::MLContent_Block() : CMLContent(kMLContentBlock) { qvKeepColor(color, byBlock()); }

void MLContent_Block::copyFrom(const CMLContent& other) {
  copyCommon(other);
  // With a source of another kind the copy ends here, and the block's own fields keep their
  // values. The test also makes the cast below valid.
  if (other.kind != kMLContentBlock) return;
  const auto& source = static_cast<const MLContent_Block&>(other);
  blockRecordId = source.blockRecordId;
  scale = source.scale;
  // Colours are handed to qvKeepColor and not assigned, here and in the constructors. A colour
  // field added later needs the same.
  qvKeepColor(color, source.color);
  // transformFilled is not copied: it only has meaning during a DXF read, which starts by
  // resetting it.
  transform = source.transform;
}

MLContent_Text::MLContent_Text() : CMLContent(kMLContentText) { qvKeepColor(color, byBlock()); }

void MLContent_Text::copyFrom(const CMLContent& other) {
  copyCommon(other);
  // As for the block, a source of another kind gives only the common fields.
  if (other.kind != kMLContentText) return;
  const auto& source = static_cast<const MLContent_Text&>(other);
  text = source.text;
  textStyleId = source.textStyleId;
  direction = source.direction;
  boundaryWidth = source.boundaryWidth;
  boundaryHeight = source.boundaryHeight;
  lineSpacingFactor = source.lineSpacingFactor;
  lineSpacingStyle = source.lineSpacingStyle;
  // The text's table has no rows for these two copies. They are refilled from the context's
  // attachments on reading, so only this function carries them from one text to another.
  leftAttachmentCopy = source.leftAttachmentCopy;
  rightAttachmentCopy = source.rightAttachmentCopy;
  qvKeepColor(color, source.color);
  alignment = source.alignment;
  flowDirection = source.flowDirection;
  qvKeepColor(backgroundColor, source.backgroundColor);
  backgroundScale = source.backgroundScale;
  backgroundTransparency = source.backgroundTransparency;
  backgroundFill = source.backgroundFill;
  backgroundMask = source.backgroundMask;
  columnType = source.columnType;
  autoHeight = source.autoHeight;
  columnWidth = source.columnWidth;
  columnGutter = source.columnGutter;
  columnFlowReversed = source.columnFlowReversed;
  columnCount = source.columnCount;
  wordBreak = source.wordBreak;
}

CMLContent* QvDbMLeaderAnnotContextImpl::contentOfKind(std::int16_t kind) const {
  // The kind is checked in the context and in the object itself. The static casts of textContent
  // and blockContent rest on this test; on any mismatch the caller gets null.
  if (content == nullptr || contentKind != kind || content->kind != kind) return nullptr;
  return content.get();
}
MLContent_Text* QvDbMLeaderAnnotContextImpl::textContent() const {
  return static_cast<MLContent_Text*>(contentOfKind(kMLContentText));
}
MLContent_Block* QvDbMLeaderAnnotContextImpl::blockContent() const {
  return static_cast<MLContent_Block*>(contentOfKind(kMLContentBlock));
}

CMLContent* QvDbMLeaderAnnotContextImpl::ensureContent(std::int16_t kind) {
  // Content of the kind asked for is returned as it is, with its values and the flags unchanged.
  // Asking for no content when there is none returns null.
  if (kind == contentKind && (content != nullptr || kind == kMLContentNone)) return content.get();
  // The old content goes before the new kind is examined, so asking for kMLContentNone or an
  // unknown kind empties the context and returns null.
  clearContent();
  if (kind == kMLContentBlock) {
    content = std::make_unique<MLContent_Block>();
    hasBlock = true;
  } else if (kind == kMLContentText) {
    content = std::make_unique<MLContent_Text>();
    hasText = true;
  } else {
    return nullptr;
  }
  // Must agree with the kind of the object just made, or contentOfKind will not find it.
  contentKind = kind;
  return content.get();
}

void QvDbMLeaderAnnotContextImpl::clearContent() {
  // Pointers obtained earlier from textContent, blockContent or ensureContent are invalid after
  // this.
  content.reset();
  contentKind = kMLContentNone;
  hasText = false;
  hasBlock = false;
}

void QvDbMLeaderAnnotContextImpl::setContentCopy(const CMLContent* source) {
  // The old content is destroyed before the source is read, so the source must not be this
  // context's own content. A null source just leaves the context empty.
  clearContent();
  if (source == nullptr || ensureContent(source->kind) == nullptr) return;
  content->copyFrom(*source);
}

void QvDbMLeaderAnnotContextImpl::copyFrom(const QvDbMLeaderAnnotContextImpl& other) {
  // Without this test a copy onto itself would empty the roots and destroy the content before
  // reading them.
  if (&other == this) return;
  // Copied whole, not assigned element by element: the colours keep their stored words.
  leaderRoots.clear();
  leaderRoots = other.leaderRoots;
  contentScale = other.contentScale;
  contentBasePoint = other.contentBasePoint;
  textHeight = other.textHeight;
  arrowheadSize = other.arrowheadSize;
  landingGap = other.landingGap;
  textLeftAttachment = other.textLeftAttachment;
  textRightAttachment = other.textRightAttachment;
  textAlignment = other.textAlignment;
  blockConnection = other.blockConnection;
  planeOrigin = other.planeOrigin;
  planeXDirection = other.planeXDirection;
  planeYDirection = other.planeYDirection;
  normalReversed = other.normalReversed;
  textTopAttachment = other.textTopAttachment;
  textBottomAttachment = other.textBottomAttachment;
  setContentCopy(other.content.get());
  // The flags come after setContentCopy, which sets them from the kind of content. This order
  // keeps the source's flags even where they differ from its content.
  hasText = other.hasText;
  hasBlock = other.hasBlock;
}

QvGeVector3d QvDbMLeaderAnnotContextImpl::planeNormal() const {
  // X (1,0,0) and Y (0,1,0) give (0,0,1); with Y (0,-1,0) the result points down, (0,0,-1).
  // normalReversed is not applied here.
  const QvGeVector3d normal = planeXDirection.cross(planeYDirection);
  // Parallel or zero axes span no plane and their product has no direction, so the Z axis stands
  // in and the division by a zero length is avoided.
  if (normal.isZeroWithin()) return {0.0, 0.0, 1.0};
  // Without negative zeros, so that the recorded drawing replays through a transform to the
  // same bytes.
  const QvGeVector3d unit = normal.unitCopy();
  // In IEEE arithmetic -0.0 + 0.0 is 0.0 and other values stay as they are, so these additions
  // must not be simplified away.
  return {unit.x + 0.0, unit.y + 0.0, unit.z + 0.0};
}

MLeaderLine* qvMLeaderLineByOrdinal(QvDbMLeaderAnnotContextImpl& context, std::size_t position) {
  for (MLeaderRoot& one : context.leaderRoots) {
    if (position < one.leaderLines.size()) return &one.leaderLines[position];
    // The position becomes relative to the next root. With roots of 2 and 3 lines, position 3
    // fails in the first, drops to 1 and gives the second line of the second root; position 5 runs
    // past both and gives null.
    position -= one.leaderLines.size();
  }
  return nullptr;
}

// ---- filing

void QvDbMLeaderAnnotContextImpl::readDwgContext(QvDbDwgFiler* filer) {
  // Needed because readRootsDwg appends, and the roots come first in DWG order.
  leaderRoots.clear();
  hasText = false;
  hasBlock = false;
  body::Context context{*this, nullptr, false};
  body::kRows.readDwg(context, filer);
}

void QvDbMLeaderAnnotContextImpl::writeDwgContext(QvDbDwgFiler* filer) const {
  // The table takes a non-const record for both directions, hence the cast; the hand-written write
  // functions above only read from it.
  body::kRows.writeDwg(const_cast<QvDbMLeaderAnnotContextImpl&>(*this), filer);
}

void QvDbMLeaderAnnotContextImpl::writeDxfContext(QvDbDxfFiler* filer, bool withOpening) const {
  const body::Context context{const_cast<QvDbMLeaderAnnotContextImpl&>(*this), nullptr, false};
  // Only the opening is optional. The closing brace is written in both cases, since it is what
  // ends the section for readDxfContext.
  if (withOpening) body::braces::kBraces.writeDxfRows(context, filer, {"open"});
  body::kRows.writeDxf(context, filer);
  body::braces::kBraces.writeDxfRows(context, filer, {"close"});
}

int QvDbMLeaderAnnotContextImpl::readDxfContext(QvDbDxfFiler* filer, bool headerExpected) {
  // The codes are looked up in the row tables once, on the first call, so reader and writer cannot
  // disagree about a marker.
  static const int sectionOpen = qvRowGroupOf(body::braces::kBraces, "open");
  static const int sectionClose = qvRowGroupOf(body::braces::kBraces, "close");
  static const int rootOpen = qvRowGroupOf(root::kRows, "open");
  static const int rootClose = qvRowGroupOf(root::kRows, "close");
  static const int lineOpen = qvRowGroupOf(line::kRows, "open");
  static const int lineClose = qvRowGroupOf(line::kRows, "close");
  static const int rootAttachment = qvRowGroupOf(root::kRows, "attachmentDirection");
  static const int firstValue = qvRowGroupOf(body::kRows, "contentScale");
  static const int bottom = qvRowGroupOf(body::kRows, "textBottomAttachment");
  static const int top = qvRowGroupOf(body::kRows, "textTopAttachment");
  // Holds a code already taken from the filer whose value is still unread; 0 means there is none.
  int pending = 0;
  if (headerExpected) {
    // No data at all counts as success and leaves the context as it was, because the reset comes
    // only later.
    if (filer->atSubclassDataEnd()) return eQvOk;
    const int first = filer->nextGroupCode();
    // The section may start with its opening marker or directly with the content scale, group 40.
    // In the second case the code is kept in pending, so that the loop reads its value. Any other
    // code is refused.
    if (first == sectionOpen)
      filer->readStringValue();
    else if (first == firstValue)
      pending = first;
    else
      return eQvInvalidInput;
  }
  // Placed after the header check, so a refused header leaves the existing data alone.
  leaderRoots.clear();
  hasText = false;
  hasBlock = false;
  // A section with one root and one line runs so: body values in kBody, 302 to kRoot, 304 to
  // kLine, 305 to kAfterLine, perhaps 271, 303 to kAfterRoot, perhaps 272 and 273, then 301
  // returns. A further 304 goes back to kLine and a further 302 to kRoot.
  Place place = Place::kBody;
  body::Context context{*this, nullptr, false};
  MLeaderRoot* currentRoot = nullptr;
  MLeaderLine* currentLine = nullptr;
  while (pending != 0 || !filer->atSubclassDataEnd()) {
    const int code = pending != 0 ? pending : filer->nextGroupCode();
    pending = 0;
    bool taken = false;
    if (code == rootOpen) {
      taken = true;
      // A group 302 with another text is consumed and changes nothing. A matching one starts a
      // root from any place, even if the root before it was not closed.
      if (readsText(filer, kRootOpen)) {
        currentRoot = &leaderRoots.emplace_back();
        // The pointer refers to a line of the previous root, which may have moved when the list
        // grew.
        currentLine = nullptr;
        place = Place::kRoot;
      }
    } else if (code == lineOpen && place != Place::kBody) {
      taken = true;
      if (readsText(filer, kLineOpen) && currentRoot != nullptr) {
        currentLine = &currentRoot->leaderLines.emplace_back();
        place = Place::kLine;
      }
    } else if (code == lineClose && place == Place::kLine) {
      taken = true;
      filer->readStringValue();
      // Past a line, the root's table is offered only the attachment direction. A stray 40 or 10
      // here is skipped and does not overwrite the root's own values.
      place = Place::kAfterLine;
    } else if (code == rootClose && (place == Place::kRoot || place == Place::kAfterLine)) {
      taken = true;
      filer->readStringValue();
      place = Place::kAfterRoot;
    } else if (code == sectionClose && (place == Place::kBody || place == Place::kAfterRoot)) {
      // Reading stops right behind the closing marker, so whatever follows is left in the filer
      // for the caller. Inside a root or line this code does not end the section.
      filer->readStringValue();
      return eQvOk;
    } else if (place == Place::kBody) {
      // One call may consume many groups: for a true content flag, 290 or 296, the row's hand
      // function reads the whole content.
      taken = body::kRows.readDxf(context, filer, code);
    } else if (place == Place::kRoot || (place == Place::kAfterLine && code == rootAttachment)) {
      // currentRoot is set here, since kRoot and the places after it are reached only through a
      // root opening.
      root::Context rootContext{*currentRoot, nullptr, false};
      taken = root::kRows.readDxf(rootContext, filer, code);
    } else if (place == Place::kLine) {
      // kLine is entered only together with a new currentLine, so the pointer is set.
      line::Context lineContext{*currentLine, nullptr, false};
      taken = line::kRows.readDxf(lineContext, filer, code);
    } else if (place == Place::kAfterRoot && (code == bottom || code == top)) {
      // These two rows follow the roots in the body's table. Without any root the place is still
      // kBody and the branch above takes them.
      taken = body::kRows.readDxf(context, filer, code);
    }
    // An untaken group still has its value waiting, which must be passed over before the next code
    // can be read.
    if (!taken) qvSkipDxfGroup(filer);
  }
  // Data that end without the closing marker are accepted too, with what was read up to then.
  return eQvOk;
}
