// What the object base asks of an object's owned-entity list (block definitions, complex
// entities): the list lives in a higher library and answers through this interface.
#pragma once

class QvOwnedEntities {
 public:
  // Called when the owner has just been added to a database: entities held as objects while
  // the owner was outside become resident under it, in list order.
  virtual void makeResident() = 0;

 protected:
  ~QvOwnedEntities() = default;
};
