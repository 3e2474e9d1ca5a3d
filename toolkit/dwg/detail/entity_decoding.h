// Decoding one entity of an R13, R14 or R2000 file from the current bit reader: the
// common entity data, the type data of every entity kind and the common handle
// references, into an HctEntityHeader and an HctEntityData. The chain walk that chooses
// which entity comes next is in entity_chain_walk.h.
#pragma once

#include <cstdint>

#include "toolkit/core/classes.h"
#include "toolkit/core/entity_records.h"
#include "toolkit/core/handle.h"
#include "toolkit/core/table_records.h"

// What the decoders need to know about the file and the drawing it goes into.
struct HctEntityFileInfo {
  int16_t versionIndex = 7;  // 5 R13, 6 R14, 7 R2000
  HctClassNumbers classes{};  // the file's class numbers of the known classes (0: absent)
  uint16_t adpartClass = 0;   // class number of "ADPART" (0: absent)
  HctHandle byLayerLinetype{};
  HctHandle byBlockLinetype{};
  HctHandle continuousLinetype{};  // R2000
  HctHandle firstLayer{};  // BLOCK and ENDBLK records read without a layer take it
  // Which class numbers (500 + bit index) the class list marks as entities. Without a
  // class list (entityClassesKnown 0) every other class number may be an entity.
  uint8_t entityClassesKnown = 0;
  uint8_t entityClasses[(kHctClassNumberCount + 7) / 8] = {};
  // Block record being read (block mode): base point and external-reference path that a
  // BLOCK entity takes over, and the name it takes for a name of its own too long for it (as
  // the drawing keeps the record's). Null path or name: empty.
  HctPoint3d blockBasePoint{};
  const char* blockXrefPath = nullptr;
  const char* blockName = nullptr;
  // 1 when a layer record with the handle exists (VIEWPORT frozen layers). Null: every
  // handle is kept.
  int (*layerExists)(const HctHandle& layer, void* user) = nullptr;
  void* user = nullptr;
};

// Which chain the entity comes from; decides header flag 0x01 and the entity-mode bits.
enum class HctEntityChain : uint8_t {
  kPaperSpace,  // the paper-space chain, outside block mode
  kModelSpace,  // the model-space chain (second chain)
  kBlock,       // a block definition (block mode)
  kFromMode,    // unknown (object-map walks): paper space exactly when entity mode is 1
};

// Why decoding an entity stopped short.
enum class HctEntityResult : uint8_t {
  kDecoded,      // both records filled
  kUnknownType,  // a type without decoder: skipped (links still read where they can be)
  kCountTooLarge,  // a count that does not fit its 16-bit field: skipped
  kDamaged,      // the data ran out or a count or handle was refused: skipped
  kNoMemory,     // the extended data could not be kept (last error 288): the walk ends
};

// The state of the entity being read, plus what survives from a POLYLINE or INSERT to the
// entities of its sequence. Set chain, handle, dwgType and handleStart before each entity.
struct HctEntityRead {
  HctEntityChain chain = HctEntityChain::kFromMode;
  HctHandle handle{};       // the entity's own handle
  uint16_t dwgType = 0;     // DWG object type (74, 77, 78 already mapped to class numbers)
  uint32_t handleStart = 0; // R2000: bit position of the handle data from the data start

  // Filled while reading. A decoder that refuses the entity sets status.
  HctEntityResult status = HctEntityResult::kDecoded;
  uint8_t entityMode = 0;
  uint8_t ownerPresent = 0;
  uint32_t reactorCount = 0;
  uint8_t noLinks = 0;
  uint8_t byLayerLinetypeBit = 0;  // R13 / R14
  uint8_t linetypeFlags = 0;       // R2000
  uint8_t plotStyleFlags = 0;      // R2000
  HctHandle owner{};     // owner (read when present; not part of the record)
  HctHandle previous{};  // previous-entity link
  HctHandle next{};      // next-entity link
  double elevation = 0.0;

  // Kept across entities: the polyline defaults for its 2D vertices, and the first, last
  // and SEQEND handles of a POLYLINE or an INSERT with attributes.
  double polylineElevation = 0.0;
  double polylineStartWidth = 0.0;
  double polylineEndWidth = 0.0;
  HctHandle firstSub{};
  HctHandle lastSub{};
  HctHandle seqEnd{};
  char styleName[512] = {};  // ARCALIGNEDTEXT text-style name
};

struct HctClassRecord;

// Takes one record of the file's class list into info: the known class numbers, the
// "ADPART" class and whether the class is an entity.
void hctNoteEntityClass(HctEntityFileInfo* info, const HctClassRecord& record);

