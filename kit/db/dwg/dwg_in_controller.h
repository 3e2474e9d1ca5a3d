// Loading on demand: a loader leaves a resolver in the stub of every object still in the file.
// Opening the stub asks the resolver for the object, which has the controller read it from its
// file offset; at the end of a complete load (finishHook) every stub still waiting is loaded.
// Loading nests (an object's reader opens another): the depth is bounded, and a stub asked
// for while its own object is being read is a cycle; both give 169 for the object.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "kit/db/core/object/object.h"
#include "kit/db/core/ids/stub.h"
#include "kit/db/dwg/dwg_file_controller.h"

class QvDwgInController;

// The stand-in a loader leaves in a stub: asked for any protocol, it has its controller (which
// it keeps alive) read the object and answers for the object. Resolvers are made only in a
// room: blocks of kPerBlock, one allocation a block, each block freed when its last resolver
// goes and the room makes no more in it.
class QvObjLoadResolver : public QvRxObject {
 public:
  static constexpr int kPerBlock = 64;
  class Room;

  QvObjLoadResolver(QvDwgInController* controller, QvDbStub* stub, std::uint64_t offset);
  QvRxObject* queryProtocol(const QvRxClass* cls) const override;
  std::uint64_t offset() const { return offset_; }

  // Code 9 when a block cannot be allocated (the room is unchanged then).
  static void* operator new(std::size_t size, Room& room);
  static void operator delete(void* block, Room& room) noexcept;
  static void operator delete(void* block) noexcept;

 private:
  QvDbFilerControllerPtr controller_;
  QvDbStub* stub_;
  std::uint64_t offset_;
};

// Where a controller makes its resolvers: the block being filled, held until it is full or
// the room goes.
class QvObjLoadResolver::Room {
 public:
  Room() = default;
  Room(const Room&) = delete;
  Room& operator=(const Room&) = delete;
  ~Room();
  void* take(std::size_t size);

 private:
  struct Block;
  friend class QvObjLoadResolver;
  static void release(Block* block);
  Block* current_ = nullptr;
};

class QvDwgInController : public QvDwgFileController {
 public:
  // Nested loads deeper than this give 169.
  static constexpr int kMaxLoadDepth = 64;

  // Puts a resolver for the object at offset into stub (flag kQvStubLoadPending).
  void leaveResolver(QvDbStub* stub, std::uint64_t offset);
  // The object of stub, read from offset the first time (the stub holds it from then on).
  QvDbObjectPtr loadOnDemand(QvDbStub* stub, std::uint64_t offset);
  // Loads every stub of the database still waiting for its object. A failing object does not
  // stop the others; the first failure is thrown at the end.
  void loadPendingObjects();
  // The stubs of the database still waiting for their objects, in handle order.
  std::vector<QvDbStub*> pendingStubs() const;
  // Reads the preview section at the preview address into the three arrays (header data,
  // bitmap, metafile): the entry count, or the first unknown entry code minus 3 (nothing read
  // then). A damaged section is no error: the host is warned (272), the arrays are emptied and
  // 0 is answered.
  int readPreviewImage(std::array<QvArray<std::uint8_t>, 3>& images);
  // As readPreviewImage, the preview address first taken from the file header (offset 13).
  int readPreviewFromStart(std::array<QvArray<std::uint8_t>, 3>& images);
  // The current nesting depth of object loading (0 between loads).
  int loadDepth() const { return depth_; }
  // How many objects were read (each stub once).
  std::int64_t objectsRead() const { return objectsRead_; }

 protected:
  // Reads the record at offset and puts its object into stub (clearing kQvStubLoadPending); an
  // object whose class the kit has not built leaves the stub marked instead
  // (QvDbStub::markClassNotBuilt), without an exception.
  virtual void readObjectAt(QvDbStub* stub, std::uint64_t offset) = 0;

 private:
  int readPreviewEntries(std::array<QvArray<std::uint8_t>, 3>& images);

  QvObjLoadResolver::Room resolverRoom_;
  std::vector<const QvDbStub*> loading_;
  int depth_ = 0;
  std::int64_t objectsRead_ = 0;
};

