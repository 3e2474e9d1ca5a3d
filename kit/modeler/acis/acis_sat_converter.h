// What a model offers those that only convert it: reading SAT or SAB data, writing it in a
// form and version, and the B-rep side to walk it.
#pragma once

#include <cstdint>

#include "kit/ge/brep_interfaces.h"
#include "kit/rx/stream_buf.h"

class ISATConverter {
 public:
  virtual ~ISATConverter() = default;
  // Reads the data (several bodies allowed); false, the model cleared, on any failure.
  virtual bool importSat(QvStreamBuf* stream, std::uint32_t* versionWord, bool standardForm) = 0;
  // Writes the form and version of the word; false on any failure.
  virtual bool exportSat(QvStreamBuf& stream, std::uint32_t versionWord, bool standardForm) = 0;
  virtual QvIBrFile* brepFile() = 0;
};
