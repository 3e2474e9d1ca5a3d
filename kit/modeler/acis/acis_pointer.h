// A record's pointer field: a record index while reading, the entity once resolved.
#pragma once

#include <cstdint>

namespace ACIS {

class Entity;
class File;

class Pointer {
 public:
  // A pointer made in memory: resolved, to target (null for none).
  Pointer(Entity* target = nullptr) : target_(target) {}  // NOLINT: a pointer converts
  // A pointer as read: unresolved, with the record index (-1 for none).
  static Pointer unresolved(std::int32_t index) {
    Pointer pointer;
    pointer.resolved_ = false;
    pointer.index_ = index;
    return pointer;
  }

  bool isResolved() const { return resolved_; }
  std::int32_t storedIndex() const { return index_; }
  // The target; code 6 while unresolved.
  Entity* get() const;
  Entity* operator->() const { return get(); }
  // Turns the index into the file's entity at that position (null for -1 or past the end).
  // Code 6 without a file. While the file collects a selection the target is offered to it.
  void resolve(File* file);
  // The number written: the stored index while unresolved, -1 for null, else the target's
  // record index.
  std::int32_t writtenIndex() const;

 private:
  bool resolved_ = true;
  std::int32_t index_ = -1;
  Entity* target_ = nullptr;
};

}  // namespace ACIS
