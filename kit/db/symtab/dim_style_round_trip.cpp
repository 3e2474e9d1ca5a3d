// What a dimension style keeps for files that cannot carry all its variables: before an R2000
// or 2004 save the 2007 variables go into extended data of eight applications, and DWG saves
// up to 2007 keep sections of the round-trip xrecord; after a load they come back and the data
// goes.
#include <algorithm>
#include <array>
#include <numbers>

#include "kit/db/core/database/database.h"
#include "kit/db/core/filers/filer.h"
#include "kit/db/core/xdata/res_buf.h"
#include "kit/db/core/xdata/xdata_codes.h"
#include "kit/db/symtab/dim_style_code_pages.h"
#include "kit/db/symtab/dim_style_table_record.h"
#include "kit/db/symtab/round_trip_xrecord.h"

namespace {


constexpr double kDefaultJogAngle = std::numbers::pi / 4;
const char16_t* const kTextFillApp = u"ACAD_DSTYLE_DIMTEXT_FILL";
constexpr int kFillNumber = 376;
constexpr int kFillColorNumber = 377;

// One application holding one variable: its number and its value item.
struct DimStyleApp {
  const char16_t* name;
  int number;
  int valueCode;
  bool (*wanted)(const QvDimensionInfo&);
  // The value item of the variable.
  void (*store)(QvResBuf& item, const QvDimensionInfo&);
  // The variable from the value item.
  void (*take)(QvDimensionInfo&, const QvResBuf& item, QvDbDatabase* database);
  // Whether an entity's variable is its style's, so that the entity needs no data.
  bool (*same)(const QvDimensionInfo& entity, const QvDimensionInfo& style);
};

const std::array<DimStyleApp, 7> kApps = {{
    {u"ACAD_DSTYLE_DIMEXT_ENABLED", 383, kQvXDataInt16, [](const QvDimensionInfo& d) { return d.dimfxlon != 0; },
     [](QvResBuf& item, const QvDimensionInfo&) { item.setInt16(1); },
     [](QvDimensionInfo& d, const QvResBuf& item, QvDbDatabase*) { d.dimfxlon = item.getInt16() != 0 ? 1 : 0; },
     [](const QvDimensionInfo& e, const QvDimensionInfo& s) { return e.dimfxlon == s.dimfxlon; }},
    {u"ACAD_DSTYLE_DIMEXT_LENGTH", 378, kQvXDataReal, [](const QvDimensionInfo& d) { return d.dimfxlon != 0; },
     [](QvResBuf& item, const QvDimensionInfo& d) { item.setDouble(d.dimfxl); },
     [](QvDimensionInfo& d, const QvResBuf& item, QvDbDatabase*) { d.dimfxl = item.getDouble(); },
     [](const QvDimensionInfo& e, const QvDimensionInfo& s) { return e.dimfxlon == 0 || e.dimfxl == s.dimfxl; }},
    {u"ACAD_DSTYLE_DIMJOGGED_JOGANGLE_SYMBOL", 384, kQvXDataReal,
     [](const QvDimensionInfo& d) { return d.dimjogang != kDefaultJogAngle; },
     [](QvResBuf& item, const QvDimensionInfo& d) { item.setDouble(d.dimjogang); },
     [](QvDimensionInfo& d, const QvResBuf& item, QvDbDatabase*) { d.dimjogang = item.getDouble(); },
     [](const QvDimensionInfo& e, const QvDimensionInfo& s) { return e.dimjogang == s.dimjogang; }},
    {u"ACAD_DSTYLE_DIMARC_LENGTH_SYMBOL", 379, kQvXDataInt16, [](const QvDimensionInfo& d) { return d.dimarcsym != 0; },
     [](QvResBuf& item, const QvDimensionInfo& d) { item.setInt16(d.dimarcsym); },
     [](QvDimensionInfo& d, const QvResBuf& item, QvDbDatabase*) { d.dimarcsym = item.getInt16(); },
     [](const QvDimensionInfo& e, const QvDimensionInfo& s) { return e.dimarcsym == s.dimarcsym; }},
    {u"ACAD_DSTYLE_DIM_LINETYPE", 380, kQvXDataHandle, [](const QvDimensionInfo& d) { return !d.dimltype.isNull(); },
     [](QvResBuf& item, const QvDimensionInfo& d) { item.setHandle(d.dimltype.handle()); },
     [](QvDimensionInfo& d, const QvResBuf& item, QvDbDatabase* db) { d.dimltype = item.getObjectId(db); },
     [](const QvDimensionInfo& e, const QvDimensionInfo& s) { return e.dimltype == s.dimltype; }},
    {u"ACAD_DSTYLE_DIM_EXT1_LINETYPE", 381, kQvXDataHandle, [](const QvDimensionInfo& d) { return !d.dimltex1.isNull(); },
     [](QvResBuf& item, const QvDimensionInfo& d) { item.setHandle(d.dimltex1.handle()); },
     [](QvDimensionInfo& d, const QvResBuf& item, QvDbDatabase* db) { d.dimltex1 = item.getObjectId(db); },
     [](const QvDimensionInfo& e, const QvDimensionInfo& s) { return e.dimltex1 == s.dimltex1; }},
    {u"ACAD_DSTYLE_DIM_EXT2_LINETYPE", 382, kQvXDataHandle, [](const QvDimensionInfo& d) { return !d.dimltex2.isNull(); },
     [](QvResBuf& item, const QvDimensionInfo& d) { item.setHandle(d.dimltex2.handle()); },
     [](QvDimensionInfo& d, const QvResBuf& item, QvDbDatabase* db) { d.dimltex2 = item.getObjectId(db); },
     [](const QvDimensionInfo& e, const QvDimensionInfo& s) { return e.dimltex2 == s.dimltex2; }},
}};

// The applications' names as strings, the text fill's first, then kApps' in order: made once,
// since every dimension and dimension style read asks for each.
using AppNames = std::array<QvString, kApps.size() + 1>;
const AppNames& appNames() {
  static const AppNames names = [] {
    AppNames made;
    made[0] = QvString(kTextFillApp);
    for (std::size_t at = 0; at < kApps.size(); ++at) made[at + 1] = QvString(kApps[at].name);
    return made;
  }();
  return names;
}

const QvString& nameOf(const DimStyleApp& app) { return appNames()[std::size_t(&app - kApps.data()) + 1]; }

// Appends a new item of code to tail and answers it.
QvResBuf* appendItem(QvResBuf* tail, int code) {
  const QvResBufPtr item = QvResBuf::create(code);
  tail->setNext(item.get());
  return item.get();
}

QvResBuf* appendInt16(QvResBuf* tail, std::int16_t value) {
  QvResBuf* item = appendItem(tail, kQvXDataInt16);
  item->setInt16(value);
  return item;
}

QvResBufPtr newAppChain(const char16_t* name) {
  QvResBufPtr chain = QvResBuf::create(kQvXDataAppName);
  chain->setString(QvString(name));
  return chain;
}

// The fill colour's block: six 32-bit little-endian words, 24, 1, the colour word, 0, 0, 0.
QvBinaryData fillColorBlock(const QvCmColor& color) {
  const std::uint32_t words[6] = {24, 1, color.entityColor(), 0, 0, 0};
  QvBinaryData bytes;
  for (std::uint32_t word : words) {
    for (int shift = 0; shift < 32; shift += 8) bytes.append(std::uint8_t(word >> shift));
  }
  return bytes;
}

// The colour word of a fill colour block; false for a block too short to hold one.
bool colorWordOf(const QvBinaryData& bytes, std::uint32_t& word) {
  constexpr std::uint32_t kWordAt = 8;
  if (bytes.length() < kWordAt + 4) return false;
  word = 0;
  for (std::uint32_t i = 0; i < 4; ++i) word |= std::uint32_t(bytes[kWordAt + i]) << (8 * i);
  return true;
}

// Registers name and replaces the object's data of that application with chain.
void storeApp(QvDbObject* object, const QvResBuf* chain) {
  object->database()->registerApplication(chain->getString());
  object->setXData(chain);
}

// Takes the object's data of application name away (the application item alone).
void dropApp(QvDbObject* object, const char16_t* name) { object->setXData(newAppChain(name).get()); }

void writeTextFill(QvDbObject* object, const QvDimensionInfo& info, const QvDimensionInfo* style) {
  if (style == nullptr && info.dimtfill == 0 && info.dimtfillclr.isByBlock()) return;
  if (style != nullptr && info.dimtfill == style->dimtfill && info.dimtfillclr == style->dimtfillclr) return;
  const QvResBufPtr chain = newAppChain(kTextFillApp);
  QvResBuf* tail = appendInt16(appendInt16(chain.get(), kFillNumber), info.dimtfill);
  if (info.dimtfill == 2)
    appendItem(appendInt16(tail, kFillColorNumber), kQvXDataBinary)->setBinaryChunk(fillColorBlock(info.dimtfillclr));
  storeApp(object, chain.get());
}

// Every pair: 376 the fill, 377 the fill colour's block.
void readTextFill(QvDbObject* object, QvDimensionInfo& info) {
  const QvResBufPtr chain = object->xData(appNames()[0]);
  if (!chain) return;
  for (QvResBufPtr number = chain->next(); number && number->next(); number = number->next()->next()) {
    const QvResBufPtr value = number->next();
    if (number->typeCode() != kQvXDataInt16) continue;
    if (number->getInt16() == kFillNumber && value->typeCode() == kQvXDataInt16) info.dimtfill = value->getInt16();
    std::uint32_t word = 0;
    if (number->getInt16() == kFillColorNumber && value->typeCode() == kQvXDataBinary &&
        colorWordOf(value->getBinaryChunk(), word))
      info.dimtfillclr.setEntityColor(word);
  }
  dropApp(object, kTextFillApp);
}

// Written when the variable is away from its default, or, given a style, when it differs from
// the style's (a fixed extension length only while fixed extension lines are on).
void writeApp(QvDbObject* object, const QvDimensionInfo& info, const DimStyleApp& app, const QvDimensionInfo* style) {
  if (style == nullptr && !app.wanted(info)) return;
  if (style != nullptr && app.same(info, *style)) return;
  const QvResBufPtr chain = newAppChain(app.name);
  app.store(*appendItem(appendInt16(chain.get(), std::int16_t(app.number)), app.valueCode), info);
  storeApp(object, chain.get());
}

// The first pair: its number and value code must be the application's.
void readApp(QvDbObject* object, QvDimensionInfo& info, const DimStyleApp& app) {
  const QvResBufPtr chain = object->xData(nameOf(app));
  if (!chain) return;
  const QvResBufPtr number = chain->next();
  const QvResBufPtr value = number ? number->next() : QvResBufPtr();
  if (value && number->typeCode() == kQvXDataInt16 && number->getInt16() == app.number &&
      value->typeCode() == app.valueCode)
    app.take(info, *value, object->database());
  dropApp(object, app.name);
}

}  // namespace

