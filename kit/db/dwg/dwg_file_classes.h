// The classes a DWG writer lists in the classes section, numbered from 500 in their order, with
// the number of each class found in a slot or two (not by a walk of the list).
//
// Readers take an object's type number as a signed 16-bit value, so the last number a file
// class can have is 32767: a file lists at most 32268 classes.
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
  static constexpr int kLastNumber = INT16_MAX;
  static constexpr std::size_t kMostClasses = std::size_t(kLastNumber - kFirstNumber + 1);

  QvDwgFileClasses() = default;
  // Each class of listed added in its order.
  explicit QvDwgFileClasses(std::span<const QvRxClass* const> listed);

  // Lists cls under the next number, unless it is null or listed already. A class beyond the
  // last number raises eQvTooManyDwgClasses, naming the limit: no class takes a number that
  // a file's 16 bits would turn into another's.
  void add(const QvRxClass* cls);
  // The classes in number order (index i for number 500 + i).
  std::span<const QvRxClass* const> classes() const { return classes_; }
  // 500 plus the class's place in the list; QvError_InvalidKey (38) when it is not listed.
  int numberOf(const QvRxClass* cls) const;

 private:
  std::vector<const QvRxClass*> classes_;
  QvDwgClassAnswers<int> numbers_;
};
