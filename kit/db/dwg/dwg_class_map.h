// Object type numbers of DWG records (R13 on) and the classes they name:
//   1-82      the built-in classes, one table entry per number (0, 9, 58, 59, 75 stay empty);
//   83        the 2004 colour object, only in files of version 25 maintenance 0;
//   498, 499  proxy entity, proxy object;
//   500 + n   file class n (the file's classes section, kept by the database), up to 32767.
// The built-in table itself is the database module's (filled from its class manifest, index =
// type number); the module publishes it here while it exists.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <utility>
#include <span>

#include "kit/db/dwg/dwg_class_answers.h"
#include "kit/db/dwg/dwg_file_classes.h"
#include "kit/rx/rx_class.h"
#include "kit/rx/rx_class_impl.h"

class QvDbDwgClassMap {
 public:
  static constexpr int kEntryCount = 83;
  static constexpr int kProxyEntityNumber = 498;
  static constexpr int kProxyObjectNumber = 499;
  static constexpr int kFirstFileClassNumber = QvDwgFileClasses::kFirstNumber;

  // One entry of the built-in table: a registered descriptor that its table owns, so the class
  // dictionary's references neither keep it alive nor delete it.
  using Entry = QvStaticRxObject<QvDxfClassImpl>;
  // The table: an entry is empty until its class is first registered and then keeps its
  // values, registered or not, until the table goes; 0, 9, 58, 59 and 75 stay empty.
  using BuiltInTable = std::array<std::optional<Entry>, kEntryCount>;

  // The module's table while the module exists (null otherwise); the module publishes it on
  // construction and withdraws it (null) on destruction.
  static void publishBuiltInTable(const BuiltInTable* table);
  static const BuiltInTable* builtInTable();

  // The map over the published built-in table (every entry null when there is none) and the
  // special classes registered under "AcDbProxyEntity", "AcDbProxyObject" and "AcDbColor", as
  // they are when the map is made.
  QvDbDwgClassMap();

  // The entry's index for a built-in class; 498 and 499 for the proxy classes; 0 otherwise.
  int classNumberOf(const QvRxClass* cls) const;
  bool isBuiltInEntry(const QvRxClass* cls) const;
  // Whether a map made now numbers cls other than 0 (classNumberOf), without making one.
  static bool numbersAsBuiltIn(const QvRxClass* cls);
  // The entry of a number (null for the empty ones); 5 for a number outside 0-82.
  const QvRxClass* entry(int number) const;

  // The class of a type number read from a file of the given version, whose file classes are
  // fileClasses (index = number - 500). 5 for type 0; 169 for 83 outside version 25
  // maintenance 0, for 84-497, for the empty entries and for file class numbers without a class.
  const QvRxClass* classForNumber(std::int16_t number, int version, int maintenance,
                                  std::span<const QvRxClass* const> fileClasses) const;
  // The same, given only the file class of number (null when the file has none): a reader
  // looks up the one class an object needs, the file's classes being up to 65036.
  const QvRxClass* classForNumberWithFileClass(std::int16_t number, int version, int maintenance,
                                               const QvRxClass* fileClass) const;
  // The number a writer of the version stores for cls: the built-in number, or the file class
  // number when there is none, when the version is 21 or below and the number is 77-497, or
  // when the version is 23 or below and the number is 80-497.
  int classNumberForWrite(const QvRxClass* cls, int version, const QvDwgFileClasses& fileClasses) const;
  // Whether a writer of the version stores cls under a file class number (the cases above).
  bool writesAsFileClass(const QvRxClass* cls, int version) const;
  // The classes a writer of the version lists in the classes section, numbered 500 on in their
  // order: those of classes (a database's class map, entry i for number 500 + i) without the
  // empty entries, without repeats (a map padded to a number repeats its first class) and
  // without the classes the version stores under their built-in numbers. More than a file can
  // number raise eQvTooManyDwgClasses (QvDwgFileClasses::add).
  QvDwgFileClasses fileClassesForWrite(std::span<const QvRxClass* const> classes, int version) const;

  // Whether objects of cls are entities (no class holds none): a file class says so itself, a
  // registered class derives from "AcDbEntity". Entity records carry the graphics flag after
  // the extended data.
  static bool describesEntities(const QvRxClass* cls);
  // The same, each class's answer kept by the map once asked (a reader or writer asks it of
  // every record's class).
  bool holdsEntities(const QvRxClass* cls) const;

 private:
  // The number of the entry holding cls; -1 when none does.
  int entryNumberOf(const QvRxClass* cls) const;
  // describesEntities with the class "AcDbEntity" looked up into entity while it is null.
  static bool describesEntities(const QvRxClass* cls, const QvRxClass*& entity);

  // The classes behind the numbers with a meaning of their own.
  struct SpecialClasses {
    const QvRxClass* proxyEntity = nullptr;
    const QvRxClass* proxyObject = nullptr;
    const QvRxClass* color = nullptr;
  };

  std::array<const QvRxClass*, kEntryCount> entries_;
  // The entries' classes with their numbers, placed by a hash of the class (open addressing,
  // empty slots null): a class's number is found in a slot or two, not by a walk of the entries.
  static constexpr std::size_t kSlotCount = 256;
  using Slots = std::array<std::pair<const QvRxClass*, int>, kSlotCount>;
  static std::size_t slotOf(const QvRxClass* cls);
  static Slots slotsOf(const std::array<const QvRxClass*, kEntryCount>& entries);
  Slots slots_;
  SpecialClasses specials_;
  mutable QvDwgClassAnswers<bool> entityClasses_;
  // The class "AcDbEntity" once an answer found it registered.
  mutable const QvRxClass* entityClass_ = nullptr;
};
