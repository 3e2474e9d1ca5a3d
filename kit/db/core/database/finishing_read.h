// The controller finishing the read of a database: a full read loads its objects in the
// controller's finishing step, after the database has let the controller go, and what those
// objects do after they are read (a proxy turning back into its object) reports to that read's
// audit record and host services.
#pragma once

class QvDbDatabase;
class QvDbFilerController;

// The controller of the read under way for database on this thread: the database's file
// controller, else the one in its finishing step; null outside a read.
QvDbFilerController* qvReadingController(const QvDbDatabase* database);

// Marks controller as finishing the read of database on this thread for the scope's lifetime.
class QvDbFinishingRead {
 public:
  QvDbFinishingRead(const QvDbDatabase* database, QvDbFilerController* controller);
  ~QvDbFinishingRead();
  QvDbFinishingRead(const QvDbFinishingRead&) = delete;
  QvDbFinishingRead& operator=(const QvDbFinishingRead&) = delete;
  const QvDbDatabase* database() const { return database_; }
  QvDbFilerController* controller() const { return controller_; }
  const QvDbFinishingRead* outer() const { return outer_; }

 private:
  const QvDbDatabase* database_;
  QvDbFilerController* controller_;
  const QvDbFinishingRead* outer_;
};
