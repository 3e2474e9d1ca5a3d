// The header setters, generated from the header tables. Each checks the new value, stops when
// it equals the stored one, and otherwise runs the change: the reactors hear that the variable
// will change, write access is required, the value is stored, and the reactors hear that it
// changed. A dimension variable requires write access before any reactor hears of the change.
#include "kit/db/core/database/database.h"
#include "kit/db/core/database/database_impl.h"
#include "kit/db/core/object/editor.h"
#include "kit/db/core/header/header_change_notices.h"
#include "kit/db/core/header/header_undo.h"
#include "kit/db/core/filers/undo_filer.h"
#include "kit/db/core/header/header_value_checks.h"
#include "kit/db/core/object/object_reactor.h"
#include "kit/rx/code_page.h"
#include "kit/rx/raise.h"

namespace {

// Equal values change nothing: reals also when either is a NaN, points within the default
// tolerance, texts character by character with case, colours with both names.
template <class T>
bool sameValue(const T& stored, const T& value) {
  return stored == value;
}
// With a NaN on either side both comparisons are false, so a stored NaN against a new 2.5 counts
// as equal and the setter returns without storing.
bool sameValue(double stored, double value) { return !(stored < value) && !(stored > value); }
bool sameValue(const QvGePoint2d& stored, const QvGePoint2d& value) {
  // A move smaller than the tolerance is dropped: no store, no notice, no undo entry.
  return stored.isWithinTolerance(value);
}
bool sameValue(const QvGePoint3d& stored, const QvGePoint3d& value) {
  return stored.equalsWithin(value);
}
template <class T>
bool sameValue(const QvSmartPtr<T>& stored, const QvSmartPtr<T>& value) {
  // Identity decides, not content: another object with the same name is a change.
  return stored.get() == value.get();
}

// Tells each database reactor still listed at its turn; one added meanwhile waits for the
// next notice.
template <class Notice>
void tellReactors(QvDbDatabase* database, Notice notice) {
  // The loop runs over a copy because a notice may add or remove reactors. The live list is
  // searched before each call, so a reactor that an earlier one removed, and perhaps destroyed, is
  // not called through its old pointer.
  const QvArray<QvDbDatabaseReactor*> snapshot = database->reactors();
  for (QvDbDatabaseReactor* reactor : snapshot) {
    QvArray<QvDbDatabaseReactor*>::size_type at = 0;
    if (database->reactors().find(reactor, at)) notice(*reactor);
  }
}

}  // namespace

// The order is fixed: first every database reactor hears the name, then every one gets the
// variable's own notice, then the editor reactors are told. A null before skips the middle step,
// as for DIMSTYLE.
void qvTellHeaderWillChange(QvDbDatabase* database, const QvString& name, QvHeaderNotice before) {
  tellReactors(database, [&](QvDbDatabaseReactor& r) { r.headerSysVarWillChange(database, name); });
  if (before != nullptr) tellReactors(database, [&](QvDbDatabaseReactor& r) { (r.*before)(database); });
  qvFireEditorSysVarWillChange(database, name);
}

void qvTellHeaderChanged(QvDbDatabase* database, const QvString& name, QvHeaderNotice after) {
  tellReactors(database,
               [&](QvDbDatabaseReactor& r) { r.headerSysVarChanged(database, name, true); });
  if (after != nullptr) tellReactors(database, [&](QvDbDatabaseReactor& r) { (r.*after)(database); });
  qvFireEditorSysVarChanged(database, name);
}

