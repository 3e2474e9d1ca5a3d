// Reading a drawing into the database and writing it out: the steps around the file
// controllers, which the entry points (file_entry_points.h) make.
#include <utility>

#include "kit/db/core/database/database.h"
#include "kit/db/core/database/db_services.h"
#include "kit/db/core/database/database_impl.h"
#include "kit/db/core/database/database_nesting.h"
#include "kit/db/core/database/finishing_read.h"
#include "kit/db/core/filers/file_entry_points.h"
#include "kit/db/core/filers/undo_filer.h"
#include "kit/db/core/object/audit_info.h"
#include "kit/db/core/object/editor.h"
#include "kit/rx/error.h"
#include "kit/rx/host_app_services.h"
#include "kit/rx/raise.h"
#include "kit/rx/runtime.h"
#include "kit/rx/rx_class.h"
#include "kit/rx/system_services.h"
#include "kit/db/core/object/core_messages.h"

namespace {

// Marks the database as being saved for its lifetime.
class SavingMark {
 public:
  explicit SavingMark(bool& saving) : saving_(saving) { saving_ = true; }
  ~SavingMark() { saving_ = false; }
  SavingMark(const SavingMark&) = delete;
  SavingMark& operator=(const SavingMark&) = delete;

 private:
  bool& saving_;
};

// The changes a save makes (the preparation for the version written) are recorded from an
// undo mark and taken back after the write, also when the write fails, so that the database is
// as it was before the save; the taking back leaves no step to redo, and what a redo replayed
// before the save it replays after it. A save inside a transaction is not bracketed. Without
// wanted the changes are recorded all the same (recording a change files the object, which
// settles the forms it keeps, so the file is the same) and left as the step in progress, but
// the objects' images are written to nowhere: nothing will take the step back. A database
// whose recording is switched off records the save's changes all the same when they are to be
// taken back: the switch is off again once they are.
class SaveTakenBack {
 public:
  SaveTakenBack(QvDbDatabase& database, bool wanted)
      : database_(database),
        pending_(database.transactionDepth() == 0),
        wanted_(wanted),
        classCount_(database.databaseImpl()->classMap().entryCount()) {
    if (!pending_) return;
    if (QvDbUndoFiler* undo = database_.undoFiler()) redoBefore_ = undo->redoPartner(false);
    database_.startUndoMark();
    if (!wanted_) {
      database_.undoFiler()->dropOuterImages();
      return;
    }
    // The switch itself, not through setUndoRecordingOff, which records the switching.
    recordingWasOff_ = database_.isUndoRecordingOff();
    database_.databaseImpl()->undoFlags &= ~std::uint32_t(kQvUndoRecordingOff);
  }
  ~SaveTakenBack() {
    try {
      takeBack();
    } catch (...) {  // the failure of the save itself is what the caller hears
    }
    switchRecordingOffAgain();  // also when the take-back failed twice
  }
  SaveTakenBack(const SaveTakenBack&) = delete;
  SaveTakenBack& operator=(const SaveTakenBack&) = delete;

  // A take-back that fails part way (memory running out) leaves the save's changes whole and
  // its records in place: one more go takes them back. When that fails too, the save's changes
  // stay and nothing is left to redo: neither what the failed replays recorded nor what a redo
  // replayed before the save.
  void takeBack() {
    if (!pending_ || !wanted_) return;
    pending_ = false;
    try {
      undoTwice();
    } catch (...) {
      database_.undoFiler()->setRedoPartner(nullptr);
      throw;
    }
    database_.undoFiler()->setRedoPartner(redoBefore_.get());
    switchRecordingOffAgain();
    forgetClassesListedForTheSave();
  }

 private:
  void undoTwice() {
    try {
      database_.undo();
    } catch (const QvError&) {
      database_.undo();
    }
  }

  void switchRecordingOffAgain() {
    if (recordingWasOff_) database_.databaseImpl()->undoFlags |= kQvUndoRecordingOff;
    recordingWasOff_ = false;
  }

