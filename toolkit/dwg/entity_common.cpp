// The common entity data and handles, the per-record dispatch and the helpers shared by
// every entity decoder.
#include <bit>
#include <cmath>
#include <cstring>
#include <numbers>

#include "toolkit/core/context.h"
#include "toolkit/core/table_records.h"
#include "toolkit/dwg/detail/entity_fields.h"
#include "toolkit/dwg/detail/entity_decoding.h"
#include "toolkit/dwg/detail/lineweight.h"

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

// Moves an R2000 reader to its handle data; data that already ran past it are damage.
void seekHandleData(uint32_t handleStart) {
  if (hctBitReaderDamaged()) return;
  // With handleStart 400, a reader at bit 380 skips 20 bits. One at 410 has read handle bits as
  // entity fields, so its values cannot be right.
  const uint64_t consumed = hctBitsConsumed();
  if (consumed > handleStart) hctMarkReaderDamaged();
  else if (consumed < handleStart) hctSkipBits(static_cast<uint32_t>(handleStart - consumed));
}

// 1 while at least one handle can still be read.
bool handleDataLeft() { return hctBitsLeft() >= 8; }

// When noLinks is set nothing is read and the neighbours are the adjacent handles: entity 0x2A
// gets previous 0x29 and next 0x2B.
void readLinks(HctEntityRead* st) {
  if (st->noLinks == 0) {
    hctReadRelativeHandle(&st->handle, &st->previous);
    hctReadRelativeHandle(&st->handle, &st->next);
    return;
  }
  const uint64_t value = hctHandleToU64(st->handle);
  st->previous = hctHandleFromU64(value - 1);
  st->next = hctHandleFromU64(value + 1);
}

// The handles go into the blob as 8 bytes each. The count is set only when the blob exists, so a
// null blob goes with 0.
void readReactors(HctEntityRead* st, HctEntityHeader* h) {
  if (st->reactorCount == 0) return;
  HctBlobOut out;
  for (uint32_t i = 0; i < st->reactorCount && !hctBitReaderDamaged(); ++i) {
    HctHandle reactor{};
    hctReadRelativeHandle(&st->handle, &reactor);
    out.bytes(reactor.bytes, 8);
  }
  h->reactors = out.finish();
  h->reactorCount = h->reactors != nullptr ? static_cast<int32_t>(st->reactorCount) : 0;
}

// Flags 0 to 2 take no handle from the file; only 3 does. Reading one for the others would shift
// the plot style handle that follows.
void readR2000Linetype(const HctEntityFileInfo& info, HctEntityRead* st, HctEntityHeader* h) {
  switch (st->linetypeFlags) {
    case 0: h->linetype = info.byLayerLinetype; break;
    case 1: h->linetype = info.byBlockLinetype; break;
    case 2: h->linetype = info.continuousLinetype; break;
    default:
      if (handleDataLeft()) hctReadRelativeHandle(&st->handle, &h->linetype);
      else h->linetype = info.byLayerLinetype;
  }
}

void readR2000PlotStyle(HctEntityRead* st, HctEntityHeader* h) {
  switch (st->plotStyleFlags) {
    case 0: h->flags |= kHctEntFlagPlotStyleByLayer; break;
    case 1: break;
    case 2: h->flags |= kHctEntFlagPlotStyleDefault; break;
    default:
      if (handleDataLeft()) hctReadRelativeHandle(&st->handle, &h->plotStyle);
      else h->flags |= kHctEntFlagPlotStyleByLayer;
  }
}

// Header state before an entity is read.
void clearHeader(HctEntityHeader* h) {
  // This wipes the blob pointers without freeing them, so the previous entity must have been freed
  // by now. The defaults below stay for kinds that store no such field, such as the extrusion of a
  // 3DFACE.
  std::memset(h, 0, sizeof *h);
  h->colour = kHctColourByLayer;
  h->extrusion = {0.0, 0.0, 1.0};
  h->linetypeScale = 1.0;
  h->lineWeight = kHctLineWeightByLayer;
}

