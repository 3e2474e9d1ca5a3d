// The header keeps one set of sheet values for model space (LIMMIN, LIMMAX, EXTMIN, EXTMAX,
// INSBASE, LIMCHECK) and one for the current paper layout (PLIMMIN, PLIMMAX, PEXTMIN, PEXTMAX,
// PINSBASE, PLIMCHECK, PSLTSCALE, PUCSNAME); each layout keeps its own copy. The updater copies
// every change of these header values into the model or the current paper layout; making a
// layout current goes the other way.
#pragma once

#include "kit/db/core/object/object.h"
#include "kit/db/core/object/object_reactor.h"

class QvDbDatabase;
class QvDbLayout;

// Pushes the layout's values into the header: a paper layout its PSLTSCALE, PLIMCHECK,
// PINSBASE, limits (with the paper of a new sheet: A4 for metric drawings, Letter otherwise)
// and extents, then its overall viewport publishes the paper-space UCS and, with a second
// viewport on the sheet, the last active one the model-space UCS; the model layout makes sure
// the viewport table has its "*Active" record.
void qvMakeLayoutCurrentInDatabase(QvDbDatabase& database, QvDbObjectId layout);

// The object that shows the current view: with model the active viewport record ("*Active"),
// else the current layout's overall viewport (null when its sheet has none). The opens' codes
// pass on.
QvDbObjectPtr qvOpenActiveViewport(bool model, QvDbDatabase& database);

// The copies a new database's default contents make once (write access on the layout): the
// header's paper values into a paper layout, its model values into the model layout (not the
// limits' minimum, which stays at the layout's default).
void qvUpdatePaperLayoutFromHeader(QvDbLayout* layout);
void qvUpdateModelLayoutFromHeader(QvDbLayout* layout);

// The one updater of the process (a static object: counting does nothing to it).
class QvDbLayoutUpdater : public QvDbDatabaseReactor {
 public:
  static QvDbLayoutUpdater& instance();
  // Adds the updater to database's reactors unless it is there.
  static void attachTo(QvDbDatabase& database);

  void addReference() override {}
  void releaseReference() override {}

  void afterINSBASE(const QvDbDatabase* database) override;
  void afterEXTMIN(const QvDbDatabase* database) override;
  void afterEXTMAX(const QvDbDatabase* database) override;
  void afterLIMMIN(const QvDbDatabase* database) override;
  void afterLIMMAX(const QvDbDatabase* database) override;
  void afterLIMCHECK(const QvDbDatabase* database) override;
  void afterPINSBASE(const QvDbDatabase* database) override;
  void afterPLIMCHECK(const QvDbDatabase* database) override;
  void afterPEXTMIN(const QvDbDatabase* database) override;
  void afterPEXTMAX(const QvDbDatabase* database) override;
  void afterPLIMMIN(const QvDbDatabase* database) override;
  void afterPLIMMAX(const QvDbDatabase* database) override;
  void afterPUCSNAME(const QvDbDatabase* database) override;
  void afterPSLTSCALE(const QvDbDatabase* database) override;
};
