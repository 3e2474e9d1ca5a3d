// The classes of DXF record names, found by the name's key (qvRecordNameKey). The keys' units
// lie one after another in one buffer and an open-addressed table finds them, so entering the
// several hundred classes a load starts with makes no allocation of its own for each.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "kit/rx/wide_string.h"

class QvRxClass;

class QvDxfClassIndex {
 public:
  // Room for count names of about unitsEach units without growing.
  void reserve(std::size_t count, std::size_t unitsEach);
  // Enters cls (not null) under the key of recordName, in place of the class entered before
  // under the same key.
  void assign(const QvString& recordName, QvRxClass* cls);
  // The class entered under key; null for none.
  QvRxClass* find(std::u16string_view key) const;
  // Marks the keys entered so far as built in: isBuiltIn answers true for them from here on.
  void markBuiltIn();
  bool isBuiltIn(std::u16string_view key) const;
  std::size_t size() const { return used_; }

 private:
  struct Slot {
    std::uint32_t at = 0;  // the key's first unit in units_
    std::uint32_t length = 0;
    QvRxClass* cls = nullptr;  // null: the slot is free
    bool builtIn = false;
  };
  static std::uint32_t hashOf(std::u16string_view key);
  std::u16string_view keyOf(const Slot& slot) const { return {units_.data() + slot.at, slot.length}; }
  // The slot holding key, or the free slot where it goes.
  std::size_t slotOf(std::u16string_view key, std::uint32_t hash) const;
  // A table of count slots (a power of two), every key placed again.
  void place(std::size_t count);

  std::u16string units_;
  std::vector<Slot> slots_;
  std::size_t used_ = 0;
};
