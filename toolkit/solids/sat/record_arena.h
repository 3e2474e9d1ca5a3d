// Memory for the records one parse makes: taken in runs from blocks that go all at once with
// the arena, so that a record costs no heap allocation of its own.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

class SatRecordArena {
 public:
  SatRecordArena() = default;
  SatRecordArena(const SatRecordArena&) = delete;
  SatRecordArena& operator=(const SatRecordArena&) = delete;

  // While a Use lives, the records made on its thread take their memory from its arena (the
  // arena in use before comes back after it). The arena must outlive its records.
  class Use {
   public:
    explicit Use(SatRecordArena& arena);
    ~Use();
    Use(const Use&) = delete;
    Use& operator=(const Use&) = delete;

   private:
    SatRecordArena* previous_;
  };

  // size bytes for one record: from the arena in use, or from the heap when none is.
  static void* allocate(size_t size);
  // Gives back what allocate gave: to the heap, or (from an arena) nothing until the arena goes.
  static void release(void* memory);

 private:
  void* take(size_t bytes);

  std::vector<std::unique_ptr<std::byte[]>> blocks_;
  std::byte* next_ = nullptr;
  size_t left_ = 0;       // bytes of the last block after next_
  size_t blockSize_ = 0;  // the size the last block was made for
};
