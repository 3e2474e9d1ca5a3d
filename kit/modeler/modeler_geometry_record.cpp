/*
 * Keeps an ACIS body together with what is derived from it or filed beside it: wires, silhouettes,
 * an edges body and material entries. Work on the body goes through a holder made on first use,
 * and changes to its shape clear the derived data through dropCaches, while moves and colour
 * changes adjust that data in place. Successful edits raise modificationCount. The DWG read and
 * write methods are mirror images: body first, then the optional wireframe section, then material
 * entries for newer versions, so a change to the field order on one side needs the same change on
 * the other.
 */
#include "kit/modeler/modeler_geometry_record.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>

#include "kit/db/core/database/database.h"
#include "kit/db/core/filers/filer.h"
#include "kit/db/core/ids/handle_text.h"
#include "kit/db/core/object/audit_info.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/entities/entity_messages.h"
#include "kit/db/entities/version_explode.h"
#include "kit/db/symtab/shared_services.h"
#include "kit/ge/ge_messages.h"
#include "kit/modeler/acis_data.h"
#include "kit/modeler/acis_dxf_lines.h"
#include "kit/modeler/modeler_geometry_keeper.h"
#include "kit/modeler/modeler_messages.h"
#include "kit/rx/error.h"
#include "kit/rx/flat_mem_stream.h"
#include "kit/rx/host_app_services.h"
#include "kit/rx/raise.h"
#include "kit/rx/rx_class.h"
#include "kit/rx/rx_messages.h"

namespace {

constexpr std::uint64_t kSilhouetteBitsInFile = 22;
constexpr std::uint64_t kMaterialBitsInFile = 4;
const char16_t kModelerMarker[] = u"AcDbModelerGeometry";
const char16_t kEdgesData[] = u"EDGES CACHED DATA";

// Id filers (translation, reference collection) file the material entries only.
bool filesMaterialsOnly(const QvDbFiler* filer) {
  const int kind = filer->filerKind();
  return kind == kQvIdXlateFiler || kind == kQvIdFiler;
}

// The factory receives the address of the slot itself, so the holder is tied to that member and
// not to a local copy. The returned pointer shares the same body, and a filled slot is returned
// unchanged.
QvModelerGeometryPtr acquire(QvModelerGeometryPtr& slot) {
  if (!slot) slot = qvNewModelerGeometryOnDemand(&slot);
  return slot;
}

// Making ACIS data older needs the modeler module, which is not built: the host hears one line
// naming the entity (its DXF name and handle) saved without its body.
void warnBodyLeftOut(QvDbDwgFiler* filer, const QvDbEntity& entity) {
  QvDbHostAppServices* services = qvFilerServices(filer);
  // The filer's services come first and the entity's database is the fallback; with neither, the
  // warning is silently skipped and the save goes on.
  if (services == nullptr && entity.database() != nullptr) services = entity.database()->appServices();
  if (services == nullptr) return;
  services->warnText(qvAuditMessage(services, eQvSolidModelNotKeptText, entity.runtimeClass()->dxfRecordName(),
                                    qvHandleHexText(entity.objectId().handle())));
}

}  // namespace

QvModelerGeometryPtr QvDbModelerGeometryImpl::acquireBody() { return acquire(modelerGeometry); }
QvModelerGeometryPtr QvDbModelerGeometryImpl::acquireEdgesBody() { return acquire(edgesBody); }

void QvDbModelerGeometryImpl::setBody(QvModelerGeometry* body) {
  modelerGeometry = QvModelerGeometryPtr(body);
  // Wires, silhouettes and edges describe the body just replaced, so they go even when the new
  // body is null.
  dropCaches();
  ++modificationCount;
}

QvResultCode QvDbModelerGeometryImpl::transformBy(const QvGeTransform3d& m) {
  // Both tests come before any change, so a refused matrix leaves body, wires and count alone. The
  // degenerate test is first: a matrix with a zero axis gets that code and not the scaling one.
  if (m.hasDegenerateAxes()) return eQvGeDegenerateGeometry;
  if (!m.isUniformScaledOrthogonal()) return eQvCannotScaleNonUniformly;
  acquireBody()->applyTransform(m);
  // The stored wires keep their points and the move is gathered here instead, so a move does not
  // cost the caches. Two moves a and b leave wireTransform * a * b.
  wireTransform = wireTransform * m;
  for (QvDbModelerSilhouette& silhouette : silhouettes) silhouette.transform = silhouette.transform * m;
  ++modificationCount;
  return eQvOk;
}