namespace {

// The form without an undo entry, for the UCS groups, which write one entry for all their fields.
void requireHeaderWrite(QvDbDatabase* database) { database->requireWriteAccess(false, true); }

// Write access, then the entry that gives the replaced value back (code 0: none).
template <class T>
void requireHeaderWrite(QvDbDatabase* database, std::int16_t undoCode, const T& replaced) {
  // Access is asked for before anything goes to the undo filer, so a refusal that throws leaves no
  // entry behind.
  requireHeaderWrite(database);
  QvDbUndoFiler* undo = undoCode != 0 ? database->undoFilerIfRecording() : nullptr;
  if (undo == nullptr) return;
  // The layout is class tag, code, value. The replay picks its reader by the code alone, so the
  // value must be written in the form that the reader for this code expects.
  undo->writeClassTag(QvDbDatabase::staticClass());
  undo->writeInt16(undoCode);
  qvWriteHeaderUndoValue(*undo, replaced);
}

// The field is a reference into the header, so its old value is there to record only until the
// assignment. An early return on an equal value leaves no trace at all.
template <class T>
void changeGeneral(QvDbDatabase* database, const char* name, std::int16_t undoCode, T& field,
                   const T& value, QvHeaderNotice before, QvHeaderNotice after) {
  if (sameValue(field, value)) return;
  const QvString text(name, kQvCodePageUndefined);
  qvTellHeaderWillChange(database, text, before);
  // Must stay before the assignment. As the will-change notices have already run, the entry holds
  // whatever they left in the field.
  requireHeaderWrite(database, undoCode, field);
  field = value;
  qvTellHeaderChanged(database, text, after);
}

// Differs from changeGeneral in the place of the undo entry: it is written before any reactor
// runs, so it holds the value from before the will-change notices.
template <class T>
void changeDimension(QvDbDatabase* database, const char* lowerName, std::int16_t undoCode, T& field,
                     const T& value, QvHeaderNotice before, QvHeaderNotice after) {
  if (sameValue(field, value)) return;
  QvString text(lowerName, kQvCodePageUndefined);
  // The tables give the field's lower-case name, while reactors are told the upper-case one.
  text.makeUpper();
  requireHeaderWrite(database, undoCode, field);
  qvTellHeaderWillChange(database, text, before);
  field = value;
  qvTellHeaderChanged(database, text, after);
}

// The stored fields of one UCS group.
struct UcsGroupFields {
  // References, so storing through them changes the header at once. Build one for a single call
  // and don't keep it.
  QvGePoint3d& origin;
  QvGeVector3d& xAxis;
  QvGeVector3d& yAxis;
  QvDbObjectId& named;
  std::int16_t& orthoView;
};

// The group's entry holds the values it replaces: origin, axes, the named UCS and the view.
void writeUcsGroupUndo(QvDbDatabase* database, std::int16_t opcode, const UcsGroupFields& fields) {
  QvDbUndoFiler* undo = database->undoFilerIfRecording();
  if (undo == nullptr) return;
  undo->writeClassTag(QvDbDatabase::staticClass());
  undo->writeInt16(opcode);
  undo->writePoint3d(fields.origin);
  undo->writeVector3d(fields.xAxis);
  undo->writeVector3d(fields.yAxis);
  undo->writeHardPointer(fields.named);
  undo->writeInt16(fields.orthoView);
}

// Changes the five values as one: one pair of notices under the group's name, one undo entry, and
// false when nothing differed.
bool changeUcsGroup(QvDbDatabase* database, const char16_t* name, std::int16_t opcode,
                    const UcsGroupFields& fields, const QvGePoint3d& origin, const QvGeVector3d& xAxis,
                    const QvGeVector3d& yAxis, QvDbObjectId named, std::int16_t orthoView) {
  // One differing value is enough to rewrite and record the whole group, so undo brings back a
  // matching set.
  if (fields.origin == origin && fields.xAxis == xAxis && fields.yAxis == yAxis && fields.named == named &&
      fields.orthoView == orthoView)
    return false;
  const QvString text(name);
  tellReactors(database, [&](QvDbDatabaseReactor& r) { r.headerSysVarWillChange(database, text); });
  qvFireEditorSysVarWillChange(database, text);
  requireHeaderWrite(database);
  // Has to come before the first assignment below, since fields refers to the header itself and
  // would otherwise yield the new values.
  writeUcsGroupUndo(database, opcode, fields);
  fields.origin = origin;
  fields.xAxis = xAxis;
  fields.yAxis = yAxis;
  fields.named = named;
  fields.orthoView = orthoView;
  tellReactors(database, [&](QvDbDatabaseReactor& r) { r.headerSysVarChanged(database, text, true); });
  qvFireEditorSysVarChanged(database, text);
  return true;
}

}  // namespace

// The result tells the caller whether anything changed; the replay ignores it.
bool QvDbDatabase::assignUcsGroup(const QvGePoint3d& origin, const QvGeVector3d& xAxis, const QvGeVector3d& yAxis,
                                  QvDbObjectId namedUcs, std::int16_t orthoView) {
  QvDbHeaderVariables& header = databaseImpl()->header;
  return changeUcsGroup(this, u"UCS", kQvUcsGroupUndoOpcode, {header.ucsorg, header.ucsxdir, header.ucsydir, header.ucsname, header.ucsorthoview},
                        origin, xAxis, yAxis, namedUcs, orthoView);
}

bool QvDbDatabase::assignPaperUcsGroup(const QvGePoint3d& origin, const QvGeVector3d& xAxis,
                                       const QvGeVector3d& yAxis, QvDbObjectId namedUcs, std::int16_t orthoView) {
  QvDbHeaderVariables& header = databaseImpl()->header;
  return changeUcsGroup(this, u"PUCS", kQvPaperUcsGroupUndoOpcode,
                        {header.pucsorg, header.pucsxdir, header.pucsydir, header.pucsname, header.pucsorthoview},
                        origin, xAxis, yAxis, namedUcs, orthoView);
}

