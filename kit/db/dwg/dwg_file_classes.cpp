#include "kit/db/dwg/dwg_file_classes.h"

#include "kit/rx/error.h"

QvDwgFileClasses::QvDwgFileClasses(std::span<const QvRxClass* const> listed) {
  for (const QvRxClass* cls : listed) add(cls);
}

void QvDwgFileClasses::add(const QvRxClass* cls) {
  if (cls == nullptr || numbers_.find(cls) != nullptr) return;
  numbers_.keep(cls, kFirstNumber + int(classes_.size()));
  classes_.push_back(cls);
}

int QvDwgFileClasses::numberOf(const QvRxClass* cls) const {
  const int* number = numbers_.find(cls);
  if (number == nullptr) throw QvError_InvalidKey();
  return *number;
}
