// The variables the database computes on every read rather than keeps: from the current space
// and its viewport, the drawing's path, the clock, the account, the system services and the
// raster variables. A variable that has a model-space and a paper-space header variable
// answers the paper-space one while paper space is current (TILEMODE off and CVPORT 1).
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "kit/db/blocks/block_table_record.h"
#include "kit/db/blocks/layout.h"
#include "kit/db/blocks/viewport.h"
#include "kit/db/core/database/database.h"
#include "kit/db/objects/raster_variables.h"
#include "kit/db/symtab/abstract_view_table_record.h"
#include "kit/db/symtab/dictionary_with_default.h"
#include "kit/db/symtab/symbol_table.h"
#include "kit/db/symtab/symbol_table_iterator.h"
#include "kit/db/symtab/symbol_table_record.h"
#include "kit/db/symtab/symbol_tables.h"
#include "kit/db/sysvars/computed_space.h"
#include "kit/db/sysvars/computed_sysvar_setters.h"
#include "kit/db/sysvars/sysvar_dictionary.h"
#include "kit/db/sysvars/sysvar_families.h"
#include "kit/db/sysvars/sysvar_registration.h"
#include "kit/ge/plane.h"
#include "kit/gi/abstract_view.h"
#include "kit/rx/raise.h"
#include "kit/rx/runtime.h"