// The check runs before the comparison with the stored value. Each row that has a setter also
// needs before and after members of its name in QvDbDatabaseReactor, or the build stops here.
// QV_IF_SETTER decides by the CHECK column whether a row gets a setter.
#define QV_HEADER_VAR(NAME, KIND, FIELD, IMP, MET, CHECK, LO, HI, UNDO, ...)             \
  QV_IF_SETTER(CHECK, void QvDbDatabase::assign##NAME(QV_HEADER_TYPE(KIND) value) {      \
    qvCheckHeaderValue(this, #NAME, value, QV_HEADER_CHECK(CHECK, LO, HI));              \
    changeGeneral(this, #NAME, UNDO, databaseImpl()->header.FIELD, value,                \
                  &QvDbDatabaseReactor::before##NAME, &QvDbDatabaseReactor::after##NAME); \
  })
#include "kit/db/core/header/header_vars.def"

// Dimension variables name themselves in lower case in their errors.
#define QV_DIM_VAR(NAME, KIND, FIELD, IMP, MET, CHECK, LO, HI, UNDO, ...)               \
  void QvDbDatabase::assign##NAME(QV_HEADER_TYPE(KIND) value) {                         \
    qvCheckHeaderValue(this, #FIELD, value, QV_HEADER_CHECK(CHECK, LO, HI));            \
    changeDimension(this, #FIELD, UNDO, databaseImpl()->FIELD, value,                   \
                    &QvDbDatabaseReactor::before##NAME, &QvDbDatabaseReactor::after##NAME); \
  }
#include "kit/db/core/header/dim_vars.def"

namespace {

using HeaderReplayer = void (*)(QvDbDatabase& database, QvDbDwgFiler& filer);
// Ties an undo code to the function that reads the old value from the filer and hands it back to
// the setter.
struct HeaderUndoRow {
  std::int16_t code;
  HeaderReplayer replay;
};

// An annotation scale is recorded by name and needs the database to find the object again; other
// kinds are read from the filer alone.
template <class T>
T replayedValue(QvDbDatabase& database, QvDbDwgFiler& filer) {
  if constexpr (std::is_same_v<T, QV_HEADER_TYPE(AnnoScale)>)
    return qvReadAnnotationScaleUndo(database, filer);
  else
    return qvReadHeaderUndoValue<T>(filer);
}

// Keeps the table row of each kind listed below. A general variable with a setter whose kind has
// no line here leaves an unexpanded name in the table and fails to compile, so a new kind needs
// its line.
#define QV_IF_REPLAYED(KIND, ...) QV_IF_REPLAYED_##KIND(__VA_ARGS__)
#define QV_IF_REPLAYED_AnnoScale(...) __VA_ARGS__
#define QV_IF_REPLAYED_Real(...) __VA_ARGS__
#define QV_IF_REPLAYED_Flag(...) __VA_ARGS__
#define QV_IF_REPLAYED_UInt8(...) __VA_ARGS__
#define QV_IF_REPLAYED_Int8(...) __VA_ARGS__
#define QV_IF_REPLAYED_Int16(...) __VA_ARGS__
#define QV_IF_REPLAYED_Int32(...) __VA_ARGS__
#define QV_IF_REPLAYED_Point3d(...) __VA_ARGS__
#define QV_IF_REPLAYED_Point2d(...) __VA_ARGS__
#define QV_IF_REPLAYED_Vector3d(...) __VA_ARGS__
#define QV_IF_REPLAYED_Id(...) __VA_ARGS__
#define QV_IF_REPLAYED_Color(...) __VA_ARGS__
#define QV_IF_REPLAYED_Text(...) __VA_ARGS__
// The old value goes back through the ordinary setter, so checks and notices run again. If undo is
// recording during the replay, the setter also writes an entry with the value being replaced,
// which can reverse the replay.
#define QV_HEADER_UNDO_ROW(NAME, KIND, UNDO)                                                     \
  {UNDO, [](QvDbDatabase& database, QvDbDwgFiler& filer) {                                       \
     database.assign##NAME(replayedValue<QV_HEADER_TYPE(KIND)>(database, filer));               \
   }},

const HeaderUndoRow kHeaderUndoRows[] = {
#define QV_HEADER_VAR(NAME, KIND, FIELD, IMP, MET, CHECK, LO, HI, UNDO, ...) \
  QV_IF_SETTER(CHECK, QV_IF_REPLAYED(KIND, QV_HEADER_UNDO_ROW(NAME, KIND, UNDO)))
#include "kit/db/core/header/header_vars.def"
#define QV_DIM_VAR(NAME, KIND, FIELD, IMP, MET, CHECK, LO, HI, UNDO, ...) QV_HEADER_UNDO_ROW(NAME, KIND, UNDO)
#include "kit/db/core/header/dim_vars.def"
};

}  // namespace

// Gives access and the undo entry only. It neither stores nor notifies, so call it while the old
// value is still at hand, and store afterwards.
void qvRequireHeaderWrite(QvDbDatabase& database, std::int16_t code, const QvString& replaced) {
  requireHeaderWrite(&database, code, replaced);
}
void qvRequireHeaderWrite(QvDbDatabase& database, std::int16_t code, std::int16_t replaced) {
  requireHeaderWrite(&database, code, replaced);
}

namespace {

// The groups' entries: the UCS groups hand their values back to their setters.
bool replayHeaderGroup(QvDbDatabase& database, std::int16_t code, QvDbDwgFiler& filer) {
  switch (code) {
    case kQvDimVarGroupUndoOpcode: qvReplayDimVarGroupUndo(database, filer); return true;
    // Goes through the setter, which also copies the old style's dimension variables into the
    // header again.
    case kQvDimStyleUndoOpcode: database.assignDIMSTYLE(filer.readSoftPointer()); return true;
    case kQvUcsGroupUndoOpcode:
    case kQvPaperUcsGroupUndoOpcode: {
      // The reads follow the order of writeUcsGroupUndo exactly. They go into locals first because
      // C++ does not fix the order in which call arguments are evaluated.
      const QvGePoint3d origin = filer.readPoint3d();
      const QvGeVector3d xAxis = filer.readVector3d();
      const QvGeVector3d yAxis = filer.readVector3d();
      const QvDbObjectId named = filer.readHardPointer();
      const std::int16_t orthoView = filer.readInt16();
      if (code == kQvUcsGroupUndoOpcode)
        database.assignUcsGroup(origin, xAxis, yAxis, named, orthoView);
      else
        database.assignPaperUcsGroup(origin, xAxis, yAxis, named, orthoView);
      return true;
    }
    default: return false;
  }
}

}  // namespace

// Runs the entry of the given code, with the filer standing just after that code. False means that
// the code is not handled here, and then nothing has been read from the filer.
bool qvReplayHeaderUndo(QvDbDatabase& database, std::int16_t code, QvDbDwgFiler& filer) {
  // Code 0 marks a change without an undo entry, and table rows may carry it. Without this line
  // the search below could take the first such row.
  if (code == 0) return false;
  if (replayHeaderGroup(database, code, filer)) return true;
  QvDbDatabaseImpl& kept = *database.databaseImpl();
  // The codes count from base + 1, so base + 3 restores userTexts[2]. The base itself is not a
  // text's code.
  if (code > kQvUserTextUndoOpcodeBase && code <= kQvUserTextUndoOpcodeBase + QvDbDatabaseImpl::kUserTextCount) {
    kept.userTexts[code - kQvUserTextUndoOpcodeBase - 1] = filer.readString();
    return true;
  }
  if (code == kQvBindTypeUndoOpcode) {
    kept.bindType = filer.readInt16();
    return true;
  }
  // The first row with the code wins, so codes have to be unique across both tables.
  for (const HeaderUndoRow& row : kHeaderUndoRows)
    if (row.code == code) {
      row.replay(database, filer);
      return true;
    }
  return false;
}

// A null scale, or an object that is no context, is written as an empty name, which reads back as
// null.
void qvWriteHeaderUndoValue(QvDbDwgFiler& f, const QvSmartPtr<QvRxObject>& scale) {
  const QvDbObjectContextPtr context = QvDbObjectContextPtr::cast(scale.get());
  f.writeString(context ? context->getName() : QvString());
}

QvSmartPtr<QvRxObject> qvReadAnnotationScaleUndo(QvDbDatabase& database, QvDbDwgFiler& f) {
  // The name is read before any test, so the filer moves past the entry even when no scale can be
  // found.
  const QvString name = f.readString();
  QvDbObjectContextCollection* scales =
      database.objectContextManager()->collectionByName(kQvAnnotationScalesCollection);
  if (name.isEmpty() || scales == nullptr) return QvSmartPtr<QvRxObject>();
  // The lookup happens at replay time, so the result is the scale that bears the name now, not
  // necessarily the object once replaced.
  return QvSmartPtr<QvRxObject>(scales->contextByName(name).get());
}