void QvDbModelerGeometryImpl::storeColorIndex(int index, bool passOn) {
  const QvResultCode code = storePackedColor(index, passOn);
  // storePackedColor does the work and answers with a code; this override turns a failure back
  // into a raised error for callers of the entity interface.
  if (code != eQvOk) qvRaise(code);
}

QvResultCode QvDbModelerGeometryImpl::storePackedColor(int index, bool passOn) {
  try {
    // The qualified call matters: an unqualified one would come back to this class's override,
    // which calls this method again without end. An error leaves here before the body or the wires
    // are touched.
    QvDbEntityImpl::storeColorIndex(index, passOn);
  } catch (const QvError& error) {
    return error.code();
  }
  // The word for the wires is built from zero out of the index, whereas storeColor and
  // storeColorObjectId hand on the record's own colorWord.
  std::uint32_t word = 0;
  QvCmColorWord::setMethodOf(word, kQvColorByColor);
  QvCmColorWord::setColorIndexOf(word, index);
  showColorOverBody(word);
  return eQvOk;
}

QvResultCode QvDbModelerGeometryImpl::writeBodyToStream(QvStreamBuf* stream, std::uint32_t version) {
  return acquireBody()->writeToStream(stream, version, true);
}

QvResultCode QvDbModelerGeometryImpl::readBodyFromStream(QvStreamBuf* stream, std::uint32_t version) {
  QvModelerGeometryPtr body = acquireBody();
  dropCaches();
  // The body takes the version by address, so it gets a local word to work on; dxfInFields passes
  // null in the same place.
  std::uint32_t word = version;
  return body->readFromStream(stream, &word, true);
}

void QvDbModelerGeometryImpl::storeColor(const QvCmColor& color, bool passOn) {
  QvDbEntityImpl::storeColor(color, passOn);
  // The entity part has to run first, because it is what brings colorWord up to date before it is
  // spread over the wires.
  showColorOverBody(colorWord);
}

void QvDbModelerGeometryImpl::storeColorObjectId(QvDbObjectId id, bool passOn) {
  QvDbEntityImpl::storeColorObjectId(id, passOn);
  showColorOverBody(colorWord);
}

void QvDbModelerGeometryImpl::storeMaterialId(QvDbObjectId id, bool passOn) {
  QvDbEntityImpl::storeMaterialId(id, passOn);
  acquireBody()->removeMaterialAttributes();
  ++modificationCount;
}

void QvDbModelerGeometryImpl::storeMaterialMapper(QvDbEntity& entity, const QvDbMaterialMapper* mapper) {
  // The mapper is stored through the entity while the attributes are removed from this record's
  // body, so the two must belong together; the check raises before either is changed.
  if (entity.entityImpl() != this) qvRaise(eQvInvalidInput);
  entity.assignMaterialMapper(mapper);
  acquireBody()->removeMaterialMapperAttributes();
  ++modificationCount;
}

void QvDbModelerGeometryImpl::showColorOverBody(std::uint32_t word) {
  acquireBody()->removeColorAttributes();
  for (QvDbModelerWire& wire : wires) wire.color = word;
  // All wires now carry one known colour, so the replay need not check them again. dropCaches
  // resets the flag, since wires made later have not been through this loop.
  wiresChecked = true;
  qvSetSilhouettesColor(silhouettes, word);
  ++modificationCount;
}

QvResultCode QvDbModelerGeometryImpl::assignSubentityColor(std::int32_t kind, std::int32_t index,
                                                           const QvCmColor& color) {
  const QvResultCode code = acquireBody()->assignSubentityColor(kind, index, color);
  if (code != eQvOk) return code;
  // Wires refer to a subentity by its negated index: for index 7 the wires with selectionMarker -7
  // are recoloured, and the rest keep their colour.
  for (QvDbModelerWire& wire : wires)
    if (wire.selectionMarker == -index) wire.color = color.trueColorValue();
  ++modificationCount;
  return code;
}

