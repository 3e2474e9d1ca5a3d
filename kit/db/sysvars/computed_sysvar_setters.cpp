/*
 * Sets the system variables whose values live in the current layout, the active viewport or a pair
 * of header fields, one for model space and one for paper space. Every setter runs through change,
 * which reads the current value, stops when nothing differs, and otherwise makes the write between
 * a will-change and a changed notice. Viewport variables add setViewData, which finds the active
 * viewport and its data accessor, and writeView, which holds the viewport writable just for the
 * write. The other setters choose their target inside the apply step, by the current space or
 * layout.
 */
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
#include "kit/gi/abstract_view.h"
#include "kit/rx/raise.h"

namespace {

void noCheck() {}

// The change protocol: nothing when same(current, new); otherwise check, then apply between
// the notices.
template <class Same, class Apply, class Check = void (*)()>
void change(QvDbDatabase* database, const char16_t* name, const QvResBuf& value, Same same, Apply apply,
            Check check = &noCheck) {
  // The current value comes from the variable's own record, so it is compared in the form a reader
  // of the variable gets. An equal value returns here, before check runs and with no notice sent.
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
// Only x and y count, within the default tolerance: a value differing in z alone, or by less than
// the tolerance, is taken as no change and is not written.
bool samePoint2d(const QvResBuf& current, const QvResBuf& value) {
  const QvGePoint3d a = current.getPoint3d(), b = value.getPoint3d();
  return QvGePoint2d(a.x, a.y).isWithinTolerance(QvGePoint2d(b.x, b.y));
}
// An exact comparison, unlike the points: a difference in the last bit still counts as a change
// and sends both notices.
bool sameReal(const QvResBuf& current, const QvResBuf& value) { return current.getDouble() == value.getDouble(); }
QvGePoint2d point2d(const QvResBuf& value) {
  const QvGePoint3d point = value.getPoint3d();
  return QvGePoint2d(point.x, point.y);
}

// A paper-space viewport of the current layout with number n made active; 28 when none has it.
void activatePaperViewport(QvDbDatabase* database, std::int16_t n) {
  // The layout arrives open for read and is upgraded only once a viewport matches, so a number
  // that no viewport has raises without the layout having been made writable.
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
  // Numbers start at 2, so n - 2 is the index into the sorted handles: with two active records, 2
  // and 3 are accepted and 4 gives index 2, which raises eQvInvalidIndex. Anything below 2 is told
  // apart as eQvInvalidInput before the subtraction.
  if (n < 2) qvRaise(eQvInvalidInput);
  QvSmartPtr<QvDbSymbolTable> table(database->viewportTableId().safeOpenObject(kQvDbForWrite).get());
  QvDbHandle first = 0;
  const std::vector<QvDbHandle> handles = qvActiveRecordHandles(database, first);
  if (std::size_t(n - 2) >= handles.size()) qvRaise(eQvInvalidIndex);
  const QvDbObjectId record = database->idFromHandle(handles[std::size_t(n - 2)]);
  if (!table->hasRecordId(record)) qvRaise(eQvKeyNotFound);
  // qvCurrentViewportNumber takes the first "*Active" record in table order as the active one, so
  // moving this record to the front is what makes CVPORT read back as n. The handles, and with
  // them the numbering, stay as they were.
  table->tableImpl()->moveRecordToFront(record);
}

}  // namespace

void qvSetCtab(QvDbDatabase* database, const QvResBuf* value) {
  const QvDxfValueKind kind = qvDxfValueKind(value->typeCode());
  // Resolved once, before the protocol starts; the comparison, the check and the write then all
  // work on this same id.
  const QvDbObjectId layout = value->getObjectId(database);
  change(
      database, u"CTAB", *value,
      [&](const QvResBuf& current, const QvResBuf&) { return current.getObjectId(database) == layout; },
      [&] {
        if (kind < kQvDxfHandleText || kind > kQvDxfHardOwner) qvRaise(eQvInvalidInput);
        database->setCurrentLayoutById(layout);
      },
      [&] {
        // Written last but run first: change calls its check argument ahead of the will-change
        // notice, so an id that is not in the layout dictionary is refused before listeners hear
        // anything.
        QvDbDictionaryPtr layouts(database->layoutDictionaryId(true).safeOpenObject(kQvDbForRead).get());
        if (!layouts->hasId(layout)) throw qvMakeSysvarError(QvString(u"CTAB"));
      });
}

// The plot style is stored as a type and an id: 0 for BYLAYER, 1 for BYBLOCK, 2 for the
// dictionary's default entry, and 3 for a named entry, the only type that carries an id. The other
// types store a null id, so that no earlier entry stays referenced.
void qvSetCurrentPlotStyle(QvDbDatabase* database, const QvResBuf* value) {
  QvString name = value->getString();
  change(
      database, u"CPLOTSTYLE", *value, [&](const QvResBuf& current, const QvResBuf&) { return current.getString() == name; },
      [&] {
        // Upper-cased only here, after the equality test has compared the name as given; the
        // keyword tests and the dictionary lookup below therefore see the upper-case form.
        name.makeUpper();
        const bool byColor = name == u"BYCOLOR";
        // With PSTYLEMODE non-zero, BYCOLOR is the one name accepted and there is nothing to store
        // for it; with zero, BYCOLOR is the one keyword refused.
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
        // Opened for write because an unknown name is added further down.
        QvSmartPtr<QvDbDictionaryWithDefault> names(
            database->plotStyleNameDictionaryId(true).safeOpenObject(kQvDbForWrite).get());
        QvDbObjectId entry = names->lookupId(name);
        if (entry == names->defaultId()) {
          database->assignCEPSNTYPE(2);
          database->assignCEPSNID(QvDbObjectId());
          return;
        }
        // A name the dictionary lacks gets a new placeholder object as its entry, and the id
        // putEntry returns is stored as the current style.
        if (entry.isNull()) entry = names->putEntry(name, QvDbPlaceHolder::newInstance().get());
        database->assignCEPSNTYPE(3);
        database->assignCEPSNID(entry);
      });
}

void qvSetCvport(QvDbDatabase* database, const QvResBuf* value) {
  const std::int16_t n = value->getInt16();
  change(database, u"CVPORT", *value, &sameInt16, [&] {
    // The branch goes by the block of the current layout: a paper layout looks n up among its
    // viewports' own numbers, while the model layout counts "*Active" records by handle from 2.
    if (qvCurrentLayout(database)->blockTableRecordId() != database->modelSpaceId())
      activatePaperViewport(database, n);
    else
      activateModelViewport(database, n);
  });
}

void qvSetInsbase(QvDbDatabase* database, const QvResBuf* value) {
  const QvGePoint3d point = value->getPoint3d();
  // Compared as whole 3D points and not with samePoint2d, because z is part of the insertion base
  // and a change in z alone must be written.
  change(
      database, u"INSBASE", *value, [&](const QvResBuf& current, const QvResBuf&) { return current.getPoint3d() == point; },
      [&] { qvPaperSpaceCurrent(database) ? database->assignPINSBASE(point) : database->assignINSBASE(point); });
}

void qvSetLimcheck(QvDbDatabase* database, const QvResBuf* value) {
  change(database, u"LIMCHECK", *value, &sameFlag, [&] {
    // Any non-zero value is stored as 1, so the header field holds only 0 or 1.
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

namespace {

// The change protocol with the value written through the active viewport's data: the viewport
// is made writable for the write (and closed again when it was not).
template <class Same, class Assign>
void setViewData(QvDbDatabase* database, const char16_t* name, const QvResBuf* value, Same same, Assign assign) {
  // The viewport is looked up only after the values prove different. It may be a viewport table
  // record or a layout's viewport; the accessor from qvViewportDataOf lets one assign serve both,
  // which is why assign receives the accessor and the object it acts on.
  change(database, name, *value, same, [&] {
    const QvDbObjectPtr view = qvActiveViewportObject(database);
    const QvDbAbstractViewportDataPtr data = qvViewportDataOf(view.get());
    assign(*data, view.get(), *value);
  });
}

// The object writable while it is written (closed again when it was not).
template <class Write>
void writeView(QvDbObject* view, Write write) {
  // Remembers whether this call did the upgrade. A viewport that was already writable belongs to
  // someone else's open and must not be closed here.
  const bool upgraded = !view->isWriteEnabled();
  if (upgraded) view->upgradeToWrite();
  // Closing in a destructor covers the case where write raises as well as the normal return. The
  // guard is built after the upgrade, so a failed upgrade closes nothing.
  struct Closing {
    QvDbObject* view;
    bool upgraded;
    ~Closing() {
      if (upgraded) view->closeObject();
    }
  } closing{view, upgraded};
  write();
}

using Data = QvDbAbstractViewportData;
using FlagWrite = void (Data::*)(QvRxObject*, bool) const;
using Vector2dWrite = void (Data::*)(QvRxObject*, const QvGeVector2d&) const;

// The member pointer picks which switch of the viewport is set, so the on/off variables share one
// path; any non-zero integer turns the switch on.
void setFlag(QvDbDatabase* database, const char16_t* name, const QvResBuf* value, FlagWrite write) {
  setViewData(database, name, value, &sameFlag, [&](const Data& data, QvRxObject* view, const QvResBuf& v) {
    const bool on = v.getInt16() != 0;
    writeView(static_cast<QvDbObject*>(view), [&] { (data.*write)(view, on); });
  });
}

// The value arrives as a point, and its x and y become the horizontal and vertical spacing passed
// on as a vector; z is dropped.
void setIncrement(QvDbDatabase* database, const char16_t* name, const QvResBuf* value, Vector2dWrite write) {
  setViewData(database, name, value, &samePoint2d, [&](const Data& data, QvRxObject* view, const QvResBuf& v) {
    const QvGePoint2d point = point2d(v);
    writeView(static_cast<QvDbObject*>(view), [&] { (data.*write)(view, QvGeVector2d(point.x, point.y)); });
  });
}

}  // namespace

void qvSetElevation(QvDbDatabase* database, const QvResBuf* value) {
  setViewData(database, u"ELEVATION", value, &sameReal, [](const Data& data, QvRxObject* view, const QvResBuf& v) {
    writeView(static_cast<QvDbObject*>(view), [&] { data.setElevation(view, v.getDouble()); });
  });
}
void qvSetSnapAng(QvDbDatabase* database, const QvResBuf* value) {
  setViewData(database, u"SNAPANG", value, &sameReal, [](const Data& data, QvRxObject* view, const QvResBuf& v) {
    writeView(static_cast<QvDbObject*>(view), [&] { data.setSnapAngle(view, v.getDouble()); });
  });
}
void qvSetSnapBase(QvDbDatabase* database, const QvResBuf* value) {
  setViewData(database, u"SNAPBASE", value, &samePoint2d, [](const Data& data, QvRxObject* view, const QvResBuf& v) {
    writeView(static_cast<QvDbObject*>(view), [&] { data.setSnapBase(view, point2d(v)); });
  });
}
void qvSetSnapIsoPair(QvDbDatabase* database, const QvResBuf* value) {
  setViewData(database, u"SNAPISOPAIR", value, &sameInt16, [](const Data& data, QvRxObject* view, const QvResBuf& v) {
    writeView(static_cast<QvDbObject*>(view), [&] { data.setSnapIsoPair(view, v.getInt16()); });
  });
}
void qvSetUcsIcon(QvDbDatabase* database, const QvResBuf* value) {
  setViewData(database, u"UCSICON", value, &sameInt16, [](const Data& data, QvRxObject* view, const QvResBuf& v) {
    const std::int16_t icon = v.getInt16();
    // Tested before writeView, so an icon value such as 4 raises without the viewport being
    // upgraded.
    if (icon < 0 || icon > 3) throw qvMakeSysvarRangeError(QvString(u"UCSICON"), 0, 3);
    writeView(static_cast<QvDbObject*>(view), [&] {
      // The value is two independent bits: 1 shows the icon, 2 places it at the origin. So 3 sets
      // both, 2 records the origin placement with the icon hidden, and 0 clears both.
      data.setUcsIconVisible(view, (icon & 1) != 0);
      data.setUcsIconAtOrigin(view, (icon & 2) != 0);
    });
  });
}
void qvSetGridMode(QvDbDatabase* database, const QvResBuf* value) { setFlag(database, u"GRIDMODE", value, &Data::setGridOn); }
void qvSetSnapMode(QvDbDatabase* database, const QvResBuf* value) { setFlag(database, u"SNAPMODE", value, &Data::setSnapOn); }
void qvSetSnapStyl(QvDbDatabase* database, const QvResBuf* value) {
  setFlag(database, u"SNAPSTYL", value, &Data::setIsometricSnap);
}
void qvSetUcsFollow(QvDbDatabase* database, const QvResBuf* value) { setFlag(database, u"UCSFOLLOW", value, &Data::setUcsFollow); }
void qvSetUcsVp(QvDbDatabase* database, const QvResBuf* value) { setFlag(database, u"UCSVP", value, &Data::setUcsPerViewport); }
void qvSetGridUnit(QvDbDatabase* database, const QvResBuf* value) {
  setIncrement(database, u"GRIDUNIT", value, &Data::setGridIncrement);
}
void qvSetSnapUnit(QvDbDatabase* database, const QvResBuf* value) {
  setIncrement(database, u"SNAPUNIT", value, &Data::setSnapIncrement);
}

void qvSetImageFrameByName(QvDbDatabase* database, const QvResBuf* value) {
  // The write itself is left to qvSetImageFrame; change adds the equality test and the notices
  // around it.
  change(database, u"IMAGEFRAME", *value, &sameInt16, [&] { qvSetImageFrame(database, value->getInt16()); });
}