  // The classes the save listed for the file written alone (the built-in classes an older file
  // numbers as file classes, the wrapper classes of proxies) leave the drawing's class list
  // again, so that a later save of another version lists what a first one would. The other
  // classes the save entered (a class of its own an object added, the class a proxy stands
  // for) stay in their order, moving up over the ones taken out: with the save's changes taken
  // back nothing holds their numbers. A padding entry stays, and so does what is before it.
  void forgetClassesListedForTheSave() {
    const auto listedForTheSave = [](const QvRxObject* value) {
      const auto* cls = dynamic_cast<const QvRxClass*>(value);
      const QvDbServices& services = qvDbServices();
      return cls != nullptr && ((services.builtInClass != nullptr && services.builtInClass(cls)) ||
                                (services.saveOnlyClass != nullptr && services.saveOnlyClass(cls)));
    };
    database_.databaseImpl()->classMap().removeTrailingEntries(classCount_, listedForTheSave);
  }

  QvDbDatabase& database_;
  bool pending_;
  bool wanted_;
  std::int32_t classCount_;
  bool recordingWasOff_ = false;
  QvDbUndoFilerPtr redoBefore_;  // what a redo replayed before the save
};

QvDbHostAppProgressMeter* meterOf(const QvDbDatabase& database) {
  QvDbHostAppServices* services = database.appServices();
  return services != nullptr ? services->progressMeter() : nullptr;
}

// The standard objects of a drawing read, each missing one reported to info (when given) and
// made.
void ensureStandardObjects(QvDbDatabase& database, QvAuditInfo* info) {
  if (const QvDbStandardObjectsCheck check = qvDbServices().standardObjects) check(database, info, true);
}

}  // namespace

QvString qvStreamFileName(QvStreamBuf& stream) {
  try {
    return stream.fileName();
  } catch (const QvError& error) {
    if (error.code() != eQvNotApplicable) throw;
    return QvString();
  }
}

void QvDbFilerController::attachDatabase(QvDbDatabase* database, QvDbHostAppProgressMeter* meter) {
  if (database == nullptr) qvRaise(eQvInvalidInput);
  database_ = database;
  meter_ = meter;
  database->databaseImpl()->fileController = QvDbFilerControllerPtr(this);
  database->databaseImpl()->pager();
}

void QvDbDatabase::readFile(QvStreamBuf* stream, bool partialLoad, QvAuditInfo* auditInfo,
                            const QvString& password, int) {
  if (stream == nullptr) qvRaise(eQvInvalidInput);
  QvDbDatabaseImpl& impl = *databaseImpl_;
  impl.fileName = qvStreamFileName(*stream);
  if (impl.blockTableId.isNull()) {
    impl.header.insunits = 0;
    impl.header.dwgcodepage = std::int32_t(qvSystemServices()->systemCodePage());
  }
  QvDbFilerControllerPtr controller = qvCreateFileController(stream, auditInfo != nullptr);
  controller->setAuditRecord(auditInfo);
  controller->setPassword(password);
  controller->setPartialLoad(partialLoad && controller->isReady() && auditInfo == nullptr);
  if (controller->partialLoad()) qvFireEvent([&](QvRxEventReactor& r) { r.partialLoadStarting(this); });
  try {
    impl.readingFile = true;
    controller->attachDatabase(this, meterOf(*this));
    if (!controller->partialLoad()) closeFileController();
    impl.readingFile = false;
  } catch (...) {
    impl.readingFile = false;
    impl.fileController.release();
    throw;
  }
  // A drawing without a model space block is refused, naming what it lacks.
  if (modelSpaceId().isNull()) throw QvError_About(eQvNullObjectId, u"the model space block (*Model_Space)");
  QvDbObjectPtr(modelSpaceId().safeOpenObject(kQvDbForRead));
  // Every drawing read holds its standard objects, made when the file lacks them; an on-demand
  // open checks them when its load completes, so that the open reads no more than it is asked.
  if (!fileController()) ensureStandardObjects(*this, auditInfo);
  // Every drawing read has its "Model" and paper layouts, bound to their blocks both ways.
  if (const QvDbLayoutOps* layouts = qvDbServices().layouts; layouts && layouts->createDefaultLayouts)
    layouts->createDefaultLayouts(*this);
  // A drawing read without a scale list gets the default one when it first asks for it (its
  // current annotation scale, its scale collection or a scale conversion), never here: a copy
  // of a drawing that never asks holds the objects its file held and no more.
  // A read with an audit record (a recovering read) ends with an audit of the whole drawing,
  // its repairs reported to that record.
  if (auditInfo != nullptr) {
    auditInfo->printInfo(qvAuditMessage(appServices(), eQvAuditRecoveredDatabaseText));
    audit(auditInfo);
  }
  // A drawing read records its changes from the first undo mark on (a save takes its own back).
  if (QvDbObject::impl()->nestingCount() > 0) adjustNestingCount(false);
}