// Nulling the pointer lets hctFreeDecodedEntity run twice on the same entity.
void releaseBlob(HctBlob*& blob) {
  hctBlobFree(blob);
  blob = nullptr;
}

// The test against 0 keeps a class whose number is still 0 from matching type 0.
bool isClass(const HctEntityFileInfo& info, HctKnownClass known, uint16_t type) {
  return type != 0 && info.classes.numbers[known] == type;
}

}  // namespace

// Lifts the end by whole turns until it is not below the start: start 5.0 and end 1.0 differ by
// 4.0, which is 0.64 of a turn, rounded up to 1, so the end becomes about 7.283.
double hctNormaliseEndAngle(double start, double end) {
  // The negated comparisons also send NaN back unchanged. Differences of 1e20 and more are left
  // alone, as adding turns to such values has no useful precision.
  if (!(end < start) || !(start - end < 1e20)) return end;
  const double turns = std::ceil((start - end) / kTwoPi);
  double result = end + kTwoPi * turns;
  if (result < start) result += kTwoPi;  // rounding of the division
  return result;
}

// Gives these fixed types the number of the matching class, so that decoding and freeing treat
// both forms of the entity alike.
uint16_t hctMapDwgEntityType(const HctEntityFileInfo& info, uint16_t dwgType) {
  if (dwgType == 74 && info.versionIndex >= 5) return info.classes.numbers[kHctClassOle2Frame];
  if (dwgType == 77 && info.versionIndex >= 6) return info.classes.numbers[kHctClassLwPolyline];
  if (dwgType == 78 && info.versionIndex >= 6) return info.classes.numbers[kHctClassHatch];
  return dwgType;
}

// Answers 1 for a kind known by name or number, 2 for a class known only to be an entity, or not
// yet known to be anything, and 0 for a non-entity.
int hctIsEntityType(const HctEntityFileInfo& info, uint16_t dwgType) {
  if (dwgType < 498) return hctFixedEntityDecoder(dwgType) != nullptr ? 1 : 0;
  if (dwgType == 498) return 1;
  static constexpr HctKnownClass kEntityClasses[] = {
      kHctClassOle2Frame, kHctClassHatch, kHctClassLwPolyline, kHctClassImage,
      kHctClassRText, kHctClassArcAlignedText, kHctClassWipeout};
  for (HctKnownClass known : kEntityClasses)
    if (isClass(info, known, dwgType)) return 1;
  if (dwgType == 499) return 0;
  if (info.entityClassesKnown == 0) return 2;
  // A class number beyond the bitmap counts as no entity; hctNoteEntityClass leaves such numbers
  // out as well.
  const uint32_t bit = dwgType - 500u;
  return dwgType >= 500 && bit < 8 * sizeof info.entityClasses &&
                 (info.entityClasses[bit / 8] & (1u << (bit % 8))) != 0
             ? 2
             : 0;
}

void hctNoteEntityClass(HctEntityFileInfo* info, const HctClassRecord& record) {
  const int16_t known = hctKnownClassFromName(record.dxfName);
  if (known >= 0) info->classes.numbers[known] = record.classNumber;
  if (std::strcmp(record.className, "ADPART") == 0) info->adpartClass = record.classNumber;
  // From the first record on, hctIsEntityType answers 0 for class numbers not noted, so the whole
  // class list has to be noted before types are asked about.
  info->entityClassesKnown = 1;
  // Class 517 has bit 17, which is bit 1 of byte 2.
  const uint32_t bit = record.classNumber - 500u;
  if (record.classNumber >= 500 && record.itemClassId == kHctClassItemEntity &&
      bit < 8 * sizeof info->entityClasses)
    info->entityClasses[bit / 8] = static_cast<uint8_t>(info->entityClasses[bit / 8] | 1u << (bit % 8));
}

