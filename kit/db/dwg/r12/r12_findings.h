// Where a recovering read of an R12 drawing sends the damage it meets. Given one, the reader
// does not give up at a damaged part: it reports it here and goes on with what it can still
// trust (the auxiliary header behind the block section, the section sentinels, the records'
// lengths and check values). Each call is one finding.
#pragma once

#include <cstddef>
#include <string>

class QvError;

class QvR12Findings {
 public:
  // The file header or its header variables could not be read whole.
  virtual void fileHeaderDamaged() = 0;
  // Neither could the auxiliary header that repeats the layout behind the block section.
  virtual void secondHeaderDamaged() = 0;
  // A table whose records cannot be read (the rest of it is left out).
  virtual void tableDamaged(const char* recordClass) = 0;
  // One table record that cannot be read (the next one is read all the same).
  virtual void recordDamaged(const char* recordClass, std::size_t index, const QvError& error) = 0;
  // An entity record that cannot be read, of class entityClass ("" for an unknown kind),
  // starting at address.
  virtual void entityDamaged(const char* entityClass, std::size_t address) = 0;
  // An entity's handle that an earlier entity already has: the entity gets a new one.
  virtual void handleRepeated(const std::string& handle) = 0;
  // A table index past the table's records: a record named by the index stands in.
  virtual void indexInvalid(int index) = 0;
  // A check value that does not match ("Header", or "Object" for an entity record).
  virtual void checkValueWrong(bool header) = 0;
  // A section's address lies outside the file: the section is not read.
  virtual void addressBad(const char* section, std::size_t address) = 0;

 protected:
  ~QvR12Findings() = default;
};
