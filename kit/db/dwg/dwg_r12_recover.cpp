/*
 * Runs a recovering read of an R12 drawing and turns the damage it meets into entries of a report.
 * attachDatabase passes this object to qvDwgR12ReadDatabase as the receiver of findings; the
 * private overrides build the text for one kind of damage each and hand it to reportFinding.
 * reportSummary prints the error count at the end, whether the read returns or throws a QvError.
 */
#include "kit/db/dwg/dwg_r12_recover.h"

#include <string>

#include "kit/db/core/database/database.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/dwg/dwg_messages.h"
#include "kit/db/dwg/r12/r12_file_controller.h"
#include "kit/db/dwg/r12/r12_messages.h"
#include "kit/db/dwg/r12_check_value_test.h"
#include "kit/rx/error.h"
#include "kit/rx/progress_meter.h"
#include "kit/rx/raise.h"

void QvDwgR12Recover::attachDatabase(QvDbDatabase* database, QvDbHostAppProgressMeter* meter) {
  // Tested before anything is set up, as the database is dereferenced below.
  if (database == nullptr) qvRaise(eQvInvalidInput);
  setAuditInfo(auditRecord());
  startRecovery(*database);
  if (meter != nullptr) {
    meter->startMeter(message(eQvRecoveringDwgFileText));
    meter->setMeterLimit(100);
  }
  try {
    qvDwgR12ReadDatabase(*stream_, *database, meter, auditRecord(), &qvR12CheckValueTest(), this);
  } catch (const QvError&) {
    // The meter is stopped on this path too. The summary comes before the failure line, and the
    // rethrow tells the caller that the read did not finish.
    if (meter != nullptr) meter->stopMeter();
    reportSummary();
    printInfo(message(eQvRecoveryFailedText));
    throw;
  }
  if (meter != nullptr) meter->stopMeter();
  reportSummary();
}

int QvDwgR12Recover::dwgVersion(int* maintenanceRelease) const {
  // The version is the one given at construction; the maintenance release is always 0, and a null
  // pointer means it is not wanted.
  if (maintenanceRelease != nullptr) *maintenanceRelease = 0;
  return version_;
}

void QvDwgR12Recover::reportSummary() { printInfo(message(eQvRecoverErrorCountText, errorCount())); }

void QvDwgR12Recover::fileHeaderDamaged() { reportFinding(message(eQvFileHeaderHasErrorsText), eQvSkipText); }

void QvDwgR12Recover::secondHeaderDamaged() {
  reportFinding(message(eQvSecondFileHeaderHasErrorsText), eQvSkipText);
}

void QvDwgR12Recover::tableDamaged(const char* recordClass) {
  reportFinding(message(eQvTableRecordsHaveErrorsText, recordClass), eQvSkipText);
}

void QvDwgR12Recover::recordDamaged(const char* recordClass, std::size_t index, const QvError& error) {
  reportFinding(message(eQvTableRecordHasErrorText, recordClass, index, error.description()), eQvSkipText);
}

void QvDwgR12Recover::entityDamaged(const char* entityClass, std::size_t address) {
  reportFinding(message(eQvEntityLoadErrorText, entityClass, address), eQvSkipText);
}

void QvDwgR12Recover::handleRepeated(const std::string& handle) {
  reportFinding(message(eQvDuplicateOrInvalidHandleText, handle.c_str()), eQvOk);
}

// The stand-in's name, the index in decimal, is what the read puts in its place.
void QvDwgR12Recover::indexInvalid(int index) {
  const std::string name = std::to_string(index);
  reportFinding(message(eQvInvalidRecordIndexText, index), QvString(name.c_str(), kQvCodePageAnsi1252),
                QvString(name.c_str(), kQvCodePageAnsi1252));
}

void QvDwgR12Recover::checkValueWrong(bool header) {
  // eQvOk and not eQvSkipText, since the data is used despite its wrong check value.
  reportFinding(message(eQvCrcMismatchInText, header ? message(eQvHeaderText) : QvString(u"Object")), eQvOk);
}

void QvDwgR12Recover::addressBad(const char* section, std::size_t address) {
  // The message shows the low 32 bits of the address.
  reportFinding(message(eQvSectionAddressText, section, std::uint32_t(address)), eQvSkipText);
}