void qvWriteLaterDimVarApps(QvDbObject* object, const QvDimensionInfo& info, const QvDimensionInfo* style) {
  writeTextFill(object, info, style);
  for (const DimStyleApp& app : kApps) writeApp(object, info, app, style);
}

void qvReadLaterDimVarApps(QvDbObject* object, QvDimensionInfo& info) {
  readTextFill(object, info);
  for (const DimStyleApp& app : kApps) readApp(object, info, app);
}

bool qvHoldsLaterDimVarApps(const QvDbObject* object) {
  return std::any_of(appNames().begin(), appNames().end(),
                     [object](const QvString& name) { return object->hasXData(name); });
}

void QvDbDimStyleTableRecordImpl::prepareForSave(QvDbObject* object, int fileKind, int version) {
  QvDbSymbolTableRecordImpl::prepareForSave(object, fileKind, version);
  if (database() == nullptr || !qvKeepsRoundTripData(database())) return;
  if (version > kQvDwgVersionR14 && version <= kQvDwgVersionR2004)
    qvWriteLaterDimVarApps(object, *this, nullptr);
  if (fileKind == 0) qvAppendDimStyleSections(object, *this, version);
}

void QvDbDimStyleTableRecordImpl::convertForVersion(QvDbObject* object, int context, int version) {
  QvDbSymbolTableRecordImpl::convertForVersion(object, context, version);
  if (isBeingSaved()) return;
  if (version < kQvDwgVersionR2007) {
    dimpost = qvDimStyleTextFromOldFile(dimpost, database(), dimtxsty);
    dimapost = qvDimStyleTextFromOldFile(dimapost, database(), dimtxsty);
  }
  const bool r14Body = qvTakeDimStyleSections(object, *this);
  if (version <= kQvDwgVersionR14 && !r14Body) {
    dimldrblk = dimblk.isNull() ? dimblk1 : dimblk;
    if (version <= kQvDwgVersionR12 && database() != nullptr) storeLegacyDimunit(database()->valueLUNITS());
  }
  if (version > kQvDwgVersionR2004) return;
  qvReadLaterDimVarApps(object, *this);
}
