// The DWG hand code of the entity's common rows. Two-flag fields (two booleans) by version: the
// linetype (by layer, by block, "Continuous", a pointer follows), the material (by layer, by
// block, global, a pointer follows) and the plot style kind (0, 2, 1, 3 with a pointer).
#include "kit/db/entities/entity_dwg_fields.h"

#include "kit/db/core/database/database.h"
#include "kit/db/core/filers/dwg_filer.h"
#include "kit/db/core/header/lineweight_index.h"
#include "kit/db/core/object/audit_info.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/core/object/held_object.h"
#include "kit/db/entities/entity_container.h"
#include "kit/db/entities/entity_messages.h"
#include "kit/db/symtab/shared_services.h"
#include "kit/db/symtab/symtab_messages.h"
#include "kit/rx/color_word.h"
#include "kit/rx/host_app_services.h"
#include "kit/rx/result_codes.h"

namespace {

using Impl = QvDbEntityImpl;
using Context = QvFieldContext<Impl>;

// Files the common properties of an entity to and from DWG as pairs of functions, which
// qvEntityDwgHands gives out as one table. The two halves of a pair must take the same items in
// the same order, since nothing in the stream marks where a field begins. Writers read the
// implementation record; readers store into it through the context, and a leading flag or version
// decides what follows. Layers and linetypes that lead nowhere are reported and replaced by null,
// so the reading goes on.
constexpr std::uint16_t kColorIndexMask = 0x1FF;
constexpr std::uint16_t kColorTransparency = 0x2000;
constexpr std::uint16_t kColorObject = 0x4000;
constexpr std::uint16_t kColorWordFollows = 0x8000;
constexpr std::uint8_t kShadowBits = 0x03;
// The table is its own inverse: it swaps 1 and 2 and leaves 0 and 3, the same swap writePlotStyle
// spells out.
constexpr std::uint8_t kPlotStyleKinds[4] = {0, 2, 1, 3};  // by the two flags

// The cast is unchecked, so a context handed to these functions must have an entity as its record.
QvDbEntity& entityOf(const Context& context) { return *static_cast<QvDbEntity*>(context.record); }

// ---- repairs of what the record names

// Reports a dangling reference of entity through the filer's audit record, or warns.
void reportDangling(QvDbDwgFiler* filer, const QvDbEntity& entity, QvResultCode valueText, QvDbObjectId id,
                    QvResultCode fixText, const char16_t* fix, QvResultCode warning) {
  QvDbHostAppServices* services = qvFilerServices(filer);
  // With an audit record the error counts as found and fixed at once, because the callers store
  // the default straight after. Without one it is only a warning, and with no host services either
  // the repair is silent.
  if (QvAuditInfo* audit = filer->auditRecord()) {
    audit->printObjectError(&entity, qvAuditMessage(services, valueText, qvAuditIdText(id)),
                            qvAuditMessage(services, eQvInvalidText), qvAuditMessage(services, fixText, QvString(fix)));
    audit->countErrorsFound(1);
    audit->countErrorsFixed(1);
  } else if (services != nullptr) {
    services->warnCodeForObject(warning, entity.objectId().handle(), qvAuditObjectText(&entity));
  }
}

// The null test comes first, so hasObject is asked only of a real id.
bool leadsNowhere(QvDbObjectId id) { return id.isNull() || !id.hasObject(); }

void storeReadLayer(QvDbDwgFiler* filer, const Context& context, QvDbObjectId layer) {
  if (!leadsNowhere(layer)) {
    context.impl.storeLayerId(layer, false);
    return;
  }
  reportDangling(filer, entityOf(context), eQvLayerIdText, layer, eQvSetToDefaultLayerText, u"0", eQvInvalidLayer);
  context.impl.storeLayerId(QvDbObjectId(), false);  // null reads as layer "0"
}

// Serves both the flagged form and the older one, so a bad linetype is repaired alike in every
// version.
void storeReadLinetype(QvDbDwgFiler* filer, const Context& context, QvDbObjectId linetype) {
  if (!leadsNowhere(linetype)) {
    context.impl.storeLinetypeId(linetype, false);
    return;
  }
  reportDangling(filer, entityOf(context), eQvLinetypeIdText, linetype, eQvSetToDefaultLinetypeText, u"ByLayer",
                 eQvUndefinedLinetype);
  context.impl.storeLinetypeId(QvDbObjectId(), false);  // null reads as ByLayer
}

// ---- layer and linetype

void writeLayer(Impl& impl, QvDbDwgFiler* filer) { filer->writeHardPointer(impl.layerId()); }
void readLayer(Context& context, QvDbDwgFiler* filer) { storeReadLayer(filer, context, filer->readHardPointer()); }

// Null and the ByLayer id both give 0, so either comes back from the file as null. The database is
// dereferenced unchecked and must be set before writing.
int linetypeFlags(Impl& impl) {
  QvDbDatabase& database = *impl.database();
  const QvDbObjectId id = impl.storedLinetypeId;
  if (id.isNull() || id == database.byLayerLinetypeId()) return 0;
  if (id == database.byBlockLinetypeId()) return 1;
  if (id == database.continuousLinetypeId()) return 2;
  return 3;
}

void writeLinetype(Impl& impl, QvDbDwgFiler* filer) {
  const int flags = linetypeFlags(impl);
  qvDwgWriteTwoFlags(filer, flags);
  if (flags == 3) filer->writeHardPointer(impl.storedLinetypeId);
}

void readLinetype(Context& context, QvDbDwgFiler* filer) {
  QvDbDatabase& database = *context.impl.database();
  // By-block and Continuous carry no pointer: their ids come from the database being read into.
  // Only 0 reaches the default, as two flags give 0 to 3.
  switch (qvDwgReadTwoFlags(filer)) {
    case 3: storeReadLinetype(filer, context, filer->readHardPointer()); break;
    case 1: context.impl.storeLinetypeId(database.byBlockLinetypeId(), false); break;
    case 2: context.impl.storeLinetypeId(database.continuousLinetypeId(), false); break;
    default: context.impl.storeLinetypeId(QvDbObjectId(), false); break;
  }
}

void writeOldLinetype(Impl& impl, QvDbDwgFiler* filer) {
  // This form shortens ByLayer only; by-block and Continuous, which linetypeFlags tells apart, go
  // out as ordinary pointers here.
  const bool byLayer = linetypeFlags(impl) == 0;
  filer->writeBoolean(byLayer);
  if (!byLayer) filer->writeHardPointer(impl.linetypeId());
}

void readOldLinetype(Context& context, QvDbDwgFiler* filer) {
  if (filer->readBoolean()) {
    context.impl.storeLinetypeId(QvDbObjectId(), false);
  } else {
    storeReadLinetype(filer, context, filer->readHardPointer());
  }
}

// ---- neighbour links

// The entity list of impl's owner: found in memory when a read open of the owner and its close
// would change nothing, else through that open (held keeps it open while the list is asked).
QvEntityContainer* ownerList(const Impl& impl, QvDbObjectPtr& held) {
  const QvDbObjectId ownerId = impl.ownerIdOfStub();
  // When the owner is found in place, held stays null. Otherwise the list belongs to the object
  // held keeps open, so the caller must not let go of held before it is done with the list.
  if (const QvDbObject* owner = qvDbInPlaceAsReadOpen(ownerId)) return qvEntityContainerOf(owner);
  held = ownerId.openObject(kQvDbForRead);
  return qvEntityContainerOf(held.get());
}

void writeLinks(Impl& impl, QvDbDwgFiler* filer) {
  const QvDbObjectId self = impl.objectId();
  // Without an id there is no handle to compare neighbours with, so two zero integers stand in for
  // the flag and the pointers. readLinks skips the same two when it can get no handle.
  if (self.isNull()) {
    filer->writeInt32(0);
    filer->writeInt32(0);
    return;
  }
  QvDbObjectId previous, next;
  // Links kept on the entity take precedence; the owner's list is asked only when there are none.
  if (std::shared_ptr<QvDbNeighbourLinks> links = impl.takeNeighbourLinks()) {
    previous = links->previous;
    next = links->next;
  } else {
    QvDbObjectPtr held;
    if (QvEntityContainer* list = ownerList(impl, held)) list->neighboursOf(self, previous, next);
  }
  const QvDbHandle handle = self.handle();
  // Neighbours with adjoining handles need no pointers. Entity 0x50 between 0x4F and 0x51 files
  // the flag alone; if its previous entity is null, the flag is false and both pointers follow,
  // the null one included.
  const bool noLinks = previous.handle() == handle - 1 && next.handle() == handle + 1;
  filer->writeBoolean(noLinks);
  if (noLinks) return;
  filer->writeSoftPointer(previous);
  filer->writeSoftPointer(next);
}

void readLinks(Context& context, QvDbDwgFiler* filer) {
  QvDbEntity& entity = entityOf(context);
  QvDbHandle handle = 0;
  // The handle has to be settled before anything is read, because it decides which of the two
  // layouts the stream holds.
  if (entity.isResidentId()) {
    handle = entity.objectId().handle();
  } else if (!entity.linkHandleOutsideDatabase(handle)) {
    filer->readInt32();
    filer->readInt32();
    return;
  }
  QvDbObjectId previous, next;
  if (filer->readBoolean()) {
    QvDbDatabase* database = entity.database();
    // Rebuilds what the writer left out: for handle 0x50 the neighbours are looked up as 0x4F and
    // 0x51.
    previous = database->idFromHandle(handle - 1);
    next = database->idFromHandle(handle + 1);
  } else {
    previous = filer->readSoftPointer();
    next = filer->readSoftPointer();
  }
  // The links are only kept here. Unlike a layer or linetype, a neighbour that leads nowhere is
  // not reported at this point.
  context.impl.setNeighbourLinks(previous, next);
}

// ---- colour

void writeColor(Impl& impl, QvDbDwgFiler* filer) {
  const int index = QvCmColorWord::colorIndexOf(impl.colorWord);
  // Up to R2000 the field is the index alone; the full colour word, the colour object and the
  // transparency are not filed.
  if (filer->filingVersion() <= kQvDwgVersionR2000) {
    filer->writeInt16(std::int16_t(index));
    return;
  }
  const std::uint8_t method = QvCmColorWord::methodOf(impl.colorWord);
  // The low nine bits hold the index and the high bits say what follows. Index 7 with a colour
  // object gives 0xC007, and 0xE007 when transparency follows as well.
  std::uint16_t flags = std::uint16_t(index & kColorIndexMask);
  if (!impl.colorObjectId.isNull()) {
    // A colour object sets both bits and wins over the colour word, of which only the index is
    // then filed. readColor takes the pointer only when it sees both bits.
    flags |= kColorObject | kColorWordFollows;
  } else if (method == kQvColorByColor || method == kQvColorByPen) {
    flags |= kColorWordFollows;
  }
  // Transparency is filed only when its top byte is not zero, and always after the colour data.
  if ((impl.transparency >> 24) != 0) flags |= kColorTransparency;
  filer->writeInt16(std::int16_t(flags));
  if (flags & kColorObject) {
    filer->writeHardPointer(impl.colorObjectId);
  } else if (flags & kColorWordFollows) {
    filer->writeInt32(std::int32_t(impl.colorWord));
  }
  if (flags & kColorTransparency) filer->writeInt32(std::int32_t(impl.transparency));
}

void readColor(Context& context, QvDbDwgFiler* filer) {
  Impl& impl = context.impl;
  const bool wide = filer->filingVersion() > kQvDwgVersionR2000;
  const std::uint16_t flags = std::uint16_t(filer->readInt16());
  // Later versions share the 16 bits with the flags, so the index is masked out; older ones use
  // them all as a signed index.
  std::int16_t index = wide ? std::int16_t(flags & kColorIndexMask) : std::int16_t(flags);
  qvColorFromDxfIndexGroup(index, filer, context.record);
  // The index goes in before the rest is read: a full colour word that follows replaces it whole,
  // while a colour object leaves it in place.
  QvCmColorWord::setColorIndexOf(impl.colorWord, index);
  if (!wide) return;
  if ((flags & (kColorObject | kColorWordFollows)) == (kColorObject | kColorWordFollows)) {
    // The colour object's reference is kept with the index as the stored word; the entity's
    // colour queries answer the object's colour.
    impl.colorObjectId = filer->readHardPointer();
  } else if (flags & kColorWordFollows) {
    impl.colorWord = std::uint32_t(filer->readInt32());
  }
  // Without the flag the record keeps the transparency it had.
  if (flags & kColorTransparency) impl.transparency = std::uint32_t(filer->readInt32());
}

// ---- material, shadow, plot style, visual styles, lineweight

void writeMaterial(Impl& impl, QvDbDwgFiler* filer) {
  // The material kind sits in propertyFlags from bit 3 up, so kind 3 is stored as 24 and shifted
  // down for the two flags.
  const int material = (impl.propertyFlags & Impl::kMaterialKindMask) >> 3;
  qvDwgWriteTwoFlags(filer, material);
  if (material == 3) filer->writeHardPointer(impl.storedMaterialId);
}

void readMaterial(Context& context, QvDbDwgFiler* filer) {
  Impl& impl = context.impl;
  const int material = qvDwgReadTwoFlags(filer);
  // Only the material bits change; the shadow bits share this byte and must survive. The id is
  // reset for kinds 0 to 2, so no earlier pointer stays behind.
  impl.propertyFlags = std::uint8_t((impl.propertyFlags & ~Impl::kMaterialKindMask) | (material << 3));
  impl.storedMaterialId = material == 3 ? filer->readHardPointer() : QvDbObjectId();
}

void writeShadow(Impl& impl, QvDbDwgFiler* filer) { filer->writeUInt8(impl.propertyFlags & kShadowBits); }

void readShadow(Context& context, QvDbDwgFiler* filer) {
  Impl& impl = context.impl;
  // Masked on both sides, so stray bits of the file byte cannot reach the material kind: flags
  // 0x1A with a byte of 1 become 0x19.
  impl.propertyFlags = std::uint8_t((impl.propertyFlags & ~kShadowBits) | (filer->readUInt8() & kShadowBits));
}

void writePlotStyle(Impl& impl, QvDbDwgFiler* filer) {
  const std::uint8_t kind = impl.plotStyleKind;
  // Undoes kPlotStyleKinds: kind 1 is filed as flags 2 and kind 2 as flags 1. Any kind outside 1
  // to 3 is filed as 0.
  qvDwgWriteTwoFlags(filer, kind == 3 ? 3 : kind == 1 ? 2 : kind == 2 ? 1 : 0);
  if (kind == 3) filer->writeHardPointer(impl.plotStyleNameId());
}

void readPlotStyle(Context& context, QvDbDwgFiler* filer) {
  const std::uint8_t kind = kPlotStyleKinds[qvDwgReadTwoFlags(filer)];
  context.impl.plotStyleKind = kind;
  context.impl.plotStyleId = kind == 3 ? filer->readHardPointer() : QvDbObjectId();
}

void writeVisualStyles(Impl& impl, QvDbDwgFiler* filer) {
  // No count is filed, so the length and order of visualStyleIds are part of the format; each null
  // id costs one flag.
  for (QvDbObjectId style : impl.visualStyleIds) {
    filer->writeBoolean(!style.isNull());
    if (!style.isNull()) filer->writeHardPointer(style);
  }
}

void readVisualStyles(Context& context, QvDbDwgFiler* filer) {
  for (QvDbObjectId& style : context.impl.visualStyleIds)
    style = filer->readBoolean() ? filer->readHardPointer() : QvDbObjectId();
}

void writeLineWeight(Impl& impl, QvDbDwgFiler* filer) {
  filer->writeUInt8(std::uint8_t(qvLineWeightToIndexTable(impl.lineWeight)));
}

void readLineWeight(Context& context, QvDbDwgFiler* filer) {
  context.impl.lineWeight = qvLineWeightFromIndexTable(filer->readUInt8());
}

}  // namespace

