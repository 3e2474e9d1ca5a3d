// The entity walk of R13, R14 and R2000 files: one entity per call along the chains of
// paper space, model space or the block being read, stepping into the vertices of
// polylines and the attributes of inserts and back out after their SEQEND.
#pragma once

#include <cstdint>

#include "toolkit/dwg/detail/dwg_file.h"
#include "toolkit/dwg/detail/entity_decoding.h"

// The walk state (kept by the drawing while its entities are read).
struct HctEntityWalk {
  HctHandle next{};  // entity to read on the next call (null: the chain is finished)
  HctHandle paperFirst{}, paperLast{};  // paper-space chain (null last: follow the links)
  HctHandle modelFirst{}, modelLast{};  // model-space chain
  uint8_t secondChain = 0;              // 1 once the model-space chain is read
  int16_t blockMode = 0;                // 1 while a block definition is read
  HctHandle blockEntity{}, blockFirst{}, blockLast{}, blockEnd{};  // BLOCK, first, last, ENDBLK
  HctHandle continuation{};   // entity after the open sequence
  HctHandle sequenceEnd{};    // SEQEND of the open sequence
  HctHandle sequenceLast{};   // last vertex or attribute of the open sequence
  uint8_t pendingEnd = 0;     // after the SEQEND: 1 go to ENDBLK, 2 finish the chain
  uint32_t steps = 0;         // objects visited since the rewind (cycle guard)
  uint32_t skipped = 0;       // records skipped with a warning (unknown type, damage)
  uint32_t cut = 0;           // chains that ended early at a record that could not be read
  HctEntityRead read;         // the entity being read and the sequence defaults
};

// Puts the walk at the start of the paper-space chain (the model-space chain when paper
// space is empty) and clears the sequence state and the counters.
void hctRewindEntityWalk(HctEntityWalk* walk);

// Puts the walk at the BLOCK entity of a block definition (block mode).
void hctBeginBlockWalk(HctEntityWalk* walk, const HctHandle& blockEntity, const HctHandle& first,
                       const HctHandle& last, const HctHandle& endBlock);

// Seeks to handle and decodes the entity there into h and d (xdataFlag may be null; it
// receives 1 when the object carries extended data, which a decoded entity keeps as its
// h->xdata blob). st->chain must be set; the rest of st is filled. 1 when the object was
// started (result says whether it was decoded, why it was skipped, or kNoMemory when its
// extended data could not be kept); 0 when the handle is not in the object map or the
// object start fails, and (st->chain kFromMode, an object-map walk) when the object is
// not an entity of this file; in a chain such an object is decoded as far as its links
// and skipped (kUnknownType).
int hctDecodeEntityAt(HctDwgFile* dwg, const HctEntityFileInfo& info, const HctHandle& handle,
                      HctEntityRead* st, HctEntityHeader* h, HctEntityData* d, uint8_t* xdataFlag,
                      HctEntityResult* result);

// Decodes the next entity of the walk. 1 with both records filled (the caller owns their
// blobs, the extended data included); 0 when the chains are finished, or with last error
// 288 when an entity's extended data cannot be kept. A record that cannot be decoded is
// skipped (the walk's skipped count grows) and the walk goes on from its links; a handle
// that cannot be found, or more steps than the file has objects (a cycle in the links),
// ends it.
int hctDecodeEntity(HctDwgFile* dwg, const HctEntityFileInfo& info, HctEntityWalk* walk,
                    HctEntityHeader* h, HctEntityData* d, uint8_t* xdataFlag);

// Called with each decoded entity; return 0 to stop. The records' blobs are freed after
// the call unless the callback takes them (and clears the fields).
using HctEntityVisit = int (*)(void* user, const HctEntityRead& read, HctEntityHeader* h,
                               HctEntityData* d);

// Walks the paper-space or model-space chain (chain) from first to last (last null:
// until a link is null), handing each entity (vertices, attributes and SEQENDs included) to visit. The
// number of entities handed over.
uint32_t hctWalkEntityChain(HctDwgFile* dwg, const HctEntityFileInfo& info, HctEntityChain chain,
                            const HctHandle& first,
                            const HctHandle& last, HctEntityVisit visit, void* user,
                            HctEntityWalk* walk = nullptr);
