// The entity walk of the older DWG layout ("AC1002" to "AC1009"): records read one after
// another from the entity section (model and paper space) or from one block's entities in
// the block section, following JUMP records into the extra-entity section and back.
#pragma once

#include <cstdint>

#include "toolkit/core/errors.h"
#include "toolkit/core/runtime.h"
#include "toolkit/dwg/detail/r12_entity_reader.h"
#include "toolkit/dwg/detail/r12_header.h"

union HctEntityData;
struct HctEntityHeader;

// Error codes a walk leaves when it fails: a damaged record of the entity section
// (kHctErrEntityInvalid), the block section (kHctErrBlockEntityInvalid) or the extra-entity
// section (kHctErrBadEntity); a JUMP that leads nowhere (kHctErrSeekEntity).

struct HctR12EntityWalk {
  HctFile* file = nullptr;  // not owned
  uint32_t fileSize = 0;
  int16_t versionIndex = 0;
  HctR12Sections sections;  // ends clamped to the file size
  uint8_t* record = nullptr;  // owned: the record being decoded (65,535 bytes)
  uint8_t inBlock = 0;        // 1 while a block's entities are read
  uint32_t next = 0;          // file position of the next record
  uint32_t position = 0;      // file position of the record delivered last
  // Forward progress: a record or JUMP target must not lie before the end of the last
  // record read in the same region (the entity or block section, the extra section).
  uint32_t mainHigh = 0;
  uint32_t extraHigh = 0;
  HctR12Sequence sequence;
  // Bytes all block walks may read together: every block's entities are read once, so a
  // file whose block records point into each other's entities cannot make the block
  // pass read its block section over and over.
  uint64_t blockBudget = 0;
  uint32_t skipped = 0;  // records of unknown type passed over (a warning)
  uint32_t erased = 0;   // erased records passed over
};

enum class HctR12Step : uint8_t {
  kEntity,  // an entity was decoded
  kEnd,     // the entities of the section or block are finished (lastError untouched)
  kFailed,  // damage; lastError says why
};

// Sets the walk up over file (version index 0 to 4) with the sections of its fixed header
// block (section ends beyond the file are cut to its size). 1; 0 with fatal 2 when the
// record buffer cannot be had. Release with hctR12EndEntityWalk either way.
int hctR12BeginEntityWalk(HctR12EntityWalk* walk, HctFile* file, int16_t versionIndex,
                          const HctR12Sections& sections);

// Frees the record buffer; the file stays open.
void hctR12EndEntityWalk(HctR12EntityWalk* walk);

// Puts the walk at the start of the entity section (model and paper space).
void hctR12RewindEntities(HctR12EntityWalk* walk);

// Puts the walk at a block's entities: entityOffset bytes into the block section. The
// block walks of one file together read at most four times the block and extra-entity
// sections plus 1 MiB; beyond that the walk fails with 198.
void hctR12BeginBlockEntities(HctR12EntityWalk* walk, int32_t entityOffset);

// Reads the next entity into header and data, with its table references in refs (refs
// point into the walk's record buffer until the next call). Erased records and records of
// unknown type are passed over (counted). The walk ends at the end of its section, at a
// position outside the entity and extra-entity sections, when a seek fails, and (in a
// block) at the block section's end. It fails with 187, 198 or 199 (by the record's
// section) for a record whose length does not cover its head, that runs past its section,
// cannot be read or whose fields run past it, and with 283 (fatal 6) for a JUMP beyond the
// end of the file or back to bytes already read in its target's section.
HctR12Step hctR12NextEntity(HctR12EntityWalk* walk, HctR12EntityRefs* refs, HctEntityHeader* header,
                            HctEntityData* data);
