#include "kit/db/sysvars/computed_sysvar_setters.h"

#include <vector>

#include "kit/db/blocks/layout.h"
#include "kit/db/blocks/viewport.h"
#include "kit/db/core/database/database.h"
#include "kit/db/core/header/header_change_notices.h"
#include "kit/db/core/header/sysvar_errors.h"
#include "kit/db/objects/raster_variables.h"
#include "kit/db/symtab/dictionary.h"
#include "kit/db/symtab/dictionary_with_default.h"
#include "kit/db/symtab/symbol_table.h"
#include "kit/db/sysvars/computed_space.h"
#include "kit/db/sysvars/sysvar_dictionary.h"
#include "kit/rx/raise.h"

namespace {

void noCheck() {}

// The change protocol: nothing when same(current, new); otherwise check, then apply between
// the notices.
template <class Same, class Apply, class Check = void (*)()>
void change(QvDbDatabase* database, const char16_t* name, const QvResBuf& value, Same same, Apply apply,
            Check check = &noCheck) {
  const QvResBufPtr current = qvSysVarRecord(name)->value(database);
  if (same(*current, value)) return;
  check();
  const QvString notice(name);
  qvTellHeaderWillChange(database, notice, nullptr);
  apply();
  qvTellHeaderChanged(database, notice, nullptr);
}

bool sameInt16(const QvResBuf& current, const QvResBuf& value) { return current.getInt16() == value.getInt16(); }
bool sameFlag(const QvResBuf& current, const QvResBuf& value) { return current.getBool() == value.getBool(); }
bool samePoint2d(const QvResBuf& current, const QvResBuf& value) {
  const QvGePoint3d a = current.getPoint3d(), b = value.getPoint3d();
  return QvGePoint2d(a.x, a.y) == QvGePoint2d(b.x, b.y);
}
QvGePoint2d point2d(const QvResBuf& value) {
  const QvGePoint3d point = value.getPoint3d();
  return QvGePoint2d(point.x, point.y);
}

// A paper-space viewport of the current layout with number n made active; 28 when none has it.
void activatePaperViewport(QvDbDatabase* database, std::int16_t n) {
  QvSmartPtr<QvDbLayout> layout = qvCurrentLayout(database);
  for (QvDbObjectIteratorPtr it = layout->newViewportIterator(); !it->done(); it->step()) {
    QvSmartPtr<QvDbViewport> viewport(it->objectId().safeOpenObject(kQvDbForRead).get());
    if (viewport->number() != n) continue;
    layout->upgradeToWrite();
    layout->setActiveViewport(viewport->objectId());
    return;
  }
  qvRaise(eQvInvalidIndex);
}

// The "*Active" record at place n (from 2) by handle moved to the front of the viewport table.
void activateModelViewport(QvDbDatabase* database, std::int16_t n) {
  if (n < 2) qvRaise(eQvInvalidInput);
  QvSmartPtr<QvDbSymbolTable> table(database->viewportTableId().safeOpenObject(kQvDbForWrite).get());
  QvDbHandle first = 0;
  const std::vector<QvDbHandle> handles = qvActiveRecordHandles(database, first);
  if (std::size_t(n - 2) >= handles.size()) qvRaise(eQvInvalidIndex);
  const QvDbObjectId record = database->idFromHandle(handles[std::size_t(n - 2)]);
  if (!table->hasRecordId(record)) qvRaise(eQvKeyNotFound);
  table->tableImpl()->moveRecordToFront(record);
}

}  // namespace

