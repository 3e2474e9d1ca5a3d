// The recovering reader of damaged R12-and-older DWG files. It reads as the R12 loader does,
// but a damaged file header, table, table record or entity record is reported to the read's
// audit record and the read goes on: lost section addresses come from the auxiliary header
// behind the block section or from the section sentinels, a damaged entity record is passed
// over by its length or by a search for the next record whose check value holds, a table index
// past its table gets a record named by the index. Check values are always tested; a wrong
// one is reported and the data used.
#pragma once

#include "kit/db/core/filers/filer_controller.h"
#include "kit/db/dwg/dwg_recover_base.h"
#include "kit/db/dwg/r12/r12_findings.h"
#include "kit/rx/stream_buf.h"

class QvDwgR12Recover : public QvDbFilerController, public QvDbRecover, private QvR12Findings {
 public:
  QvDwgR12Recover(QvStreamBuf* stream, int version) : stream_(stream), version_(version) {}

  // The whole recovering read (20 without an audit record), then the summary; an error that
  // still ends it is reported ("Recovery failed.") and thrown on.
  void attachDatabase(QvDbDatabase* database, QvDbHostAppProgressMeter* meter) override;
  bool isReady() const override { return false; }
  int dwgVersion(int* maintenanceRelease = nullptr) const override;
  void reportSummary() override;

 private:
  void fileHeaderDamaged() override;
  void secondHeaderDamaged() override;
  void tableDamaged(const char* recordClass) override;
  void recordDamaged(const char* recordClass, std::size_t index, const QvError& error) override;
  void entityDamaged(const char* entityClass, std::size_t address) override;
  void handleRepeated(const std::string& handle) override;
  void indexInvalid(int index) override;
  void checkValueWrong(bool header) override;
  void addressBad(const char* section, std::size_t address) override;

  QvStreamBufPtr stream_;
  int version_;
};