void QvDbDatabase::closeFileController() {
  QvDbFilerControllerPtr controller = std::move(databaseImpl_->fileController);
  if (!controller) return;
  {
    QvDbNestingRaised nesting(*this);
    const QvDbFinishingRead finishing(this, controller.get());
    controller->finishHook();
  }
  // The whole file is read now: an on-demand open gets the check its open left out.
  if (controller->partialLoad()) ensureStandardObjects(*this, nullptr);
}

QvDbFilerController* QvDbDatabase::fileController() const {
  return databaseImpl_->fileController.get();
}

QvString QvDbDatabase::filename() const { return databaseImpl_->fileName; }

void QvDbDatabase::writeFile(QvStreamBuf* stream, int fileType, QvDbFileVersion version,
                             bool savePreview, int dxfPrecision) {
  saveFile(stream, fileType, version, savePreview, dxfPrecision, true);
}

void QvDbDatabase::writeFileKeepingPreparation(QvStreamBuf* stream, int fileType, QvDbFileVersion version,
                                               bool savePreview, int dxfPrecision) {
  saveFile(stream, fileType, version, savePreview, dxfPrecision, false);
}

void QvDbDatabase::saveFile(QvStreamBuf* stream, int fileType, QvDbFileVersion version, bool savePreview,
                            int dxfPrecision, bool takeBack) {
  if (fileType == 0 && version <= kQvDwgVersionR12) savePreview = false;
  if (fileType != 0 && version <= kQvDwgVersionR14) savePreview = false;
  if (stream == nullptr) qvRaise(eQvInvalidInput);
  const QvString fileName = qvStreamFileName(*stream);
  qvFireEvent([&](QvRxEventReactor& r) { r.saveStarting(this, fileName); });
  try {
    closeFileController();
    if (fileType < 0 || fileType > 2) qvRaise(eQvInvalidInput);
    SaveTakenBack takenBack(*this, takeBack);
    {
      const SavingMark saving(databaseImpl_->savingFile);
      if (fileType == 0)
        qvWriteDwgStream(this, stream, version, savePreview);
      else
        qvWriteDxfStream(this, stream, version, fileType, savePreview, dxfPrecision);
    }
    takenBack.takeBack();
  } catch (...) {
    qvFireEvent([&](QvRxEventReactor& r) { r.saveAborted(this); });
    throw;
  }
  databaseImpl_->fileName = fileName;
  qvFireEvent([&](QvRxEventReactor& r) { r.saveEnded(this, fileName); });
}

void QvDbDatabase::writeToStream(QvStreamBuf* stream, int fileType, QvDbFileVersion version,
                                 bool savePreview, int dxfPrecision) {
  writeFile(stream, fileType, version, savePreview, dxfPrecision);
}

namespace {
thread_local bool writingDxfFormOfAnotherFile = false;
}  // namespace

bool qvWritingDxfFormOfAnotherFile() { return writingDxfFormOfAnotherFile; }
QvDxfFormOfAnotherFileScope::QvDxfFormOfAnotherFileScope() : before_(writingDxfFormOfAnotherFile) {
  writingDxfFormOfAnotherFile = true;
}
QvDxfFormOfAnotherFileScope::~QvDxfFormOfAnotherFileScope() { writingDxfFormOfAnotherFile = before_; }