QvResultCode QvDbModelerGeometryImpl::numberedOperation(std::int32_t number, std::span<const std::intptr_t> words) {
  // The numbers whose operations change the body's shape (of the record, the region and the
  // 3D solid).
  static constexpr std::int32_t kChanging[] = {36, 37, 42, 43, 47, 48, 49, 50, 51, 52, 53, 54, 55, 56, 63, 69, 70, 71, 72, 73};
  // Words that were not passed read as 0, so a list that is too short fails the checks below
  // instead of being read past its end.
  const auto word = [&](std::size_t i) { return i < words.size() ? words[i] : 0; };
  // Arguments are checked before the caches go, so a refused call costs nothing. Number 37 with
  // mode 3 answers eQvInvalidInput here and the body is not asked.
  switch (number) {
    case 42:
      if (word(0) == 0 || word(1) == 0) return eQvInvalidInput;
      break;
    case 43:
      if (word(0) == 0) return eQvInvalidInput;
      break;
    case 36:
    case 37:
      if (word(0) < 0 || word(0) > 2 || word(1) == 0) return eQvInvalidInput;
      break;
    default: break;
  }
  const bool changing = std::find(std::begin(kChanging), std::end(kChanging), number) != std::end(kChanging);
  // For the changing numbers the caches are gone even if the body then fails, while the count
  // rises on success alone. Numbers outside the list, such as 74 or 87, leave both alone.
  if (changing) dropCaches();
  const QvResultCode code = acquireBody()->numberedOperation(number, words);
  if (changing && code == eQvOk) ++modificationCount;
  return code;
}

void QvDbModelerGeometryImpl::fillCurveStore() {
  if (!curveStore.empty() || !edgesBody) return;
  // A failed walk may leave some curves behind; clearing them avoids a partial store and lets the
  // next call try again, since a filled store is not walked twice.
  if (!edgesBody->collectEdges(curveStore)) curveStore.clear();
}

QvResultCode QvDbModelerGeometryImpl::extrudeProfile(QvModelerGeometry* profile, double height, double taper) {
  constexpr double kLeastHeight = 1e-6;
  constexpr double kTaperLimit = 1.5707953267948966;  // pi/2 - 1e-6
  if (profile == nullptr) return eQvInvalidInput;
  // Both limits are inclusive: a height of 1e-6 is refused, while -5.0 passes because the sign is
  // ignored. The caches are still intact at this point.
  if (std::abs(height) <= kLeastHeight || std::abs(taper) >= kTaperLimit) return eQvOutOfRange;
  dropCaches();
  return afterProfileOperation(acquireBody()->extrudeProfile(profile, height, taper));
}

QvResultCode QvDbModelerGeometryImpl::revolveProfile(QvModelerGeometry* profile, const QvGePoint3d& axisPoint,
                                                     const QvGeVector3d& axisDirection, double angle) {
  if (profile == nullptr) return eQvInvalidInput;
  dropCaches();
  return afterProfileOperation(acquireBody()->revolveProfile(profile, axisPoint, axisDirection, angle));
}

QvResultCode QvDbModelerGeometryImpl::makePrimitive(const QvModelerPrimitive& primitive) {
  const QvResultCode code = acquireBody()->makePrimitive(primitive);
  // Unlike the profile operations, the caches are dropped after the call, because these two codes
  // promise an unchanged record. Any other failure still clears them and raises the count.
  if (code == eQvInvalidInput || code == eQvNotImplementedYet) return code;
  dropCaches();
  ++modificationCount;
  return code == eQvOk ? code : eQvGeGeneralModelingFailure;
}

QvResultCode QvDbModelerGeometryImpl::explode(QvArray<QvRxObjectPtr>& pieces) {
  // Parts are gathered in a separate array, so a failed explode cannot leave some of them in the
  // caller's pieces.
  QvArray<QvRxObjectPtr> made;
  if (!acquireBody()->explodeToEntities(made)) return eQvCannotExplode;
  pieces.reserve(pieces.length() + made.length());
  for (const QvRxObjectPtr& piece : made) {
    // The cast is unchecked and relies on the body producing nothing but entities.
    static_cast<QvDbEntity*>(piece.get())->entityImpl()->copyCommonProperties(*this, true);
    pieces.append(piece);
  }
  return eQvOk;
}