void qvSetCtab(QvDbDatabase* database, const QvResBuf* value) {
  const QvDxfValueKind kind = qvDxfValueKind(value->typeCode());
  const QvDbObjectId layout = value->getObjectId(database);
  change(
      database, u"CTAB", *value,
      [&](const QvResBuf& current, const QvResBuf&) { return current.getObjectId(database) == layout; },
      [&] {
        if (kind < kQvDxfHandleText || kind > kQvDxfHardOwner) qvRaise(eQvInvalidInput);
        database->setCurrentLayoutById(layout);
      },
      [&] {
        QvDbDictionaryPtr layouts(database->layoutDictionaryId(true).safeOpenObject(kQvDbForRead).get());
        if (!layouts->hasId(layout)) throw qvMakeSysvarError(QvString(u"CTAB"));
      });
}

void qvSetCurrentPlotStyle(QvDbDatabase* database, const QvResBuf* value) {
  QvString name = value->getString();
  change(
      database, u"CPLOTSTYLE", *value, [&](const QvResBuf& current, const QvResBuf&) { return current.getString() == name; },
      [&] {
        name.makeUpper();
        const bool byColor = name == u"BYCOLOR";
        if (database->valuePSTYLEMODE() != 0) {
          if (!byColor) qvRaise(eQvNotApplicable);
          return;
        }
        if (byColor) qvRaise(eQvNotApplicable);
        if (name == u"BYLAYER" || name == u"BYBLOCK") {
          database->assignCEPSNTYPE(name == u"BYLAYER" ? 0 : 1);
          database->assignCEPSNID(QvDbObjectId());
          return;
        }
        QvSmartPtr<QvDbDictionaryWithDefault> names(
            database->plotStyleNameDictionaryId(true).safeOpenObject(kQvDbForWrite).get());
        QvDbObjectId entry = names->lookupId(name);
        if (entry == names->defaultId()) {
          database->assignCEPSNTYPE(2);
          database->assignCEPSNID(QvDbObjectId());
          return;
        }
        if (entry.isNull()) entry = names->putEntry(name, QvDbPlaceHolder::newInstance().get());
        database->assignCEPSNTYPE(3);
        database->assignCEPSNID(entry);
      });
}

void qvSetCvport(QvDbDatabase* database, const QvResBuf* value) {
  const std::int16_t n = value->getInt16();
  change(database, u"CVPORT", *value, &sameInt16, [&] {
    if (qvCurrentLayout(database)->blockTableRecordId() != database->modelSpaceId())
      activatePaperViewport(database, n);
    else
      activateModelViewport(database, n);
  });
}

void qvSetInsbase(QvDbDatabase* database, const QvResBuf* value) {
  const QvGePoint3d point = value->getPoint3d();
  change(
      database, u"INSBASE", *value, [&](const QvResBuf& current, const QvResBuf&) { return current.getPoint3d() == point; },
      [&] { qvPaperSpaceCurrent(database) ? database->assignPINSBASE(point) : database->assignINSBASE(point); });
}

void qvSetLimcheck(QvDbDatabase* database, const QvResBuf* value) {
  change(database, u"LIMCHECK", *value, &sameFlag, [&] {
    const std::uint8_t flag = value->getInt8() != 0 ? 1 : 0;
    qvPaperSpaceCurrent(database) ? database->assignPLIMCHECK(flag) : database->assignLIMCHECK(flag);
  });
}

void qvSetLimmax(QvDbDatabase* database, const QvResBuf* value) {
  change(database, u"LIMMAX", *value, &samePoint2d, [&] {
    qvPaperSpaceCurrent(database) ? database->assignPLIMMAX(point2d(*value)) : database->assignLIMMAX(point2d(*value));
  });
}

void qvSetLimmin(QvDbDatabase* database, const QvResBuf* value) {
  change(database, u"LIMMIN", *value, &samePoint2d, [&] {
    qvPaperSpaceCurrent(database) ? database->assignPLIMMIN(point2d(*value)) : database->assignLIMMIN(point2d(*value));
  });
}

void qvSetImageFrameByName(QvDbDatabase* database, const QvResBuf* value) {
  change(database, u"IMAGEFRAME", *value, &sameInt16, [&] { qvSetImageFrame(database, value->getInt16()); });
}
