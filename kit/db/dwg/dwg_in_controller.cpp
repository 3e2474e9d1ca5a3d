#include "kit/db/dwg/dwg_in_controller.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <new>
#include <utility>

#include "kit/db/core/database/database.h"
#include "kit/db/core/database/database_impl.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/core/object/held_object.h"
#include "kit/db/dwg/dwg_file_controller.h"
#include "kit/db/dwg/dwg_messages.h"
#include "kit/rx/error.h"
#include "kit/rx/host_app_services.h"
#include "kit/rx/memory.h"
#include "kit/rx/raise.h"
#include "kit/rx/result_codes.h"
#include "kit/rx/rx_class.h"
#include "kit/rx/stream_buf.h"

namespace {

// Counts the depth up and marks stub as loading for its lifetime.
class LoadFrame {
 public:
  LoadFrame(int& depth, std::vector<const QvDbStub*>& loading, const QvDbStub* stub)
      : depth_(depth), loading_(loading) {
    ++depth_;
    loading_.push_back(stub);
  }
  ~LoadFrame() {
    --depth_;
    loading_.pop_back();
  }
  LoadFrame(const LoadFrame&) = delete;
  LoadFrame& operator=(const LoadFrame&) = delete;

 private:
  int& depth_;
  std::vector<const QvDbStub*>& loading_;
};

// Whether a database object answers itself to the object class's query: no descriptor
// extends that protocol (the object class is registered).
bool objectAnswersItself(const QvRxClass* objectClass) {
  return objectClass != nullptr && !qvProtocolMayBeExtended(objectClass);
}

// The object of a stub no longer waiting, as the object class's query answers it. An object
// the stub took by setObject is cast as an open of the stub casts it, where it answers itself.
QvDbObjectPtr residentObject(const QvDbStub* stub) {
  if (stub->hasFlags(kQvStubLoadPending)) return QvDbObjectPtr();
  QvRxObject* held = stub->object();
  if (held != nullptr && stub->hasFlags(kQvStubHoldsDbObject) && objectAnswersItself(QvDbObject::staticClass()))
    return QvDbObjectPtr(static_cast<QvDbObject*>(held));
  return qvDbHeldObjectPtr(held);
}

std::uint32_t readLong(QvStreamBuf& stream) {
  std::uint8_t bytes[4] = {};
  stream.getBytes(bytes, 4);
  return std::uint32_t(bytes[0]) | std::uint32_t(bytes[1]) << 8 | std::uint32_t(bytes[2]) << 16 |
         std::uint32_t(bytes[3]) << 24;
}

// Seeks to at when count bytes follow it in the stream; 169 otherwise.
void seekWithin(QvStreamBuf& stream, std::uint64_t at, std::uint64_t count) {
  const std::uint64_t length = stream.length();
  if (at > length || count > length - at) throw QvError(eQvDwgFileNeedsRecovery);
  stream.seek(std::int64_t(at), kQvSeekFromStart);
}

}  // namespace

int QvDwgInController::readPreviewImage(std::array<QvArray<std::uint8_t>, 3>& images) {
  try {
    return readPreviewEntries(images);
  } catch (const QvError&) {
    for (QvArray<std::uint8_t>& image : images) image.resize(0);
    QvDbDatabase* owner = database();
    if (QvDbHostAppServices* services = owner != nullptr ? owner->appServices() : nullptr)
      services->warnCode(eQvInvalidThumbnail);
    return 0;
  }
}

int QvDwgInController::readPreviewFromStart(std::array<QvArray<std::uint8_t>, 3>& images) {
  constexpr std::uint64_t kPreviewAddressAt = 13;
  try {
    seekWithin(*stream(), kPreviewAddressAt, 4);
    previewAddress = readLong(*stream());
  } catch (const QvError&) {
    previewAddress = std::uint32_t(stream()->length());  // read as a damaged section below
  }
  return readPreviewImage(images);
}

// The entries (code 1 header data, 2 bitmap, 3 metafile; a code met again is passed over),
// then the images of the codes taken, each checked to lie inside the file.
int QvDwgInController::readPreviewEntries(std::array<QvArray<std::uint8_t>, 3>& images) {
  QvStreamBuf& in = *stream();
  seekWithin(in, std::uint64_t(previewAddress) + kQvDwgSentinelSize, 5);
  readLong(in);  // the overall size
  const int count = in.getByte();
  if (count == 0 || count > 3) return count;
  struct Place {
    std::uint32_t start = 0, size = 0;
    bool taken = false;
  } places[3];
  seekWithin(in, in.position(), std::uint64_t(count) * 9);
  for (int entry = 0; entry < count; ++entry) {
    const int code = in.getByte();
    if (code < 1 || code > 3) return code - 3;
    const std::uint32_t start = readLong(in);
    const std::uint32_t size = readLong(in);
    if (!places[code - 1].taken) places[code - 1] = {start, size, true};
  }
  for (std::size_t kind = 0; kind < images.size(); ++kind) {
    if (!places[kind].taken) continue;
    seekWithin(in, places[kind].start, places[kind].size);
    images[kind].resize(places[kind].size);
    if (places[kind].size != 0) in.getBytes(images[kind].mutableData(), places[kind].size);
  }
  return count;
}

void QvDwgInController::leaveResolver(QvDbStub* stub, std::uint64_t offset) {
  // The stub takes the resolver's first reference.
  stub->adoptObjectSlot(new (resolverRoom_) QvRxObjectImpl<QvObjLoadResolver>(this, stub, offset));
  stub->setFlags(kQvStubLoadPending);
}

