// What the object base asks of an object's owned-entity list (block definitions, complex
// entities): the list lives in a higher library and answers through this interface.
#pragma once

class QvDbDwgFiler;
class QvEntityContainer;

class QvOwnedEntities {
 public:
  // Called when the owner has just been added to a database: entities held as objects while
  // the owner was outside become resident under it, in list order.
  virtual void makeResident() = 0;
  // The list itself, which the owner's undo state leaves out: written after that state into
  // the record that makes the owner again once it handed its id over, and read back into the
  // owner made again (code 46 when the count read exceeds what the filer holds).
  virtual void writeUndoData(QvDbDwgFiler* filer) = 0;
  virtual void readUndoData(QvDbDwgFiler* filer) = 0;

 protected:
  ~QvOwnedEntities() = default;

 private:
  // The entity container is the one list made on this interface, so the entities library
  // turns an owner's list into it by a static cast.
  QvOwnedEntities() = default;
  friend class QvEntityContainer;
};