int qvDwgReadTwoFlags(QvDbDwgFiler* filer) {
  // The first flag is read in a statement of its own because C++ does not fix the order in which
  // the operands of | are evaluated. True then false gives 2.
  const bool first = filer->readBoolean();
  return (first ? 2 : 0) | (filer->readBoolean() ? 1 : 0);
}

void qvDwgWriteTwoFlags(QvDbDwgFiler* filer, int value) {
  // Only the two low bits are filed, the high one first, to match the reader.
  filer->writeBoolean((value & 2) != 0);
  filer->writeBoolean((value & 1) != 0);
}

const QvEntityDwgHands& qvEntityDwgHands() {
  // Built on the first call and shared by all later ones. Each pair is write then read, and the
  // designated names must keep the order in which QvEntityDwgHands declares them.
  static const QvEntityDwgHands hands{
      .layer = {writeLayer, readLayer},
      .linetype = {writeLinetype, readLinetype},
      .oldLinetype = {writeOldLinetype, readOldLinetype},
      .links = {writeLinks, readLinks},
      .color = {writeColor, readColor},
      .material = {writeMaterial, readMaterial},
      .shadow = {writeShadow, readShadow},
      .plotStyle = {writePlotStyle, readPlotStyle},
      .visualStyles = {writeVisualStyles, readVisualStyles},
      .lineWeight = {writeLineWeight, readLineWeight},
  };
  return hands;
}