QvResultCode QvDbModelerGeometryImpl::afterProfileOperation(QvResultCode code) {
  if (code == eQvOk) ++modificationCount;
  return code == eQvOk || code == eQvNotImplementedYet || code == eQvInvalidInput ? code : eQvGeGeneralModelingFailure;
}

// The body, the material entries and modificationCount are left alone, so callers can use this
// before or after changing the body. The old wireframePoint value stays, but it counts only while
// hasWireframePoint is set.
void QvDbModelerGeometryImpl::dropCaches() {
  isolineCount = -1;
  wires.clear();
  wireTransform.setToIdentity();
  wiresChecked = false;
  silhouettes.clear();
  silhouetteIndicesCurrent = true;
  silhouetteIdsPending = true;
  edgesBody = QvModelerGeometryPtr();
  curveStore.clear();
  hasWireframePoint = false;
}

void QvDbModelerGeometryImpl::prepareForSave(QvDbObject* object, int fileKind, int version) {
  // The explode hook replaces the normal preparation entirely, and it needs an object that already
  // has an id. Without a hook or an id, even an R12 save takes the ordinary path below.
  if (version <= kQvDwgVersionR12 && !object->objectId().isNull() && qvEntityVersionExplode() != nullptr) {
    qvEntityVersionExplode()(*static_cast<QvDbEntity*>(object), version, true);
    return;
  }
  QvDbEntityImpl::prepareForSave(object, fileKind, version);
  // Renumbering happens here because dwgOutFields is const and files the silhouettes as they
  // stand.
  if (!silhouettes.empty()) assignSilhouetteViewportIndices(object->database());
}

bool QvDbModelerGeometryImpl::storedWiresUnusable(std::uint32_t entityColor) {
  if (QvCmColorWord::methodOf(entityColor) == 0xC2) return true;
  // The member is tested directly, so asking this question does not create a holder as acquireBody
  // would.
  return modelerGeometry && modelerGeometry->hasTrueColorParts();
}

// ---- DWG

QvResultCode QvDbModelerGeometryImpl::dwgInFields(QvDbDwgFiler* filer) {
  if (!filesMaterialsOnly(filer)) {
    dropCaches();
    acquireBody();
    qvReadDwgAcisData(filer, modelerGeometry, acisStreamFlag);
  }
  // The body is read before the try, so its errors reach the caller. An improperly read wireframe
  // also skips the materials, and the handler removes the wires and silhouettes read up to then.
  try {
    if (!filesMaterialsOnly(filer)) readWireframe(filer);
    if (filer->dwgVersion() >= kQvDwgVersionR2007Early) readMaterials(filer);
  } catch (const QvError& error) {
    if (error.code() != eQvObjectImproperlyRead) throw;
    dropCaches();
  }
  return eQvOk;
}

// Read right after dropCaches: the wires and silhouettes start empty, their flags as after a
// read.
void QvDbModelerGeometryImpl::readWireframe(QvDbDwgFiler* filer) {
  if (!filer->readBoolean()) return;
  hasWireframePoint = filer->readBoolean();
  wireframePoint = hasWireframePoint ? filer->readPoint3d() : QvGePoint3d();
  isolineCount = filer->readInt32();
  if (filer->readBoolean()) qvReadModelerWires(filer, wires);
  const std::int32_t count = qvReadModelerCount(filer, kSilhouetteBitsInFile);
  silhouettes.reserve(std::size_t(count));
  for (std::int32_t i = 0; i < count; ++i) qvReadModelerSilhouette(filer, silhouettes.emplace_back());
  curveStore.clear();
  // The holder must exist before the next line reads the edges data into it; dropCaches released
  // the former one.
  acquireEdgesBody();
  qvReadDwgAcisData(filer, edgesBody, acisStreamFlag);
}

void QvDbModelerGeometryImpl::readMaterials(QvDbDwgFiler* filer) {
  const std::int32_t count = qvReadModelerCount(filer, kMaterialBitsInFile);
  // dropCaches does not touch these entries and id filers arrive here without calling it, so
  // without this clear a second read would append to the first.
  materialEntries.clear();
  materialEntries.reserve(std::size_t(count));
  for (std::int32_t i = 0; i < count; ++i) {
    QvDbModelerMaterialEntry& entry = materialEntries.emplace_back();
    entry.first = filer->readInt32();
    entry.second = filer->readInt32();
    entry.material = filer->readHardPointer();
  }
}