QvDbObjectPtr QvDwgInController::loadOnDemand(QvDbStub* stub, std::uint64_t offset) {
  if (!stub->hasFlags(kQvStubLoadPending)) return residentObject(stub);
  if (depth_ >= kMaxLoadDepth || std::find(loading_.begin(), loading_.end(), stub) != loading_.end())
    throw QvError(eQvDwgFileNeedsRecovery);
  LoadFrame frame(depth_, loading_, stub);
  try {
    readObjectAt(stub, offset);
  } catch (...) {
    // The object is dropped: its stub holds nothing more and is not read again.
    stub->clearFlags(kQvStubLoadPending);
    stub->setObjectSlot(nullptr);
    stub->setFlags(kQvStubErasedForGood);
    throw;
  }
  QvDbObjectPtr object = residentObject(stub);
  if (object) ++objectsRead_;
  return object;
}

std::vector<QvDbStub*> QvDwgInController::pendingStubs() const {
  std::vector<QvDbStub*> pending;
  QvDbDatabase* owner = database();
  if (owner == nullptr) return pending;
  for (QvStubBTreeIterator it(owner->databaseImpl()->idTable()); !it.isDone(); it.advance())
    if (it.currentStub()->hasFlags(kQvStubLoadPending)) pending.push_back(it.currentStub());
  return pending;
}

void QvDwgInController::loadPendingObjects() {
  // Collected first: loading must not change the tree under a walk.
  const std::vector<QvDbStub*> pending = pendingStubs();
  std::exception_ptr first;
  for (QvDbStub* stub : pending) {
    if (!stub->hasFlags(kQvStubLoadPending)) continue;
    const QvDbObjectId id(stub);
    try {
      QvDbObjectPtr object;
      const QvResultCode code = id.openObjectWithResult(object, kQvDbForRead);
      if (stub->classNotBuilt() != nullptr && !first) first = std::make_exception_ptr(id.openFailure(code));
    } catch (const QvError&) {
      if (!first) first = std::current_exception();
    }
  }
  if (first) std::rethrow_exception(first);
}

// A block of resolver slots: each slot the block's address (null for a resolver made on its
// own), then the resolver. The count holds the resolvers made and not yet gone, and one for
// the room while it makes more in the block.
struct QvObjLoadResolver::Room::Block {
  static constexpr std::size_t kHead = alignof(std::max_align_t);
  static constexpr std::size_t kRoom = (sizeof(QvRxObjectImpl<QvObjLoadResolver>) + kHead - 1) / kHead * kHead;
  static constexpr std::size_t kSlot = kHead + kRoom;

  std::atomic<std::int32_t> live{1};
  std::int32_t used = 0;
  alignas(std::max_align_t) unsigned char slots[kPerBlock * kSlot];

  static Block*& ownerOf(unsigned char* slot) { return *reinterpret_cast<Block**>(slot); }
};

QvObjLoadResolver::Room::~Room() {
  if (current_ != nullptr) release(current_);
}

void QvObjLoadResolver::Room::release(Block* block) {
  if (block->live.fetch_sub(1) != 1) return;
  block->~Block();
  qvMemFree(block);
}

void* QvObjLoadResolver::Room::take(std::size_t size) {
  if (size > Block::kRoom) {
    auto* single = static_cast<unsigned char*>(qvMemAlloc(Block::kHead + size));
    if (single == nullptr) qvRaise(eQvOutOfMemory);
    Block::ownerOf(single) = nullptr;
    return single + Block::kHead;
  }
  if (current_ == nullptr || current_->used == kPerBlock) {
    void* memory = qvMemAlloc(sizeof(Block));
    if (memory == nullptr) qvRaise(eQvOutOfMemory);
    Block* full = std::exchange(current_, ::new (memory) Block);
    if (full != nullptr) release(full);
  }
  unsigned char* slot = current_->slots + std::size_t(current_->used++) * Block::kSlot;
  Block::ownerOf(slot) = current_;
  current_->live.fetch_add(1);
  return slot + Block::kHead;
}

void* QvObjLoadResolver::operator new(std::size_t size, Room& room) { return room.take(size); }

void QvObjLoadResolver::operator delete(void* block, Room&) noexcept { QvObjLoadResolver::operator delete(block); }

void QvObjLoadResolver::operator delete(void* block) noexcept {
  if (block == nullptr) return;
  unsigned char* slot = static_cast<unsigned char*>(block) - Room::Block::kHead;
  if (Room::Block* owner = Room::Block::ownerOf(slot))
    Room::release(owner);
  else
    qvMemFree(slot);
}

QvObjLoadResolver::QvObjLoadResolver(QvDwgInController* controller, QvDbStub* stub,
                                     std::uint64_t offset)
    : controller_(controller), stub_(stub), offset_(offset) {}

QvRxObject* QvObjLoadResolver::queryProtocol(const QvRxClass* cls) const {
  // The load replaces this resolver in its stub: it stays alive until the answer is made.
  QvRxObjectPtr keep(this);
  auto* controller = static_cast<QvDwgInController*>(controller_.get());
  QvDbObjectPtr object = controller->loadOnDemand(stub_, offset_);
  if (!object) return nullptr;
  // An open asks for the object class: the object read answers as a resident one does, itself
  // where no descriptor extends that protocol (its reference handed on).
  if (cls != QvDbObject::staticClass()) return object->queryProtocol(cls);
  return objectAnswersItself(cls) ? object.detach() : qvDbHeldObject(object.get());
}
