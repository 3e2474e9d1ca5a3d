// What keeps a graphics cache model in step with a database: a database reactor that passes
// each entity appended to, changed in or erased from a block on to the model, with the block
// the entity belongs to, so that only the nodes concerned are made again. A changed layer that
// something drew on reaches its layer node the same way.
#pragma once

#include "kit/db/core/object/object_reactor.h"
#include "kit/gs/gs_cache.h"

class QvDbDatabase;

class QvDbGsModelLink : public QvDbDatabaseReactor {
 public:
  // Runs while the database and the model both live; the link holds the model and leaves the
  // database when it goes.
  QvDbGsModelLink(QvDbDatabase* database, QvGsModel* model);
  ~QvDbGsModelLink() override;
  // Takes the link off the database (before the database goes).
  void unlink();

  void addNotice(const QvDbDatabase*, const QvDbObject* object) override;
  void modifyNotice(const QvDbDatabase*, const QvDbObject* object) override;
  void eraseNotice(const QvDbDatabase*, const QvDbObject* object, bool erasing) override;
  void databaseDestroying(QvDbDatabase* database) override;

 private:
  QvDbDatabase* database_;
  QvGsModelPtr model_;
};
using QvDbGsModelLinkPtr = QvSmartPtr<QvDbGsModelLink>;

// A new link of model to database, holding one reference; the model opens drawables by id
// through the database.
QvDbGsModelLinkPtr qvLinkGsModel(QvDbDatabase* database, QvGsModel* model);
