#include "kit/db/dwg/dwg_in_controller.h"

#include <algorithm>

#include "kit/db/core/database.h"
#include "kit/db/core/database_impl.h"
#include "kit/db/dwg/dwg_result_codes.h"
#include "kit/rx/error.h"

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

QvDbObjectPtr residentObject(const QvDbStub* stub) {
  return QvDbObjectPtr::cast(stub->hasFlags(kQvStubLoadPending) ? nullptr : stub->object());
}

}  // namespace

void QvDwgInController::leaveResolver(QvDbStub* stub, std::uint64_t offset) {
  auto* resolver = new QvRxObjectImpl<QvObjLoadResolver>(this, stub, offset);
  stub->setObjectSlot(resolver);
  resolver->releaseReference();  // the stub holds it now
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
  ++objectsRead_;
  return residentObject(stub);
}

void QvDwgInController::loadPendingObjects() {
  QvDbDatabase* owner = database();
  if (owner == nullptr) return;
  // Collected first: loading must not change the tree under a walk.
  std::vector<QvDbStub*> pending;
  for (QvStubBTreeIterator it(owner->databaseImpl()->idTable()); !it.isDone(); it.advance())
    if (it.currentStub()->hasFlags(kQvStubLoadPending)) pending.push_back(it.currentStub());
  std::exception_ptr first;
  for (QvDbStub* stub : pending) {
    if (!stub->hasFlags(kQvStubLoadPending)) continue;
    try {
      QvDbObjectId(stub).openObject(kQvDbForRead);
    } catch (const QvError&) {
      if (!first) first = std::current_exception();
    }
  }
  if (first) std::rethrow_exception(first);
}

QvObjLoadResolver::QvObjLoadResolver(QvDwgInController* controller, QvDbStub* stub,
                                     std::uint64_t offset)
    : controller_(controller), stub_(stub), offset_(offset) {}

QvRxObject* QvObjLoadResolver::queryProtocol(const QvRxClass* cls) const {
  // The load replaces this resolver in its stub: it stays alive until the answer is made.
  QvRxObjectPtr keep(this);
  auto* controller = static_cast<QvDwgInController*>(controller_.get());
  QvDbObjectPtr object = controller->loadOnDemand(stub_, offset_);
  return object ? object->queryProtocol(cls) : nullptr;
}
