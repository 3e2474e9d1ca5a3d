// The table style an object of the table data looks up, kept while a hold lives: a step that
// asks for the style per cell and edge (the conversion of a table content into the cell
// records) opens it once.
#pragma once

#include <utility>

#include "kit/db/objects/styles/table_style.h"

class QvTableStyleHold;

// The slot an object keeps for its held style. A copy of the object starts with an empty slot.
class QvTableStyleSlot {
 public:
  QvTableStyleSlot() = default;
  QvTableStyleSlot(const QvTableStyleSlot&) {}
  QvTableStyleSlot& operator=(const QvTableStyleSlot&) { return *this; }

  // What lookUp answers; while a hold lives, its first answer (one that raises is not kept)
  // serves every later call until the hold ends.
  template <class LookUp>
  QvDbTableStyleSmartPtr answer(LookUp&& lookUp) const {
    if (held_ == nullptr) return std::forward<LookUp>(lookUp)();
    if (!*held_) *held_ = std::forward<LookUp>(lookUp)();
    return *held_;
  }

 private:
  friend class QvTableStyleHold;
  // The style the innermost hold keeps (null before its first answer); null without a hold.
  mutable QvDbTableStyleSmartPtr* held_ = nullptr;
};

// Keeps the style a slot answers, opened for read, from its first answer until the hold ends;
// for a step that changes neither the style's id nor the style. Holds nest: an inner one keeps
// its own answer, and the outer one's serves again once it ends.
class QvTableStyleHold {
 public:
  explicit QvTableStyleHold(const QvTableStyleSlot& slot) : slot_(slot), outer_(slot.held_) { slot_.held_ = &held_; }
  ~QvTableStyleHold() { slot_.held_ = outer_; }
  QvTableStyleHold(const QvTableStyleHold&) = delete;
  QvTableStyleHold& operator=(const QvTableStyleHold&) = delete;

 private:
  const QvTableStyleSlot& slot_;
  QvDbTableStyleSmartPtr* outer_;
  QvDbTableStyleSmartPtr held_;
};
