// The raw keeper of the whole-file tests: installed as the creation function of the built-in
// classes that are not built yet, it keeps what follows an R13-R2000 record's extended data
// (the data bits and the handle bits) as it was read and writes it back unchanged, so that a
// drawing whose classes are not all built can be read and written again. Test-only: no
// program links it.
#pragma once

#include <vector>

#include "kit/db/core/object.h"
#include "kit/db/dwg/dwg_bit_array.h"

class KwriteRawKeeper : public QvDbObject {
 public:
  explicit KwriteRawKeeper(QvRxClass* cls);
  QvRxClass* runtimeClass() const override { return class_; }
  QvResultCode readDwgFields(QvDbDwgFiler* filer) override;
  QvResultCode writeDwgFields(QvDbDwgFiler* filer) const override;

 private:
  QvRxClass* class_;
  QvDwgBitArray data_;
  QvDwgBitArray handles_;
};

// Installs the keeper on every built-in class without creation function; returns the classes
// it was installed on, for kwriteRemoveRawKeeper.
std::vector<QvRxClass*> kwriteInstallRawKeeper();
void kwriteRemoveRawKeeper(const std::vector<QvRxClass*>& classes);
