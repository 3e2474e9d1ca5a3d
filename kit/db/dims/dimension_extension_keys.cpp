// The dimension values older files keep as "ACAD_DSTYLE_" extended data of their own
// applications: pairs of a 16-bit code item and a value item after the application item.
#include <initializer_list>

#include "kit/db/core/database/database.h"
#include "kit/db/core/header/dim_override_values.h"
#include "kit/db/core/xdata/res_buf.h"
#include "kit/db/core/xdata/res_buf_makers.h"
#include "kit/db/dims/dimension.h"
#include "kit/db/symtab/dim_style_table_record.h"

namespace {

// Each name is a separate application with its own data, and the code numbers mean something only
// within it: 387 is used under the jog position, the angular extension and the radial extension
// alike.
const char16_t kInspection[] = u"ACAD_DSTYLE_DIMINSPECT";
const char16_t kJogPosition[] = u"ACAD_DSTYLE_DIMJAG_POSITION";
const char16_t kJog[] = u"ACAD_DSTYLE_DIMJAG";
const char16_t kAngularExtension[] = u"ACAD_DSTYLE_DIMANGULAR_EXTENSION";
const char16_t kRadialExtension[] = u"ACAD_DSTYLE_DIMRADIAL_EXTENSION";
// Stands in only when no readable height is filed; a filed 0.0 is returned as 0.0.
constexpr double kDefaultJogHeight = 5.0;

// The value item of code in the application's data; null without one.
QvResBufPtr valueOf(const QvDbDimension& dimension, const char16_t* application, int code) {
  const QvResBufPtr chain = dimension.xData(QvString(application));
  // A dimension without data for the application gives a null chain, so it is tested before being
  // dereferenced.
  return chain ? qvFindXDataValue(chain.get(), code) : QvResBufPtr();
}

// A missing item and an unreadable one both give 0, so callers cannot tell them from a filed 0 and
// every flag read through here falls back to off.
std::int16_t int16Of(const QvDbDimension& dimension, const char16_t* application, int code) {
  std::int16_t value = 0;
  const QvResBufPtr item = valueOf(dimension, application, code);
  return item && qvTryReadInt16(value, *item) ? value : 0;
}

double realOf(const QvDbDimension& dimension, const char16_t* application, int code, double otherwise) {
  double value = 0.0;
  const QvResBufPtr item = valueOf(dimension, application, code);
  return item && qvTryReadReal(value, *item) ? value : otherwise;
}

QvString textOf(const QvDbDimension& dimension, const char16_t* application, int code) {
  QvString value;
  const QvResBufPtr item = valueOf(dimension, application, code);
  return item && qvTryReadText(value, *item) ? value : QvString();
}

// One pair: the 16-bit code item and its value.
struct Pair {
  std::int16_t code;
  QvResBufPtr value;
};

// Empty text still makes an item, so its code is never left without a value after it.
QvResBufPtr textItem(const QvString& text) {
  QvResBufPtr item = QvResBuf::create(1000);
  item->setString(text);
  return item;
}

// Replaces the application's data by pairs (the application registered first).
void assignPairs(QvDbDimension& dimension, const char16_t* application, std::initializer_list<Pair> pairs) {
  dimension.requireWriteAccess();
  // A dimension outside any database skips the registration and still takes the data.
  if (QvDbDatabase* database = dimension.database()) database->registerApplication(QvString(application));
  QvResBufPtr head = QvResBuf::create(1001);
  head->setString(QvString(application));
  // Tracks the tail of the chain. The items stay alive through the links from head, so head has to
  // outlive the loop. Four pairs, as for the inspection, give 1 + 4 * 2 = 9 items.
  QvResBuf* at = head.get();
  for (const Pair& pair : pairs) {
    at = at->setNext(qvNewResBufInt16(1070, pair.code).get());
    at = at->setNext(pair.value.get());
  }
  // The new chain stands for all of the application's data, so a code left out of pairs is lost;
  // callers pass every value they want kept.
  dimension.setXData(head.get());
}

}  // namespace

