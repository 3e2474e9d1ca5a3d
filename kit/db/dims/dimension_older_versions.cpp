#include "kit/db/dims/dimension_older_versions.h"

#include "kit/db/core/database/database.h"
#include "kit/db/core/filers/filer.h"
#include "kit/db/core/header/dim_override_list.h"
#include "kit/db/core/header/dim_override_values.h"
#include "kit/db/core/header/dimension_info.h"
#include "kit/db/core/xdata/xdata_codes.h"
#include "kit/db/dims/dim_style_vars.h"
#include "kit/db/dims/dimension.h"
#include "kit/db/dims/dimension_overrides.h"
#include "kit/db/symtab/dim_style_table_record.h"
#include "kit/db/symtab/round_trip_xrecord.h"

namespace {

constexpr int kArrowNameOffset = 337;  // DIMBLK 342 is named under 5, DIMBLK1 under 6, ...
constexpr int kArrows[] = {QvDimVarGroup::DIMBLK, QvDimVarGroup::DIMBLK1, QvDimVarGroup::DIMBLK2};
constexpr int kDimfrac = QvDimVarGroup::DIMFRAC;
constexpr int kDimlunit = QvDimVarGroup::DIMLUNIT;
constexpr int kDimtmove = QvDimVarGroup::DIMTMOVE;
constexpr int kDimatfit = QvDimVarGroup::DIMATFIT;
constexpr int kDimunit = QvDimVarGroup::DIMUNIT;
constexpr int kDimfit = QvDimVarGroup::DIMFIT;

// The mark of a constraint dimension in the round-trip xrecord of files of 2007 and older.
const char16_t kDynamicKey[] = u"ISDYNAMIC";
constexpr int kInvisible = 1;
constexpr int kVisible = 0;
// The flipped arrows' extended data: the application, a 16-bit number telling which of the two
// it is, then its 16-bit value (0 for the mark, the arrow bits for the other).
const char16_t kFlipMarkApp[] = u"ACAD_DSTYLE_DIMFLIPARROW_SYMBOL";
const char16_t kFlipWhichApp[] = u"ACAD_DSTYLE_DIMFLIPARROW_WHICH_SYMBOL";
constexpr std::int16_t kFlipMarkNumber = 385;
constexpr std::int16_t kFlipWhichNumber = 386;
constexpr std::int16_t kFlipArrow1Bit = 1;
constexpr std::int16_t kFlipArrow2Bit = 2;

bool overrides(const QvDbDimension& dimension, int code) {
  return !qvDimOverrideBeforeDamage(dimension, code).isNull();
}

// ---- R13 and R14

// Each arrowhead override by id becomes one by the block's name, upper-cased.
void nameArrowheads(QvDbDimension& dimension) {
  for (const int code : kArrows) {
    const QvResBufPtr item = qvDimOverrideBeforeDamage(dimension, code);
    QvDbObjectId block;
    if (item.isNull() || !qvTryReadId(block, *item, dimension.database())) continue;
    QvString name = qvArrowheadNameOfId(block);
    qvSetDimOverride(dimension, code - kArrowNameOffset, *qvTextItem(name.makeUpper()));
    qvRemoveDimOverride(dimension, code);
  }
}

void storeLegacyValues(QvDbDimension& dimension) {
  const QvDimensionInfo effective = qvEffectiveDimVars(dimension);
  if (overrides(dimension, kDimlunit) || overrides(dimension, kDimfrac))
    qvSetDimOverride(dimension, kDimunit, *qvInt16Item(effective.legacyDimunit()));
  if (overrides(dimension, kDimtmove) || overrides(dimension, kDimatfit))
    qvSetDimOverride(dimension, kDimfit, *qvInt16Item(effective.legacyDimfit()));
}

// The legacy value of code split into the variables it stands for; the pair stays, so that an
// R2000 copy carries the list as the file did. A variable
// the list overrides itself keeps that value (the legacy value cannot tell every pair apart:
// DIMFRAC 0 and 1 give the same DIMUNIT); any other is overridden when it differs from the
// effective value. store splits the value; takes says whether the file's version reads it.
void takeLegacyValue(QvDbDimension& dimension, int code, bool takes, void (QvDimensionInfo::*store)(int)) {
  const QvResBufPtr item = qvDimOverrideBeforeDamage(dimension, code);
  if (item.isNull()) return;
  std::int16_t value = 0;
  if (takes && qvTryReadInt16(value, *item)) {
    const QvDimensionInfo before = qvEffectiveDimVars(dimension);
    QvDimensionInfo after = before;
    (after.*store)(value);
    const auto ownsNone = [&](int variable) { return !overrides(dimension, variable); };
    if (after.dimlunit != before.dimlunit && ownsNone(kDimlunit)) dimension.assignDIMLUNIT(after.dimlunit);
    if (after.dimfrac != before.dimfrac && ownsNone(kDimfrac)) dimension.assignDIMFRAC(after.dimfrac);
    if (after.dimatfit != before.dimatfit && ownsNone(kDimatfit)) dimension.assignDIMATFIT(after.dimatfit);
    if (after.dimtmove != before.dimtmove && ownsNone(kDimtmove)) dimension.assignDIMTMOVE(after.dimtmove);
  }
}

// ---- R2000 and 2004: the flipped arrows

QvResBufPtr appChain(const char16_t* name, std::int16_t which, std::int16_t value) {
  QvResBufPtr chain = QvResBuf::create(kQvXDataAppName);
  chain->setString(QvString(name));
  QvResBufPtr number = QvResBuf::create(kQvXDataInt16);
  number->setInt16(which);
  QvResBufPtr item = QvResBuf::create(kQvXDataInt16);
  item->setInt16(value);
  chain->setNext(number.get())->setNext(item.get());
  return chain;
}

void storeApp(QvDbDimension& dimension, const QvResBuf* chain) {
  dimension.database()->registerApplication(chain->getString());
  dimension.setXData(chain);
}

void writeFlipArrows(QvDbDimension& dimension) {
  const QvDbDimensionImpl& impl = *dimension.dimensionImpl();
  if (!impl.flipArrow1 && !impl.flipArrow2) return;
  const std::int16_t which =
      std::int16_t((impl.flipArrow1 ? kFlipArrow1Bit : 0) | (impl.flipArrow2 ? kFlipArrow2Bit : 0));
  storeApp(dimension, appChain(kFlipMarkApp, kFlipMarkNumber, 0).get());
  storeApp(dimension, appChain(kFlipWhichApp, kFlipWhichNumber, which).get());
}

void dropApp(QvDbDimension& dimension, const char16_t* name) {
  QvResBufPtr chain = QvResBuf::create(kQvXDataAppName);
  chain->setString(QvString(name));
  dimension.setXData(chain.get());
}

void readFlipArrows(QvDbDimension& dimension) {
  const QvResBufPtr chain = dimension.xData(QvString(kFlipWhichApp));
  if (chain.isNull()) return;
  const QvResBufPtr number = chain->next();
  const QvResBufPtr value = number.isNull() ? QvResBufPtr() : number->next();
  if (!value.isNull() && number->typeCode() == kQvXDataInt16 && number->getInt16() == kFlipWhichNumber &&
      value->typeCode() == kQvXDataInt16) {
    QvDbDimensionImpl& impl = *dimension.dimensionImpl();
    impl.flipArrow1 = (value->getInt16() & kFlipArrow1Bit) != 0;
    impl.flipArrow2 = (value->getInt16() & kFlipArrow2Bit) != 0;
  }
  dropApp(dimension, kFlipWhichApp);
  dropApp(dimension, kFlipMarkApp);
}

// The round-trip items become the mark alone and the dimension is hidden (its own block too).
void markConstraintDimension(QvDbDimension& dimension) {
  QvResBufChainBuilder chain;
  chain.addKey(QvString(kDynamicKey), kQvRoundTripShort)->setInt16(1);
  QvRoundTripItems items(&dimension);
  if (items.found()) {
    items.assign(chain.take());
    items.store();
  } else {
    qvAppendRoundTripItems(&dimension, chain.take());
  }
  dimension.assignVisibility(kInvisible, true);
}

// A mark leading the round-trip items shows the dimension again when its flag is set; the mark
// is taken out, and the xrecord with it when nothing else is left in it.
void takeConstraintMark(QvDbDimension& dimension) {
  QvRoundTripItems items(&dimension);
  if (!items.found() || items.findKey(QvString(kDynamicKey)) != 0) return;
  const QvResBufPtr flag = items.valueAfter(0, kQvRoundTripShort);
  if (!flag.isNull() && flag->getInt16() != 0) dimension.assignVisibility(kVisible, true);
  items.erase(0, flag.isNull() ? 1 : 2);
  items.store();
  qvDropEmptyRoundTripXrecord(&dimension);
}

}  // namespace

void qvPrepareDimensionForVersion(QvDbDimension& dimension, int version) {
  if (dimension.database() == nullptr) return;
  if (version <= kQvDwgVersionR14) {
    nameArrowheads(dimension);
    storeLegacyValues(dimension);
  } else if (version <= kQvDwgVersionR2004) {
    qvSaveLaterDimensionVars(dimension);
    writeFlipArrows(dimension);
  }
  if (version <= kQvDwgVersionR2007 && dimension.isOnConstraintLayer()) markConstraintDimension(dimension);
}

void qvRestoreDimensionFromVersion(QvDbDimension& dimension, int version) {
  if (dimension.database() == nullptr) return;
  if (version <= kQvDwgVersionR2007) takeConstraintMark(dimension);
  if (version > kQvDwgVersionR2004) return;
  takeLegacyValue(dimension, kDimunit, version > kQvDwgVersionR12, &QvDimensionInfo::storeLegacyDimunit);
  if (version <= kQvDwgVersionR14) {
    takeLegacyValue(dimension, kDimfit, true, &QvDimensionInfo::storeLegacyDimfit);
  }
  qvRestoreLaterDimensionVars(dimension);
  readFlipArrows(dimension);
}
