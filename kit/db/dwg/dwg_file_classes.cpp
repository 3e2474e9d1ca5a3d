/*
 * Builds the numbered list of file classes, keeping the vector and the class-to-number table in
 * step so that order and lookup agree.
 */
#include "kit/db/dwg/dwg_file_classes.h"

#include "kit/db/dwg/dwg_messages.h"
#include "kit/rx/error.h"

static_assert(QvDwgFileClasses::kMostClasses == 32268, "the limit the error names");

QvDwgFileClasses::QvDwgFileClasses(std::span<const QvRxClass* const> listed) {
  for (const QvRxClass* cls : listed) add(cls);
}

void QvDwgFileClasses::add(const QvRxClass* cls) {
  if (cls == nullptr || numbers_.find(cls) != nullptr) return;
  if (classes_.size() == kMostClasses)
    throw QvError_About(eQvTooManyDwgClasses, u"a file numbers at most 32268 (500 to 32767)");
  // The size is read before the class is appended, so the first class gets 500 and the third 502.
  numbers_.keep(cls, kFirstNumber + int(classes_.size()));
  classes_.push_back(cls);
}

int QvDwgFileClasses::numberOf(const QvRxClass* cls) const {
  const int* number = numbers_.find(cls);
  if (number == nullptr) throw QvError_InvalidKey();
  return *number;
}
