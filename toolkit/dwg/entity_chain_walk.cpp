/*
 * Walks the linked entities of paper space, model space or one block and hands them out decoded,
 * one at a time. hctDecodeEntity reads the object at walk->next through hctDecodeEntityAt; advance
 * then picks the following object from the handles left in walk->read, going into the vertices or
 * attributes of a sequence and back out. The position lives in HctEntityWalk, so
 * hctRewindEntityWalk or hctBeginBlockWalk must set it up first. A decoded entity owns blobs and
 * has to be freed before its records are used again, as hctWalkEntityChain does.
 */
#include "toolkit/dwg/detail/entity_chain_walk.h"

#include <cstring>
#include <memory>

#include "toolkit/core/blob.h"
#include "toolkit/dwg/detail/object_start.h"

namespace {

bool isNull(const HctHandle& h) { return hctHandleIsNull(h); }

// The chain an entity of the walk belongs to.
HctEntityChain currentChain(const HctEntityWalk& w) {
  // Block mode is tested first because hctBeginBlockWalk leaves secondChain as it was.
  if (w.blockMode != 0) return HctEntityChain::kBlock;
  return w.secondChain != 0 ? HctEntityChain::kModelSpace : HctEntityChain::kPaperSpace;
}

// Last entity of the chain being read (null: unknown, the links decide).
const HctHandle& chainLast(const HctEntityWalk& w) {
  if (w.blockMode != 0) return w.blockLast;
  return w.secondChain != 0 ? w.modelLast : w.paperLast;
}

// Whether the entity just read is the last of its chain (the links decide when no last
// is known).
bool endsChain(const HctEntityWalk& w) {
  const HctHandle& last = chainLast(w);
  return isNull(last) || w.read.handle == last;
}

// Which entity comes after the one just read: into and out of sequences, and the end of
// the chain.
void advance(HctEntityWalk* w, uint16_t dwgType, const HctEntityHeader& h, const HctEntityData& d,
             bool decoded) {
  const HctEntityRead& st = w->read;
  const HctHandle& self = st.handle;
  // The numbers are DWG types as kDecoders indexes them: 15 and 16 are 2D and 3D polylines, 29
  // polyface, 30 mesh. h.type cannot serve here, since decoding replaced it with the core's own
  // number.
  const bool isPolyline = decoded && ((dwgType >= 15 && dwgType <= 16) || dwgType == 29 || dwgType == 30);
  const bool isInsert = decoded && (dwgType == 7 || dwgType == 8);
  const bool opensSequence = isPolyline || (isInsert && d.insert.hasAttributes != 0);
  const bool atBlockLast = w->blockMode != 0 && !isNull(w->blockLast) && self == w->blockLast;

  if (opensSequence) {
    // Where the walk resumes after the SEQEND. For the last entity of a block that is the block's
    // end, whatever its own next link says.
    w->continuation = atBlockLast ? w->blockEnd : st.next;
    w->sequenceLast = st.lastSub;
    w->sequenceEnd = st.seqEnd;
    w->next = isNull(st.firstSub) ? st.seqEnd : st.firstSub;
  } else if (decoded && (h.type == kHctEntVertex || h.type == kHctEntAttrib)) {
    w->next = !isNull(w->sequenceLast) && self == w->sequenceLast ? w->sequenceEnd : st.next;
    // A sub-entity without a next link still leads to the SEQEND, otherwise the walk would never
    // return to the continuation.
    if (w->next == kHctNullHandle && !isNull(w->sequenceEnd)) w->next = w->sequenceEnd;
  } else if (decoded && h.type == kHctEntBlock) {
    w->next = isNull(w->blockFirst) ? w->blockEnd : w->blockFirst;
  } else if (decoded && h.type == kHctEntSeqEnd) {
    w->next = w->continuation;
    // pendingEnd overrides the continuation when the sequence belonged to the last entity: 1 goes
    // on to the block's end, 2 ends the space's chain.
    if (w->pendingEnd == 1) w->next = w->blockEnd;
    else if (w->pendingEnd == 2) w->next = kHctNullHandle;
    w->pendingEnd = 0;
    w->sequenceLast = w->sequenceEnd = kHctNullHandle;
  } else {
    // Skipped records come here too, so an undecoded polyline is passed over together with its
    // vertices.
    w->next = st.next;
  }

  // End of the chain.
  const HctHandle& last = chainLast(*w);
  if (isNull(last) || !(self == last)) return;
  if (w->blockMode == 0) {
    // The sequence must be read before the chain may stop. If polyline A is last, with vertices B
    // and C and SEQEND D, the 2 is set at A and used at D.
    if (opensSequence) w->pendingEnd = 2;
    else w->next = kHctNullHandle;
  } else {
    if (opensSequence) w->pendingEnd = 1;
    else w->next = w->blockEnd;
  }
}

// Gives the decoded entity the extended data its object start read. False (the records
// freed) when the blob cannot be written.
bool keepXdata(const HctDwgFile* dwg, const HctEntityFileInfo& info, HctEntityHeader* h,
               HctEntityData* d) {
  if (hctObjectXdataBlob(dwg, &h->xdata) != 1) {
    hctFreeDecodedEntity(info, h, d);
    return false;
  }
  h->xdataSize = h->xdata != nullptr ? hctBlobSize(h->xdata) : 0;
  return true;
}

}  // namespace

void hctRewindEntityWalk(HctEntityWalk* walk) {
  walk->next = walk->paperFirst;
  walk->secondChain = 0;
  walk->blockMode = 0;
  walk->continuation = walk->sequenceEnd = walk->sequenceLast = kHctNullHandle;
  walk->pendingEnd = 0;
  walk->steps = 0;
  walk->skipped = 0;
}

