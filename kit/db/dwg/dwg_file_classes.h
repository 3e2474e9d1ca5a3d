// The classes a DWG writer lists in the classes section, numbered from 500 in their order, with
// the number of each class found in a slot or two (not by a walk of the list).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "kit/db/dwg/dwg_class_answers.h"

class QvRxClass;

class QvDwgFileClasses {
 public:
  static constexpr int kFirstNumber = 500;

  QvDwgFileClasses() = default;
  // Each class of listed added in its order.
  explicit QvDwgFileClasses(std::span<const QvRxClass* const> listed);

  // Lists cls under the next number, unless it is null or listed already.
  void add(const QvRxClass* cls);
  // The classes in number order (index i for number 500 + i).
  std::span<const QvRxClass* const> classes() const { return classes_; }
  // 500 plus the class's place in the list; QvError_InvalidKey (38) when it is not listed.
  int numberOf(const QvRxClass* cls) const;

 private:
  std::vector<const QvRxClass*> classes_;
  QvDwgClassAnswers<int> numbers_;
};
