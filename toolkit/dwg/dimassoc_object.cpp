// DIMASSOC objects: a dimension's associativity with its object-snap point references.
// Errors inside one never reach the host: while it is read the host's fatal-error
// procedure is replaced by one that only raises an abort flag.
#include <bit>
#include <cstring>

#include "toolkit/core/context.h"
#include "toolkit/core/handle_ops.h"
#include "toolkit/dwg/detail/object_decoders.h"

namespace {

constexpr char kOsnapPointRef[] = "AcDbOsnapPointRef";
// Snap types whose reference also names intersection objects.
constexpr uint8_t kSnapIntersection = 6;
constexpr uint8_t kSnapApparentIntersection = 11;
// Capacity of a subentity id text (hexadecimal digits).
constexpr size_t kIdTextCapacity = 17;

// Process-wide: set by the fatal-error procedure, which has no user value to reach a reader with.
uint8_t g_abort = 0;

void raiseAbort(int32_t) { g_abort = 1; }

// Puts raiseAbort in place of the host's fatal-error procedure for its lifetime.
class FatalErrorDiversion {
 public:
  FatalErrorDiversion() : saved_(hctExchangeFatalErrorProc(raiseAbort)) { g_abort = 0; }
  ~FatalErrorDiversion() { hctExchangeFatalErrorProc(saved_); }
  FatalErrorDiversion(const FatalErrorDiversion&) = delete;
  FatalErrorDiversion& operator=(const FatalErrorDiversion&) = delete;

 private:
  HctFatalErrorProc saved_;
};

// Keeps the first objects of a reference list and counts them all.
void addObject(int32_t* count, HctHandle* objects, const HctHandle& handle) {
  if (*count >= 0 && *count < kHctDimAssocMaxObjects) objects[*count] = handle;
  if (*count < INT32_MAX) ++*count;
}

// The handle counts of one reference, read from its data and used for its handles.
struct ReferenceHandles {
  uint32_t main = 0;
  uint32_t intersection = 0;
};

// An object count; when not 0, two values and the subentity ids as hexadecimal texts.
uint32_t readObjectIds(int32_t* count, HctHandle* objects) {
  uint32_t handles = 0;
  hctReadCount(&handles, 8);  // each names a handle in the handle data
  if (handles == 0) return 0;
  hctReadBitLong();
  hctReadBitLong();
  uint32_t texts = 0;
  hctReadCount(&texts, 2);
  char text[kIdTextCapacity];
  for (uint32_t i = 0; i < texts && hctBitReaderDamaged() == 0; ++i) {
    hctReadTextField(text, sizeof text);
    HctHandle id = kHctNullHandle;
    hctHexToHandle(text, &id);
    addObject(count, objects, id);
  }
  return handles;
}

// One point reference. False when it is of another class.
bool readReference(HctDimAssocReference* ref, ReferenceHandles* handles) {
  hctReadTextField(ref->className, sizeof ref->className);
  if (std::strcmp(ref->className, kOsnapPointRef) != 0) return false;
  ref->snapType = hctReadRawChar();
  handles->main = readObjectIds(&ref->mainCount, ref->mainObjects);
  ref->nearParameter = hctReadBD();
  hctReadPoint(&ref->snapPoint);
  if (ref->snapType == kSnapIntersection || ref->snapType == kSnapApparentIntersection)
    handles->intersection = readObjectIds(&ref->intersectionCount, ref->intersectionObjects);
  ref->hasLastReference = static_cast<uint8_t>(hctReadBit());
  return true;
}

bool stopped() { return g_abort != 0 || hctBitReaderDamaged() != 0; }

// The references: one per set bit among the four lowest associativity bits, each followed
// by one more when its has-last flag is set. False when one cannot be read.
bool readReferences(HctDimAssocData& d, ReferenceHandles* handles) {
  const int base = std::popcount(static_cast<uint32_t>(d.associativity) & 0x0Fu);
  int n = 0;
  for (int i = 0; i < base; ++i) {
    if (!readReference(&d.references[n], &handles[n]) || stopped()) return false;
    ++n;
    if (d.references[n - 1].hasLastReference == 0) continue;
    if (!readReference(&d.references[n], &handles[n]) || stopped()) return false;
    ++n;
  }
  d.referenceCount = n;
  return true;
}

void readObjectHandles(const HctObjectRead& st, uint32_t count, int32_t* kept, HctHandle* objects) {
  for (uint32_t i = 0; i < count && !stopped(); ++i) {
    HctHandle handle{};
    hctReadRelativeHandle(&st.handle, &handle);
    addObject(kept, objects, handle);
  }
}

}  // namespace

void hctDecodeDimAssoc(HctObjectDecoding& c) {
  static_assert(kHctDimAssocMaxReferences >= 8, "four references, each with one more");
  const FatalErrorDiversion diversion;
  HctDimAssocData& d = c.record->data.dimAssoc;
  d.associativity = hctReadBitLong();
  d.transSpace = static_cast<int16_t>(hctReadBit());
  d.rotatedType = hctReadRawChar();
  ReferenceHandles handles[kHctDimAssocMaxReferences];
  if (!readReferences(d, handles) || (hctBitsBefore(c.st.handleStart) == 0 && hctBitsLeft() == 0)) {
    c.failed = true;
    return;
  }
  hctReadObjectHandles(c.st, c.record);
  HctHandle dimension{};
  hctReadRelativeHandle(&c.st.handle, &dimension);
  for (int i = 0; i < d.referenceCount; ++i) {
    HctDimAssocReference& ref = d.references[i];
    readObjectHandles(c.st, handles[i].main, &ref.mainCount, ref.mainObjects);
    readObjectHandles(c.st, handles[i].intersection, &ref.intersectionCount, ref.intersectionObjects);
  }
  if (stopped()) c.failed = true;
}
