// The dimension style's sections of the round-trip xrecord: the R14 one (the variables R14
// files have no field for) and the 2010 one (the five variables files up to 2007 cannot hold).
// A section is 102 its name, 1000 "DSTYLE", 1002 "{", pairs of a 1070 DXF group number and the
// value item, 1002 "}"; one without pairs is not written.
#include <array>
#include <variant>

#include "kit/db/core/database/database.h"
#include "kit/db/core/filers/filer.h"
#include "kit/db/core/xdata/res_buf.h"
#include "kit/db/core/xdata/xdata_codes.h"
#include "kit/db/symtab/dim_style_table_record.h"
#include "kit/db/symtab/round_trip_xrecord.h"
#include "kit/rx/case_mapping.h"

namespace {

constexpr int kShortValue = 70;
constexpr int kRealValue = 40;
constexpr int kHandleValue = 340;
constexpr int kTextValue = 0;

using DimField =
    std::variant<std::int16_t QvDimensionInfo::*, std::int32_t QvDimensionInfo::*, std::uint8_t QvDimensionInfo::*,
                 double QvDimensionInfo::*, QvDbObjectId QvDimensionInfo::*, QvString QvDimensionInfo::*>;

// One pair: the variable's DXF group number, the code of its value item, the variable and the
// value at which it is left out (an id is left out when null, a text when empty, a flag when
// clear).
struct SectionPair {
  std::int16_t number;
  int code;
  DimField field;
  double leftOut;
};

struct Section {
  const char16_t* name;
  int lastVersion;  // written for targets up to this version
  const SectionPair* pairs;
  std::size_t count;
};

const SectionPair kR14Pairs[] = {
    {79, kShortValue, &QvDimensionInfo::dimazin, 0},      {148, kRealValue, &QvDimensionInfo::dimaltrnd, 0},
    {179, kShortValue, &QvDimensionInfo::dimadec, 0},     {276, kShortValue, &QvDimensionInfo::dimfrac, 0},
    {277, kShortValue, &QvDimensionInfo::dimlunit, 2},    {278, kShortValue, &QvDimensionInfo::dimdsep, 46},
    {279, kShortValue, &QvDimensionInfo::dimtmove, 0},    {289, kShortValue, &QvDimensionInfo::dimatfit, 3},
    {341, kHandleValue, &QvDimensionInfo::dimldrblk, 0},  {342, kHandleValue, &QvDimensionInfo::dimblk, 0},
    {343, kHandleValue, &QvDimensionInfo::dimblk1, 0},    {344, kHandleValue, &QvDimensionInfo::dimblk2, 0},
    {371, kShortValue, &QvDimensionInfo::dimlwd, -2},     {372, kShortValue, &QvDimensionInfo::dimlwe, -2},
};

const SectionPair kR2010Pairs[] = {
    {294, kShortValue, &QvDimensionInfo::dimtxtdirection, 0}, {295, kRealValue, &QvDimensionInfo::dimaltmzf, 100.0},
    {296, kTextValue, &QvDimensionInfo::dimaltmzs, 0},        {297, kRealValue, &QvDimensionInfo::dimmzf, 100.0},
    {298, kTextValue, &QvDimensionInfo::dimmzs, 0},
};

const std::array<Section, 2> kSections = {{
    {u"ACADR14ROUNDTRIP", kQvDwgVersionR14, kR14Pairs, std::size(kR14Pairs)},
    {u"ACADR2010ROUNDTRIP", kQvDwgVersionR2007, kR2010Pairs, std::size(kR2010Pairs)},
}};

struct Written {
  bool operator()(std::int16_t QvDimensionInfo::*f) const { return info.*f != pair.leftOut; }
  bool operator()(std::int32_t QvDimensionInfo::*f) const { return info.*f != pair.leftOut; }
  bool operator()(std::uint8_t QvDimensionInfo::*f) const { return info.*f != 0; }
  bool operator()(double QvDimensionInfo::*f) const { return info.*f != pair.leftOut; }
  bool operator()(QvDbObjectId QvDimensionInfo::*f) const { return (info.*f).handle() != QvDbHandle(); }
  bool operator()(QvString QvDimensionInfo::*f) const { return !(info.*f).isEmpty(); }
  const QvDimensionInfo& info;
  const SectionPair& pair;
};

struct Store {
  void operator()(std::int16_t QvDimensionInfo::*f) const { item.setInt16(info.*f); }
  void operator()(std::int32_t QvDimensionInfo::*f) const { item.setInt16(std::int16_t(info.*f)); }
  void operator()(std::uint8_t QvDimensionInfo::*) const { item.setInt16(1); }
  void operator()(double QvDimensionInfo::*f) const { item.setDouble(info.*f); }
  void operator()(QvDbObjectId QvDimensionInfo::*f) const { item.setObjectId(info.*f); }
  void operator()(QvString QvDimensionInfo::*f) const { item.setString(info.*f); }
  QvResBuf& item;
  const QvDimensionInfo& info;
};

struct Take {
  void operator()(std::int16_t QvDimensionInfo::*f) const { info.*f = item.getInt16(); }
  void operator()(std::int32_t QvDimensionInfo::*f) const { info.*f = item.getInt16(); }
  void operator()(std::uint8_t QvDimensionInfo::*f) const { info.*f = item.getInt16() == 1 ? 1 : 0; }
  void operator()(double QvDimensionInfo::*f) const { info.*f = item.getDouble(); }
  void operator()(QvDbObjectId QvDimensionInfo::*f) const { info.*f = item.getObjectId(database); }
  void operator()(QvString QvDimensionInfo::*f) const { info.*f = item.getString(); }
  QvDimensionInfo& info;
  const QvResBuf& item;
  QvDbDatabase* database;
};

QvResBufPtr sectionChain(const Section& section, const QvDimensionInfo& info) {
  QvResBufChainBuilder pairs;
  for (std::size_t i = 0; i < section.count; ++i) {
    const SectionPair& pair = section.pairs[i];
    if (!std::visit(Written{info, pair}, pair.field)) continue;
    pairs.add(kQvXDataInt16)->setInt16(pair.number);
    std::visit(Store{*pairs.add(pair.code), info}, pair.field);
  }
  if (pairs.isEmpty()) return nullptr;
  QvResBufChainBuilder chain;
  chain.addText(kQvRoundTripKey, QvString(section.name));
  chain.addText(kQvXDataText, QvString(u"DSTYLE"));
  chain.addText(kQvXDataControl, QvString(u"{"));
  chain.append(pairs.take());
  chain.addText(kQvXDataControl, QvString(u"}"));
  return chain.take();
}

const SectionPair* pairOf(const Section& section, std::int16_t number) {
  for (std::size_t i = 0; i < section.count; ++i)
    if (section.pairs[i].number == number) return &section.pairs[i];
  return nullptr;
}

// Reads the section whose name item is at `at`; answers the position past what it took and
// whether the body's "{" was there.
std::size_t readSection(const QvRoundTripItems& items, std::size_t at, const Section& section, QvDimensionInfo& info,
                        QvDbDatabase* database, bool& body) {
  const auto codeAt = [&items](std::size_t position) {
    return position < items.size() ? items.at(position)->typeCode() : -1;
  };
  std::size_t next = at + 1;
  body = false;
  if (codeAt(next) != kQvXDataText || codeAt(next + 1) != kQvXDataControl) return next;
  next += 2;
  body = true;
  for (; codeAt(next) == kQvXDataInt16; next += 2) {
    const SectionPair* pair = pairOf(section, items.at(next)->getInt16());
    if (next + 1 >= items.size()) return next + 1;
    const QvResBuf& value = *items.at(next + 1);
    if (pair != nullptr && value.typeCode() == pair->code) std::visit(Take{info, value, database}, pair->field);
  }
  return codeAt(next) == kQvXDataControl ? next + 1 : next;
}

const Section* sectionNamed(const QvResBuf& item) {
  QvString name = item.getString();
  name.makeUpper();
  for (const Section& section : kSections)
    if (name == section.name) return &section;
  return nullptr;
}

}  // namespace

void qvAppendDimStyleSections(QvDbObject* object, const QvDimensionInfo& info, int version) {
  for (const Section& section : kSections)
    if (version <= section.lastVersion) qvAppendRoundTripItems(object, sectionChain(section, info));
}

bool qvTakeDimStyleSections(QvDbObject* object, QvDimensionInfo& info) {
  QvRoundTripItems items(object);
  bool r14Body = false;
  for (std::size_t at = 0; at < items.size();) {
    const QvResBuf& item = *items.at(at);
    const Section* section = item.typeCode() == kQvRoundTripKey ? sectionNamed(item) : nullptr;
    if (section == nullptr) {
      ++at;
      continue;
    }
    bool body = false;
    const std::size_t end = readSection(items, at, *section, info, object->database(), body);
    if (section == &kSections[0]) r14Body = r14Body || body;
    items.erase(at, end - at);
  }
  items.store();
  object->releaseExtensionDictionary();
  return r14Body;
}