// Reads the fields that precede the type's own data and leaves the reader at the first of those.
// Flags that announce handles are kept in st until hctReadEntityHandles needs them.
void hctReadEntityCommon(const HctEntityFileInfo& info, HctEntityRead* st, HctEntityHeader* h) {
  st->elevation = 0.0;
  st->entityMode = static_cast<uint8_t>(hctReadBitPair());
  st->ownerPresent = st->entityMode == 0 ? 1 : 0;
  // The chain being walked outranks the stored mode, which decides only when the caller does not
  // know the chain.
  const bool paper = st->chain == HctEntityChain::kPaperSpace ||
                     (st->chain == HctEntityChain::kFromMode && st->entityMode == 1);
  if (paper) h->flags |= kHctEntFlagPaperSpace;
  hctReadCount(&st->reactorCount, 8);
  if (info.versionIndex >= kHctVersionR2000) {
    st->noLinks = static_cast<uint8_t>(hctReadBit());
    h->colour = hctReadBitShort();
    h->linetypeScale = hctReadBD();
    st->linetypeFlags = static_cast<uint8_t>(hctReadBitPair());
    st->plotStyleFlags = static_cast<uint8_t>(hctReadBitPair());
    if (hctReadBitShort() == 1) h->flags |= kHctEntFlagInvisible;
    h->lineWeight = hctLineweightFromIndex(hctReadRawChar());
  } else {
    st->byLayerLinetypeBit = static_cast<uint8_t>(hctReadBit());
    st->noLinks = static_cast<uint8_t>(hctReadBit());
    h->colour = hctReadBitShort();
    h->linetypeScale = hctReadBD();
    if (hctReadBitShort() == 1) h->flags |= kHctEntFlagInvisible;
  }
}

// Must run after the type's data and before its own handles. The order is fixed by the version:
// the links come last before R2000, but ahead of the layer from R2000 on.
void hctReadEntityHandles(const HctEntityFileInfo& info, HctEntityRead* st, HctEntityHeader* h) {
  const bool r2000 = info.versionIndex >= kHctVersionR2000;
  // Before R2000 the handles are read from where the type data stopped, so a decoder must consume
  // even the fields it does not keep.
  if (r2000) seekHandleData(st->handleStart);
  if (st->ownerPresent != 0) hctReadRelativeHandle(&st->handle, &st->owner);
  readReactors(st, h);
  hctReadRelativeHandle(&st->handle, &h->extensionDictionary);
  if (!r2000) {
    hctReadRelativeHandle(&st->handle, &h->layer);
    if (st->byLayerLinetypeBit != 0) h->linetype = info.byLayerLinetype;
    else hctReadRelativeHandle(&st->handle, &h->linetype);
    readLinks(st);
    return;
  }
  readLinks(st);
  // Missing layer data leaves the handle null instead of marking damage; hctDecodeEntityAt then
  // fills it for BLOCK and ENDBLK.
  if (handleDataLeft()) hctReadRelativeHandle(&st->handle, &h->layer);
  readR2000Linetype(info, st, h);
  readR2000PlotStyle(st, h);
}