void hctBeginBlockWalk(HctEntityWalk* walk, const HctHandle& blockEntity, const HctHandle& first,
                       const HctHandle& last, const HctHandle& endBlock) {
  walk->blockMode = 1;
  walk->blockEntity = blockEntity;
  walk->blockFirst = first;
  walk->blockLast = last;
  walk->blockEnd = endBlock;
  walk->next = blockEntity;
  walk->continuation = walk->sequenceEnd = walk->sequenceLast = kHctNullHandle;
  walk->pendingEnd = 0;
}

// Returns 1 once an entity record was found, even if it could not be decoded, so *result must be
// checked as well. On 0 neither *result nor the records are filled.
int hctDecodeEntityAt(HctDwgFile* dwg, const HctEntityFileInfo& info, const HctHandle& handle,
                      HctEntityRead* st, HctEntityHeader* h, HctEntityData* d, uint8_t* xdataFlag,
                      HctEntityResult* result) {
  if (hctDwgSeekObject(dwg, handle) != 1) return 0;  // a failed seek ends the chain
  HctHandle own{};
  HctBlob* graphics = nullptr;
  uint8_t hasXdata = 0;
  const uint16_t type = hctBeginObject(dwg, &own, &hasXdata, 1, &graphics);
  if (xdataFlag != nullptr) *xdataFlag = hasXdata;
  const uint16_t mapped = hctMapDwgEntityType(info, type);
  const bool inChain = st->chain != HctEntityChain::kFromMode;
  if (type == 0 || (!inChain && hctIsEntityType(info, mapped) == 0)) {
    hctBlobFree(graphics);
    return 0;
  }
  st->handle = own;
  st->dwgType = mapped;
  st->handleStart = dwg->reader.bitSize;
  *result = hctDecodeEntityRecord(info, st, h, d, graphics != nullptr ? &graphics : nullptr);
  hctBlobFree(graphics);  // graphics of an entity that does not keep them
  if (*result == HctEntityResult::kDecoded && (h->type == kHctEntBlock || h->type == kHctEntEndBlk) &&
      hctHandleIsNull(h->layer))
    h->layer = info.firstLayer;
  // The extended data is attached after decoding because hctDecodeEntityRecord clears the header
  // first.
  if (*result == HctEntityResult::kDecoded && hasXdata != 0 && !keepXdata(dwg, info, h, d))
    *result = HctEntityResult::kNoMemory;
  return 1;
}

int hctDecodeEntity(HctDwgFile* dwg, const HctEntityFileInfo& info, HctEntityWalk* walk,
                    HctEntityHeader* h, HctEntityData* d, uint8_t* xdataFlag) {
  // An object has one map entry, so a chain with more steps than entries must have visited a
  // handle twice.
  const uint32_t limit = dwg->map.entryCount + 1;
  for (;;) {
    if (isNull(walk->next)) {
      if (walk->blockMode != 0 || walk->secondChain != 0 || isNull(walk->modelFirst)) return 0;
      walk->next = walk->modelFirst;
      walk->secondChain = 1;
      walk->steps = 0;
    }
    if (++walk->steps > limit) {  // the links run in a circle
      // A null next with secondChain set makes later calls return 0 too.
      walk->next = kHctNullHandle;
      walk->secondChain = 1;
      return 0;
    }
    walk->read.chain = currentChain(*walk);
    HctEntityResult result = HctEntityResult::kDamaged;
    if (hctDecodeEntityAt(dwg, info, walk->next, &walk->read, h, d, xdataFlag, &result) != 1) {
      walk->next = kHctNullHandle;  // a handle that cannot be read ends this chain
      ++walk->cut;
      continue;
    }
    if (result == HctEntityResult::kNoMemory) return 0;
    const bool decoded = result == HctEntityResult::kDecoded;
    advance(walk, walk->read.dwgType, *h, *d, decoded);
    if (decoded) return 1;
    ++walk->skipped;
    // A skipped record whose next link could not be read ends its chain before the end.
    if (isNull(walk->next) && !endsChain(*walk)) ++walk->cut;
  }
}

// Only one chain is filled in; the other stays null, so the walk covers just the one asked for.
// The count includes sub-entities and the entity at which visit stopped.
uint32_t hctWalkEntityChain(HctDwgFile* dwg, const HctEntityFileInfo& info, HctEntityChain chain,
                            const HctHandle& first, const HctHandle& last, HctEntityVisit visit,
                            void* user, HctEntityWalk* walkOut) {
  HctEntityWalk local;
  HctEntityWalk* walk = walkOut != nullptr ? walkOut : &local;
  *walk = HctEntityWalk{};
  if (chain == HctEntityChain::kModelSpace) {
    walk->modelFirst = first;
    walk->modelLast = last;
  } else {
    walk->paperFirst = first;
    walk->paperLast = last;
  }
  hctRewindEntityWalk(walk);
  auto h = std::make_unique<HctEntityHeader>();
  auto d = std::make_unique<HctEntityData>();
  uint32_t count = 0;
  while (hctDecodeEntity(dwg, info, walk, h.get(), d.get(), nullptr) == 1) {
    ++count;
    const int goOn = visit(user, walk->read, h.get(), d.get());
    // Frees the blobs still attached: a visitor that keeps one must take the pointer and null the
    // field.
    hctFreeDecodedEntity(info, h.get(), d.get());
    if (goOn == 0) break;
  }
  return count;
}