// The decoder of a fixed DWG entity type (1 to 47), or null for types without one
// (0, 9, 42, 43, objects and tables).
using HctEntityDecoder = void (*)(const HctEntityFileInfo& info, HctEntityRead* st,
                                  HctEntityHeader* h, HctEntityData* d);
HctEntityDecoder hctFixedEntityDecoder(uint16_t dwgType);

// 1 when the DWG type (74, 77, 78 mapped) is an entity the decoders know: a fixed entity
// type, 498, or a known entity class of the file (OLE2FRAME, HATCH, LWPOLYLINE, IMAGE,
// RTEXT, ARCALIGNEDTEXT, WIPEOUT). Another class number that may be an entity (see
// entityClasses): 2, decoded as a proxy. 0 otherwise.
int hctIsEntityType(const HctEntityFileInfo& info, uint16_t dwgType);

// The type a DWG object type stands for in this file: 74 (R13 and later), 77 and 78 (R14
// and later) become the file's class numbers of OLE2FRAME, LWPOLYLINE and HATCH.
uint16_t hctMapDwgEntityType(const HctEntityFileInfo& info, uint16_t dwgType);

// Decodes the entity whose object start was just read (the bit reader is current and
// stands at the entity's common data): clears the header, reads the common data, the
// type data and the common handles, and sets the header's type code and extrusion flag.
// graphics (may be null) is the proxy-graphics blob from the object start; it is filed
// with class-numbered entities (the record then owns it) and otherwise left to the
// caller. Blobs made for a skipped entity are freed. kDecoded, or the reason for the skip.
HctEntityResult hctDecodeEntityRecord(const HctEntityFileInfo& info, HctEntityRead* st,
                                      HctEntityHeader* h, HctEntityData* d, HctBlob** graphics);

// The common entity data after the object start (flags, entity mode, reactor count,
// colour, linetype scale, invisibility, line weight). Damage shows in the bit reader.
void hctReadEntityCommon(const HctEntityFileInfo& info, HctEntityRead* st, HctEntityHeader* h);

// The common entity handles: owner, reactors (into a new blob), extension dictionary,
// layer, linetype, previous and next links and (R2000) the plot style. For R2000 the
// reader first moves to the handle data (st->handleStart); data that ran past it mark
// the reader damaged.
void hctReadEntityHandles(const HctEntityFileInfo& info, HctEntityRead* st, HctEntityHeader* h);

// The type data of an entity whose type is 498 or a class number, into d as
// hctDecodeEntityRecord cleared it.
void hctDecodeClassEntity(const HctEntityFileInfo& info, HctEntityRead* st, HctEntityHeader* h,
                          HctEntityData* d, HctBlob** graphics);

// Sets the spline flags 0x18 (planar and linear) or 0x08 (planar) for count points of the
// blob starting at byteOffset (stride 32 bytes with weights when rational, else 24).
// Points that cannot be read count as absent.
void hctCheckSplinePlanar(HctBlob* blob, uint32_t count, int32_t byteOffset, int rational,
                          uint8_t* flags);

// Shortens the text lines of an "ADPART" proxy's solid-model text (see entity_proxy.cpp);
// the blob is replaced by a new one. Nothing for a null blob.
void hctStripAdpartText(HctBlob** text);

// The end angle or parameter brought to at least start by whole turns, computed in one
// step; kept as read when start - end is not below 1e20 (or not a number).
double hctNormaliseEndAngle(double start, double end);

// Sets the fields of a new viewport (on, no xref, status 0x8020, UCS axes, lens 50, circle
// zoom 100, snap and grid 0.5, view direction (0, 0, 1), view height 1); others untouched.
void hctSetViewportDefaults(HctViewportData* viewport);

// The placement fields TEXT, ATTRIB and ATTDEF share, read into one place by either DWG
// entity reader and copied out to the record.
struct HctTextFields {
  HctPoint3d insertion{};
  double height = 0, rotation = 0, widthFactor = 1.0, obliqueAngle = 0;
  uint8_t generation = 0, horizontal = 0, vertical = 0;
  HctPoint2d alignment{};
};

// Copies every field of t into the TEXT record (text and style untouched).
void hctCopyTextFields(const HctTextFields& t, HctTextData* text);
// Copies every field of t into the attribute base (flags, field length, style untouched).
void hctCopyTextFields(const HctTextFields& t, HctAttributeBase* base);

// Frees every blob of a decoded entity (header and type data) and clears the fields.
void hctFreeDecodedEntity(const HctEntityFileInfo& info, HctEntityHeader* h, HctEntityData* d);