// The caller sets handle, dwgType, handleStart and chain in st beforehand. On any result but
// kDecoded the blobs are freed, while the links in st stay usable for stepping to the next entity.
HctEntityResult hctDecodeEntityRecord(const HctEntityFileInfo& info, HctEntityRead* st,
                                      HctEntityHeader* h, HctEntityData* d, HctBlob** graphics) {
  clearHeader(h);
  std::memset(d, 0, sizeof *d);
  h->type = st->dwgType;
  h->handle = st->handle;
  // A link that is never reached must read as null, not as the previous entity's.
  st->owner = st->previous = st->next = kHctNullHandle;
  hctReadEntityCommon(info, st, h);

  // Decoders return nothing; they report a refusal through this field.
  st->status = HctEntityResult::kDecoded;
  HctEntityResult result = HctEntityResult::kDecoded;
  if (st->dwgType >= 498) {
    hctDecodeClassEntity(info, st, h, d, graphics);
  } else if (HctEntityDecoder decode = hctFixedEntityDecoder(st->dwgType); decode != nullptr) {
    decode(info, st, h, d);
    h->type = static_cast<uint16_t>(hctEntityTypeFromDwgObjectType(st->dwgType));
  } else {
    // No decoder: the links are still found in the handle data when its start is known
    // (always in R2000, through the object's bit size in R13 and R14), or when implied.
    result = HctEntityResult::kUnknownType;
    if (info.versionIndex >= kHctVersionR2000) {
      hctReadEntityHandles(info, st, h);
    } else if (st->noLinks == 0 && st->handleStart != 0 && hctBitsBefore(st->handleStart) != 0) {
      hctSkipBits(hctBitsBefore(st->handleStart));
      hctReadEntityHandles(info, st, h);
    } else if (st->noLinks != 0) {
      readLinks(st);
    }
  }
  // The decoder's own status is taken first, so a refused count is not reported as damage.
  if (result == HctEntityResult::kDecoded) result = st->status;
  if (result == HctEntityResult::kDecoded && hctBitReaderDamaged())
    result = HctEntityResult::kDamaged;
  hctUpdateExtrusionFlag(h);
  if (result != HctEntityResult::kDecoded) hctFreeDecodedEntity(info, h, d);
  return result;
}

// The type in the header selects which blobs to free, so it must not change after decoding, and
// info must hold the same class numbers as then.
void hctFreeDecodedEntity(const HctEntityFileInfo& info, HctEntityHeader* h, HctEntityData* d) {
  releaseBlob(h->reactors);
  h->reactorCount = 0;
  releaseBlob(h->xdata);
  const uint16_t type = h->type;
  switch (type) {
    case kHctEntSpline: releaseBlob(d->spline.data); return;
    case kHctEntRegion:
    case kHctEnt3dSolid:
    case kHctEntBody:
      releaseBlob(d->solidModel.satText);
      releaseBlob(d->solidModel.remainder);
      return;
    case kHctEntViewport: releaseBlob(d->viewport.frozenLayers); return;
    case kHctEntMText: releaseBlob(d->mtext.longText); return;
    case kHctEntLeader: releaseBlob(d->leader.points); return;
    case kHctEntMLine: releaseBlob(d->mline.vertices); return;
    default: break;
  }
  // Any remaining class number, known or not, is treated as a proxy in the last branch below.
  if (type < 498) return;
  if (isClass(info, kHctClassOle2Frame, type)) {
    releaseBlob(d->ole2Frame.data);
  } else if (isClass(info, kHctClassLwPolyline, type)) {
    releaseBlob(d->lwPolyline.vertices);
    releaseBlob(d->lwPolyline.graphics);
  } else if (isClass(info, kHctClassHatch, type)) {
    releaseBlob(d->hatch.paths);
    releaseBlob(d->hatch.definitionLines);
    releaseBlob(d->hatch.boundaryObjects);
    releaseBlob(d->hatch.seedPoints);
  } else if (isClass(info, kHctClassImage, type) || isClass(info, kHctClassWipeout, type)) {
    releaseBlob(d->image.clipVertices);
    releaseBlob(d->image.graphics);
  } else if (isClass(info, kHctClassRText, type)) {
    releaseBlob(d->rtext.graphics);
  } else if (isClass(info, kHctClassArcAlignedText, type)) {
    releaseBlob(d->arcAlignedText.graphics);
  } else {
    releaseBlob(d->proxy.data);
    releaseBlob(d->proxy.handles);
    releaseBlob(d->proxy.graphics);
    releaseBlob(d->proxy.solidModelText);
  }
}
