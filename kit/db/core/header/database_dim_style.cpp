// The current dimension style and the dimension variables between the header and a dimension
// style record; the undo record of a group of dimension variables and its replay.
#include "kit/db/core/database/database.h"
#include "kit/db/core/database/database_impl.h"
#include "kit/db/core/filers/undo_filer.h"
#include "kit/db/core/header/dim_override_values.h"
#include "kit/db/core/header/header_change_notices.h"
#include "kit/db/core/header/header_undo.h"
#include "kit/db/core/xdata/res_buf.h"
#include "kit/db/core/xdata/res_buf_dwg.h"
#include "kit/rx/class_registration.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/raise.h"

namespace {

// The variable block of a dimension style record; code 20 for null, 63 for another object
// (the database keeps such a block too, but is no style).
template <class Object>
auto& dimStyleBlock(Object* object) {
  if (object == nullptr) qvRaise(eQvNullObjectPointer);
  const QvRxClass* styleClass = qvFindRegisteredClass(u"AcDbDimStyleTableRecord");
  using Block = std::conditional_t<std::is_const_v<Object>, const QvDimensionInfo, QvDimensionInfo>;
  auto* block = dynamic_cast<Block*>(object->impl());
  if (styleClass == nullptr || block == nullptr || !object->runtimeClass()->isDescendantOf(styleClass))
    throw QvError_NotThatKindOfClass(object->runtimeClass(), styleClass);
  return *block;
}

QvResBufPtr groupCodeItem(int code) {
  QvResBufPtr item = QvResBuf::create(qvPlainValueCodes.integer);
  item->setInt16(std::int16_t(code));
  return item;
}

}  // namespace

void QvDbDatabase::assignDIMSTYLE(const QvDbObjectId& id) {
  QvDbDatabaseImpl& state = *databaseImpl();
  if (id == state.header.dimstyle) return;
  const QvDbObjectPtr style = id.safeOpenObject(kQvDbForRead);
  static_cast<void>(dimStyleBlock(style.get()));
  startTransaction();
  try {
    // The database reactors hear the change by name (DIMSTYLE has no before/after pair of its
    // own), then the editor reactors, as of every header setter.
    qvTellHeaderWillChange(this, QvString(u"DIMSTYLE"), nullptr);
    requireWriteAccess(false, true);
    if (QvDbUndoFiler* undo = undoFilerIfRecording()) {
      undo->writeClassTag(QvDbDatabase::staticClass());
      undo->writeInt16(kQvDimStyleUndoOpcode);
      undo->writeSoftPointer(state.header.dimstyle);
    }
    state.header.dimstyle = id;
    qvTellHeaderChanged(this, QvString(u"DIMSTYLE"), nullptr);
    assignDimensionVariablesFrom(style.get());
  } catch (...) {
    abortTransaction();
    throw;
  }
  endTransaction();
}

void QvDbDatabase::assignDimensionVariablesFrom(const QvDbObject* dimStyle) {
  const QvDimensionInfo& from = dimStyleBlock(dimStyle);
  // A copy first: a setter's notice may change the record meanwhile.
  const QvDimensionInfo values = from;
#define QV_DIM_VAR(NAME, KIND, FIELD, ...) assign##NAME(values.FIELD);
#include "kit/db/core/header/dim_vars.def"
}

void QvDbDatabase::copyDimensionVariablesTo(QvDbObject* dimStyle) {
  QvDimensionInfo& to = dimStyleBlock(dimStyle);
  dimStyle->requireWriteAccess(true, true);
  to = static_cast<const QvDimensionInfo&>(*databaseImpl());
}

void QvDbDatabase::recordDimVarGroupUndo(const QvResBuf* chain) {
  requireWriteAccess(false, true);
  QvDbUndoFiler* undo = undoFilerIfRecording();
  if (undo == nullptr) return;
  undo->writeClassTag(QvDbDatabase::staticClass());
  undo->writeInt16(kQvDimVarGroupUndoOpcode);
  for (const QvResBuf* item = chain; item != nullptr; item = item->next().get())
    qvWriteResBufToDwg(undo, item, this);
}

// The values are restored as the pairs come; the values they replace form the new record.
void qvReplayDimVarGroupUndo(QvDbDatabase& database, QvDbDwgFiler& filer) {
  QvDimensionInfo& block = *database.databaseImpl();
  QvResBufPtr replaced = groupCodeItem(0);
  QvResBuf* last = replaced.get();
  for (;;) {
    const QvResBufPtr codeItem = qvReadResBufFromDwg(&filer);
    const int code = codeItem->getInt16();
    if (code == 0) break;
    // A code of no variable kept as a value (the arrowhead names) has nothing to give back.
    if (const QvResBufPtr current = block.dxfValue(code)) {
      last = last->setNext(groupCodeItem(code).get());
      last = last->setNext(current.get());
    }
    const QvResBufPtr value = qvReadResBufFromDwg(&filer);
    block.setDxfValue(code, value.get(), &database);
  }
  last->setNext(groupCodeItem(0).get());
  database.recordDimVarGroupUndo(replaced->next().get());
}