namespace {

namespace F = qv_sysvar_families;

template <class Value, class Store>
QvResBufPtr bufferOf(const Value& value, Store store) {
  QvResBufPtr buffer = QvResBuf::create(kQvResBufNone);
  store(value, *buffer);
  return buffer;
}

// A variable of the current space: the paper-space accessor while paper space is current.
template <class Family, auto model, auto paper>
QvResBufPtr spaceGetter(QvDbDatabase* database) {
  return qvPaperSpaceCurrent(database) ? F::getter<Family, paper>(database) : F::getter<Family, model>(database);
}

struct Point3d {
  static void store(const QvGePoint3d& value, QvResBuf& buffer) { qvSysVarPoint3dToResBuf(value, buffer); }
};
struct Vector3d {
  static void store(const QvGeVector3d& value, QvResBuf& buffer) {
    qvSysVarPoint3dToResBuf(QvGePoint3d(value.x, value.y, value.z), buffer);
  }
};

QvResBufPtr cvport(QvDbDatabase* database) { return bufferOf(qvCurrentViewportNumber(database), qvSysVarInt16ToResBuf); }

QvResBufPtr ctab(QvDbDatabase* database) {
  QvSmartPtr<QvDbBlockTableRecord> block(database->currentSpaceId().safeOpenObject(kQvDbForRead).get());
  return bufferOf(block->layoutId(), qvSysVarObjectIdToResBuf);
}

void layoutConverter(QvDbDatabase* database, QvResBuf* value, int direction) {
  qvVariableValueToResBuf(database, database->layoutDictionaryId(true), value, direction);
}

// The drawing's path split at its last "/" (at its last "\" when it holds no "/"): the
// position after the separator, 0 when there is none.
int nameStart(const QvString& path) {
  int at = path.findLastChar(u'/');
  if (at < 0) at = path.findLastChar(u'\\');
  return at + 1;
}
QvResBufPtr dwgName(QvDbDatabase* database) {
  const QvString path = database->filename();
  return bufferOf(path.substringFrom(nameStart(path)), qvSysVarStringToResBuf);
}
QvResBufPtr dwgPrefix(QvDbDatabase* database) {
  const QvString path = database->filename();
  const int start = nameStart(path);
  return bufferOf(start == 0 ? path : path.leftChars(start), qvSysVarStringToResBuf);
}
QvResBufPtr dwgTitled(QvDbDatabase* database) {
  return bufferOf(std::int16_t(database->filename().isEmpty() ? 0 : 1), qvSysVarInt16ToResBuf);
}

QvResBufPtr date(QvDbDatabase*) { return bufferOf(QvDateTime(QvDateTime::kUniversalNow), qvSysVarDateToResBuf); }

// The account's name as the environment gives it; empty when it gives none.
QvResBufPtr loginName(QvDbDatabase*) {
  const char* name = std::getenv("USER");
  if (name == nullptr) name = std::getenv("LOGNAME");
  return bufferOf(QvString(name, kQvCodePageUndefined), qvSysVarStringToResBuf);
}

QvResBufPtr sysCodePage(QvDbDatabase*) {
  return bufferOf(std::int16_t(qvSystemServices()->systemCodePage()), qvSysVarInt16ToResBuf);
}

// WORLDUCS: 1 when the current space's UCS is the world's.
QvResBufPtr worldUcs(QvDbDatabase* database) {
  const bool paper = qvPaperSpaceCurrent(database);
  const QvGePoint3d origin = paper ? database->valuePUCSORG() : database->valueUCSORG();
  const QvGeVector3d x = paper ? database->valuePUCSXDIR() : database->valueUCSXDIR();
  const QvGeVector3d y = paper ? database->valuePUCSYDIR() : database->valueUCSYDIR();
  const bool world = origin == QvGePoint3d(0, 0, 0) && x == QvGeVector3d(1, 0, 0) && y == QvGeVector3d(0, 1, 0);
  return bufferOf(std::int16_t(world ? 1 : 0), qvSysVarInt16ToResBuf);
}

// The variables read from the active viewport's view data (qvActiveViewportObject), through
// the view protocol its class answers (63 for an object without it).
// A variable answered by the viewport data of the active viewport object.
template <class Read, class Store>
QvResBufPtr viewportData(QvDbDatabase* database, Read read, Store store) {
  const QvDbObjectPtr view = qvActiveViewportObject(database);
  const QvDbAbstractViewportDataPtr data = qvViewportDataOf(view.get());
  return bufferOf(read(*data, view.get()), store);
}

void storeFlag(bool on, QvResBuf& buffer) { qvSysVarInt16ToResBuf(std::int16_t(on ? 1 : 0), buffer); }
void storeVector2d(const QvGeVector2d& value, QvResBuf& buffer) {
  qvSysVarPoint2dToResBuf(QvGePoint2d(value.x, value.y), buffer);
}
void storeVector3d(const QvGeVector3d& value, QvResBuf& buffer) {
  qvSysVarPoint3dToResBuf(QvGePoint3d(value.x, value.y, value.z), buffer);
}
void storeRotation(double value, QvResBuf& buffer) {
  buffer.setTypeCode(kQvSysVarRotation);
  buffer.setDouble(value);
}

using Data = QvDbAbstractViewportData;
QvResBufPtr backZ(QvDbDatabase* db) {
  return viewportData(db, [](const Data& d, QvRxObject* v) { return d.backClipDistance(v); }, &qvSysVarRealToResBuf);
}
QvResBufPtr frontZ(QvDbDatabase* db) {
  return viewportData(db, [](const Data& d, QvRxObject* v) { return d.frontClipDistance(v); }, &qvSysVarRealToResBuf);
}
QvResBufPtr elevation(QvDbDatabase* db) {
  return viewportData(db, [](const Data& d, QvRxObject* v) { return d.elevation(v); }, &qvSysVarRealToResBuf);
}
QvResBufPtr lensLength(QvDbDatabase* db) {
  return viewportData(db, [](const Data& d, QvRxObject* v) { return d.lensLength(v); }, &qvSysVarRealToResBuf);
}
QvResBufPtr viewSize(QvDbDatabase* db) {
  return viewportData(db, [](const Data& d, QvRxObject* v) { return d.fieldHeight(v); }, &qvSysVarRealToResBuf);
}
QvResBufPtr viewDir(QvDbDatabase* db) {
  return viewportData(db, [](const Data& d, QvRxObject* v) { return d.direction(v); }, &storeVector3d);
}
QvResBufPtr gridMode(QvDbDatabase* db) {
  return viewportData(db, [](const Data& d, QvRxObject* v) { return d.isGridOn(v); }, &storeFlag);
}
QvResBufPtr gridUnit(QvDbDatabase* db) {
  return viewportData(db, [](const Data& d, QvRxObject* v) { return d.gridIncrement(v); }, &storeVector2d);
}
QvResBufPtr snapAng(QvDbDatabase* db) {
  return viewportData(db, [](const Data& d, QvRxObject* v) { return d.snapAngle(v); }, &storeRotation);
}
QvResBufPtr snapBase(QvDbDatabase* db) {
  return viewportData(db, [](const Data& d, QvRxObject* v) { return d.snapBase(v); }, &qvSysVarPoint2dToResBuf);
}
QvResBufPtr snapIsoPair(QvDbDatabase* db) {
  return viewportData(db, [](const Data& d, QvRxObject* v) { return d.snapIsoPair(v); }, &qvSysVarInt16ToResBuf);
}
QvResBufPtr snapMode(QvDbDatabase* db) {
  return viewportData(db, [](const Data& d, QvRxObject* v) { return d.isSnapOn(v); }, &storeFlag);
}
QvResBufPtr snapStyl(QvDbDatabase* db) {
  return viewportData(db, [](const Data& d, QvRxObject* v) { return d.isIsometricSnap(v); }, &storeFlag);
}
QvResBufPtr snapUnit(QvDbDatabase* db) {
  return viewportData(db, [](const Data& d, QvRxObject* v) { return d.snapIncrement(v); }, &storeVector2d);
}
QvResBufPtr ucsFollow(QvDbDatabase* db) {
  return viewportData(db, [](const Data& d, QvRxObject* v) { return d.ucsFollow(v); }, &storeFlag);
}
QvResBufPtr ucsVp(QvDbDatabase* db) {
  return viewportData(db, [](const Data& d, QvRxObject* v) { return d.ucsPerViewport(v); }, &storeFlag);
}
// UCSICON: 1 when the icon shows, plus 2 when it sits at the UCS origin.
QvResBufPtr ucsIcon(QvDbDatabase* db) {
  return viewportData(db, [](const Data& d, QvRxObject* v) {
    return std::int16_t((d.isUcsIconVisible(v) ? 1 : 0) | (d.isUcsIconAtOrigin(v) ? 2 : 0));
  }, &qvSysVarInt16ToResBuf);
}
// VIEWMODE: perspective 1, front clip 2, back clip 4, UCS follow 8, front clip not at the eye 16.
QvResBufPtr viewMode(QvDbDatabase* db) {
  return viewportData(db, [](const Data& d, QvRxObject* v) {
    return std::int32_t((d.isPerspective(v) ? 1 : 0) | (d.isFrontClipOn(v) ? 2 : 0) | (d.isBackClipOn(v) ? 4 : 0) |
                        (d.ucsFollow(v) ? 8 : 0) | (d.isFrontClipAtEye(v) ? 0 : 16));
  }, &qvSysVarInt32ToResBuf);
}

// VIEWCTR: the target carried along the view direction onto the view's UCS plane (its ZX
// plane when the direction lies in the XY plane), in UCS coordinates.
QvResBufPtr viewCtr(QvDbDatabase* database) {
  const QvDbObjectPtr view = qvActiveViewportObject(database);
  const QvAbstractViewPEPtr camera = qvAbstractViewOf(view.get());
  const QvGePoint3d target = camera->target(view.get());
  QvGePoint3d origin;
  QvGeVector3d xAxis(0, 0, 0), yAxis(0, 0, 0);
  camera->ucs(view.get(), origin, xAxis, yAxis);
  QvGeTransform3d ucs;
  ucs.setFromFrame(origin, xAxis, yAxis, xAxis.cross(yAxis));
  const QvGeVector3d direction = camera->direction(view.get());
  QvGePoint3d point(0, 0, 0);
  const QvGePlane xy(origin, xAxis, yAxis);
  if (!xy.intersectWithLine(target, direction, point)) {
    const QvGePlane zx(origin, xAxis.cross(yAxis), xAxis);
    if (!zx.intersectWithLine(target, direction, point)) point = QvGePoint3d(0, 0, 0);
  }
  return bufferOf(point.applyTransform(ucs.invertInPlace()), qvSysVarPoint3dToResBuf);
}

// TARGET and VIEWTWIST: read from the active viewport table record in model space, from the
// active viewport entity of the paper layout otherwise (63 for anything else).
QvResBufPtr target(QvDbDatabase* database) {
  const QvDbObjectPtr view = qvActiveViewportObject(database);
  if (database->valueTILEMODE() != 0)
    return bufferOf(QvSmartPtr<QvDbAbstractViewTableRecord>(view.get())->target(), qvSysVarPoint3dToResBuf);
  return bufferOf(QvSmartPtr<QvDbViewport>(view.get())->viewTarget(), qvSysVarPoint3dToResBuf);
}
QvResBufPtr viewTwist(QvDbDatabase* database) {
  const QvDbObjectPtr view = qvActiveViewportObject(database);
  if (database->valueTILEMODE() != 0)
    return bufferOf(QvSmartPtr<QvDbAbstractViewTableRecord>(view.get())->viewTwist(), qvSysVarAngleToResBuf);
  return bufferOf(QvSmartPtr<QvDbViewport>(view.get())->twistAngle(), qvSysVarAngleToResBuf);
}

// UCSNAME: the orthographic view 1 to 6 of the current space as its number, else its named
// UCS's id; shown as "*TOP*" to "*RIGHT*" or the UCS's name.
QvResBufPtr ucsName(QvDbDatabase* database) {
  const bool paper = qvPaperSpaceCurrent(database);
  const std::int16_t view = paper ? database->valuePUCSORTHOVIEW() : database->valueUCSORTHOVIEW();
  if (view >= 1 && view <= 6) return bufferOf(view, qvSysVarInt16ToResBuf);
  return bufferOf(paper ? database->valuePUCSNAME() : database->valueUCSNAME(), qvSysVarObjectIdToResBuf);
}
void ucsNameConverter(QvDbDatabase* database, QvResBuf* value, int direction) {
  static constexpr const char16_t* kViews[] = {u"*TOP*", u"*BOTTOM*", u"*FRONT*", u"*BACK*", u"*LEFT*", u"*RIGHT*"};
  if (direction == kQvSysVarInward) return;
  if (value->typeCode() == kQvSysVarId) {
    qvSysVarStringToResBuf(qvRecordNameOfId(value->getObjectId(database)), *value);
    return;
  }
  const std::int16_t view = value->getInt16();
  if (view < 1 || view > 6) qvRaise(eQvInvalidInput);
  qvSysVarStringToResBuf(kViews[view - 1], *value);
}

// CPLOTSTYLE: "ByColor" (followed by an empty buffer) in a drawing of colour-dependent plot
// styles; else by CEPSNTYPE "ByLayer", "ByBlock", the plot style name dictionary's default
// entry's name or CEPSNID's name there (4 for any other type).
QvResBufPtr currentPlotStyle(QvDbDatabase* database) {
  if (database->valuePSTYLEMODE() != 0) {
    QvResBufPtr byColor = bufferOf(QvString(u"ByColor"), qvSysVarStringToResBuf);
    byColor->setNext(QvResBuf::create(kQvResBufNone).get());
    return byColor;
  }
  const std::int32_t type = database->valueCEPSNTYPE();
  if (type == 0 || type == 1) return bufferOf(QvString(type == 0 ? u"ByLayer" : u"ByBlock"), qvSysVarStringToResBuf);
  if (type != 2 && type != 3) qvRaise(eQvNotApplicable);
  const QvSmartPtr<QvDbDictionaryWithDefault> names(
      database->plotStyleNameDictionaryId(true).safeOpenObject(kQvDbForRead).get());
  return bufferOf(names->nameOf(type == 2 ? names->defaultId() : database->valueCEPSNID()), qvSysVarStringToResBuf);
}

// IMAGEFRAME: the frame mode of the raster variables (made when missing).
QvResBufPtr imageFrame(QvDbDatabase* database) { return bufferOf(qvImageFrame(database), qvSysVarInt16ToResBuf); }

const QvSysVarRow kComputedRows[] = {
    {u"BACKZ", &backZ},
    {u"CPLOTSTYLE", &currentPlotStyle, &qvSetCurrentPlotStyle},
    {u"CTAB", &ctab, &qvSetCtab, &layoutConverter},
    {u"CVPORT", &cvport, &qvSetCvport},
    {u"DWGNAME", &dwgName},
    {u"DWGPREFIX", &dwgPrefix},
    {u"DWGTITLED", &dwgTitled},
    {u"ELEVATION", &elevation, &qvSetElevation},
    {u"EXTMAX", &spaceGetter<Point3d, &QvDbDatabase::valueEXTMAX, &QvDbDatabase::valuePEXTMAX>},
    {u"EXTMIN", &spaceGetter<Point3d, &QvDbDatabase::valueEXTMIN, &QvDbDatabase::valuePEXTMIN>},
    {u"FRONTZ", &frontZ},
    {u"GRIDMODE", &gridMode, &qvSetGridMode},
    {u"GRIDUNIT", &gridUnit, &qvSetGridUnit},
    {u"INSBASE", &spaceGetter<Point3d, &QvDbDatabase::valueINSBASE, &QvDbDatabase::valuePINSBASE>, &qvSetInsbase},
    {u"LENSLENGTH", &lensLength},
    {u"LIMCHECK", &spaceGetter<F::Flag, &QvDbDatabase::valueLIMCHECK, &QvDbDatabase::valuePLIMCHECK>, &qvSetLimcheck},
    {u"LIMMAX", &spaceGetter<F::Point2d, &QvDbDatabase::valueLIMMAX, &QvDbDatabase::valuePLIMMAX>, &qvSetLimmax},
    {u"LIMMIN", &spaceGetter<F::Point2d, &QvDbDatabase::valueLIMMIN, &QvDbDatabase::valuePLIMMIN>, &qvSetLimmin},
    {u"SNAPANG", &snapAng, &qvSetSnapAng},
    {u"SNAPBASE", &snapBase, &qvSetSnapBase},
    {u"SNAPISOPAIR", &snapIsoPair, &qvSetSnapIsoPair},
    {u"SNAPMODE", &snapMode, &qvSetSnapMode},
    {u"SNAPSTYL", &snapStyl, &qvSetSnapStyl},
    {u"SNAPUNIT", &snapUnit, &qvSetSnapUnit},
    {u"SYSCODEPAGE", &sysCodePage, nullptr, &qvSysVarCodePageConverter},
    {u"TARGET", &target},
    {u"UCSFOLLOW", &ucsFollow, &qvSetUcsFollow},
    {u"UCSICON", &ucsIcon, &qvSetUcsIcon},
    {u"UCSVP", &ucsVp, &qvSetUcsVp},
    {u"UCSNAME", &ucsName, nullptr, &ucsNameConverter},
    {u"UCSORG", &spaceGetter<Point3d, &QvDbDatabase::valueUCSORG, &QvDbDatabase::valuePUCSORG>},
    {u"UCSXDIR", &spaceGetter<Vector3d, &QvDbDatabase::valueUCSXDIR, &QvDbDatabase::valuePUCSXDIR>},
    {u"UCSYDIR", &spaceGetter<Vector3d, &QvDbDatabase::valueUCSYDIR, &QvDbDatabase::valuePUCSYDIR>},
    {u"VIEWCTR", &viewCtr},
    {u"VIEWDIR", &viewDir},
    {u"VIEWMODE", &viewMode},
    {u"VIEWSIZE", &viewSize},
    {u"VIEWTWIST", &viewTwist},
    {u"WORLDUCS", &worldUcs},
    {u"LOGINNAME", &loginName},
    {u"DATE", &date},
    {u"IMAGEFRAME", &imageFrame, &qvSetImageFrameByName},
};

}  // namespace

void qvEnterComputedSysVars(QvRxDictionary& dictionary) {
  qvEnterSysVars(dictionary, kComputedRows);
}