void QvDbModelerGeometryImpl::dwgOutFields(QvDbDwgFiler* filer, const QvDbEntity& entity) const {
  if (!filesMaterialsOnly(filer)) {
    const QvAcisWritten written = qvWriteDwgAcisData(filer, modelerGeometry.get(), acisStreamFlag);
    // Only a real file save warns; other filers that meet a refusal pass quietly. The result also
    // tells writeWireframe whether a body stands in the data for the wires to belong to.
    if (written == QvAcisWritten::kRefused && filer->filerKind() == kQvFileFiler) warnBodyLeftOut(filer, entity);
    writeWireframe(filer, written == QvAcisWritten::kData);
  }
  if (filer->dwgVersion() >= kQvDwgVersionR2007Early) writeMaterials(filer);
}

void QvDbModelerGeometryImpl::writeWireframe(QvDbDwgFiler* filer, bool bodyWritten) const {
  const bool withWires = bodyWritten && !wires.empty();
  const bool withSilhouettes = bodyWritten && !silhouettes.empty();
  // Example: body written, no point, no wires and 3 silhouettes gives true, false, isolineCount,
  // false, 3, the three silhouettes and the edges data. With a refused body and no point, a single
  // false is the whole section.
  const bool present = hasWireframePoint || withWires || withSilhouettes;
  filer->writeBoolean(present);
  if (!present) return;
  filer->writeBoolean(hasWireframePoint);
  if (hasWireframePoint) filer->writePoint3d(wireframePoint);
  filer->writeInt32(isolineCount);
  filer->writeBoolean(withWires);
  // The wires still hold the points they were made with, so the moves gathered by transformBy must
  // go along.
  if (withWires) qvWriteModelerWires(filer, wires, wireTransform);
  filer->writeInt32(withSilhouettes ? std::int32_t(silhouettes.size()) : 0);
  if (withSilhouettes)
    for (const QvDbModelerSilhouette& silhouette : silhouettes) qvWriteModelerSilhouette(filer, silhouette);
  // Called even without an edges body, because readWireframe reads this block whenever the section
  // is present.
  qvWriteDwgAcisData(filer, edgesBody.get(), acisStreamFlag);
}

void QvDbModelerGeometryImpl::writeMaterials(QvDbDwgFiler* filer) const {
  filer->writeInt32(std::int32_t(materialEntries.size()));
  for (const QvDbModelerMaterialEntry& entry : materialEntries) {
    filer->writeInt32(entry.first);
    filer->writeInt32(entry.second);
    filer->writeHardPointer(entry.material);
  }
}

// ---- DXF

QvResultCode QvDbModelerGeometryImpl::dxfInFields(QvDbDxfFiler* filer) {
  // Without the marker the record keeps its present body and caches, and the answer is still
  // eQvOk.
  if (!filer->atSubclassMarker(kModelerMarker)) return eQvOk;
  dropCaches();
  // The body reads the lines where they lie.
  std::string lines = qvReadDxfAcisText(filer);
  if (lines.empty()) {  // group 70 alone, as a record without body writes it
    modelerGeometry = QvModelerGeometryPtr();
    return eQvOk;
  }
  // The stream lies over the string's own buffer, so lines must stay unchanged and outlive it;
  // being declared earlier, it is destroyed later.
  const QvSmartPtr<QvFlatMemStream> stream = QvFlatMemStream::newStream(lines.data(), lines.size());
  qvRaiseOnOutOfMemory(acquireBody()->readFromStream(stream.get(), nullptr, true));
  return eQvOk;
}

void QvDbModelerGeometryImpl::dxfOutFields(QvDbDxfFiler* filer) const {
  filer->writeSubclassMarker(kModelerMarker);
  qvWriteDxfAcisData(filer, modelerGeometry.get());
  // Testing the member keeps this const method from making a holder, and a record without an edges
  // body writes no heading for it.
  if (filer->filerKind() == kQvFileFiler || !edgesBody) return;
  qvWriteDxfAcisLines(filer, QvString(kEdgesData), edgesBody.get());
}
