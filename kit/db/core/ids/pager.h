// The object paging list: loaded objects' stubs in order of last use, so that a host limiting
// memory can page objects out and have the loader read them in again. A database makes its
// pager only when the host hands out a page controller; this program's host hands out none,
// so no pager exists here and the list is only the mechanism for hosts that supply one.
//
// The list is circular through an anchor stub (the database's own): least recently used after
// the anchor, most recently used before it. Each listed stub keeps its node as its extension
// of kind kQvStubExtPagerNode.
#pragma once

#include <cstdint>
#include <memory>

#include "kit/db/core/ids/kit_allocated.h"
#include "kit/rx/rx_object.h"

class QvDbDatabase;
class QvDbStub;

// What a host supplies to page a database's objects.
class QvDbPageController : public QvRxObject {
 public:
  // Bit 1 keeps the list of loaded objects (and allows unloading), bit 2 allows paging.
  virtual std::uint32_t pagingFlags() const = 0;
  virtual void setDatabase(QvDbDatabase* database) = 0;
};

class QvDbPager : public QvKitAllocated {
 public:
  static constexpr std::uint32_t kKeepsLoadedList = 1;
  static constexpr std::uint32_t kPages = 2;

  // A pager over controller's flags with anchor's list, or null when the flags ask for none:
  // paging is on, or the loaded list is on and the file was read to its end.
  static std::unique_ptr<QvDbPager> create(QvDbPageController* controller, bool fileReadDone,
                                           QvDbStub* anchor);
  QvDbPager(const QvDbPager&) = delete;
  QvDbPager& operator=(const QvDbPager&) = delete;
  // Takes every node off the list and releases the controller.
  ~QvDbPager();

  // The loader read stub's object: it moves (or is added) to the most recently used end with
  // datum. Nothing unless the loaded list is kept.
  void appendLoaded(QvDbStub* stub, std::uint32_t datum);
  // stub's object was closed: it moves (or is added) to the most recently used end.
  void touch(QvDbStub* stub);
  // Takes every node off the list (the pager keeps its controller).
  void clearList();

  std::uint32_t flags() const { return flags_; }
  QvDbStub* anchor() const { return anchor_; }
  // The neighbours of a listed stub and its datum; null neighbours and 0 when not listed.
  static QvDbStub* next(QvDbStub* stub);
  static QvDbStub* previous(QvDbStub* stub);
  static std::uint32_t datum(QvDbStub* stub);

 private:
  struct Node;
  QvDbPager(std::uint32_t flags, QvDbPageController* controller, QvDbStub* anchor);
  // stub's node taken out of the list, or a new one; the caller links it in again.
  Node* unlinkOrCreate(QvDbStub* stub);
  void linkBeforeAnchor(QvDbStub* stub, Node* node);

  std::uint32_t flags_;
  QvSmartPtr<QvDbPageController> controller_;
  QvDbStub* anchor_;
};