bool QvDbDimension::inspectionEnabled() const {
  requireReadAccess();
  // Exactly 1 counts as enabled, unlike the extension flags below, where any nonzero value does.
  return int16Of(*this, kInspection, 393) == 1;
}
std::int32_t QvDbDimension::inspectionFlags() const {
  requireReadAccess();
  return int16Of(*this, kInspection, 394);
}
QvString QvDbDimension::inspectionFirstText() const {
  requireReadAccess();
  return textOf(*this, kInspection, 395);
}
QvString QvDbDimension::inspectionSecondText() const {
  requireReadAccess();
  return textOf(*this, kInspection, 396);
}
// The flags are filed in 16 bits, so they must fit that range to read back unchanged.
void QvDbDimension::assignInspection(bool enabled, std::int32_t flags, const QvString& first, const QvString& second) {
  assignPairs(*this, kInspection,
              {{393, qvNewResBufInt16(1070, enabled ? 1 : 0)},
               {394, qvNewResBufInt16(1070, std::int16_t(flags))},
               {395, textItem(first)},
               {396, textItem(second)}});
}

bool QvDbDimension::jogSymbolVisible() const {
  requireReadAccess();
  // Tests the lowest bit alone: 3 reads as visible, 2 as hidden.
  return (int16Of(*this, kJogPosition, 387) & 1) != 0;
}
QvGePoint3d QvDbDimension::jogSymbolPosition() const {
  requireReadAccess();
  const QvResBufPtr item = valueOf(*this, kJogPosition, 389);
  // The item's type is checked before it is read as a point; without a 1010 item the result is the
  // default point, the same as for a missing one.
  return item && item->typeCode() == 1010 ? item->getPoint3d() : QvGePoint3d();
}
// Visibility and position are replaced together, so changing one means passing the current value
// of the other.
void QvDbDimension::assignJogSymbol(bool visible, const QvGePoint3d& position) {
  QvResBufPtr place = QvResBuf::create(1010);
  place->setPoint3d(position);
  assignPairs(*this, kJogPosition, {{387, qvNewResBufInt16(1070, visible ? 1 : 0)}, {389, place}});
}
double QvDbDimension::jogSymbolHeight() const {
  requireReadAccess();
  return realOf(*this, kJog, 388, kDefaultJogHeight);
}
// The height has an application of its own, so setting it leaves the jog's visibility and position
// alone.
void QvDbDimension::assignJogSymbolHeight(double height) {
  assignPairs(*this, kJog, {{388, qvNewResBufDouble(1040, height)}});
}

bool QvDbDimension::angularExtensionOn() const {
  requireReadAccess();
  return int16Of(*this, kAngularExtension, 387) != 0;
}
void QvDbDimension::assignAngularExtensionOn(bool on) {
  assignPairs(*this, kAngularExtension, {{387, qvNewResBufInt16(1070, on ? 1 : 0)}});
}

bool QvDbDimension::radialExtensionOn() const {
  requireReadAccess();
  return int16Of(*this, kRadialExtension, 387) != 0;
}
double QvDbDimension::radialExtensionStart() const {
  requireReadAccess();
  return realOf(*this, kRadialExtension, 388, 0.0);
}
double QvDbDimension::radialExtensionEnd() const {
  requireReadAccess();
  return realOf(*this, kRadialExtension, 390, 0.0);
}
// Start and end are filed even when on is false, so they can still be read while the extension is
// off. The getters look items up by code, not by their place in this list.
void QvDbDimension::assignRadialExtension(bool on, double start, double end) {
  assignPairs(*this, kRadialExtension,
              {{388, qvNewResBufDouble(1040, start)},
               {390, qvNewResBufDouble(1040, end)},
               {387, qvNewResBufInt16(1070, on ? 1 : 0)}});
}
