/*
 * Gives a modeler body its model, queries, changes and writes it, and makes bodies from streams
 * and curves. A body owns one ACIS model; operations that replace it build the new one apart and
 * pass it to setAcisFile once complete, so a failure leaves the old one held. Reading, building
 * and writing run inside guarded, which turns exceptions into result codes. The creator takes new
 * bodies from the virtual newModelerGeometry, so a derived creator decides their kind. Several
 * bodies are written together through a scratch stream: each is written, read back as a copy,
 * coloured if an entity owns it, and merged.
 */
#include "kit/modeler/modeler_geometry_impl.h"

#include <algorithm>
#include <new>
#include <optional>

#include "kit/db/core/database/database.h"
#include "kit/db/symtab/layer_table_record.h"
#include "kit/ge/ge_messages.h"
#include "kit/modeler/acis/acis_colour_attrib.h"
#include "kit/modeler/acis/acis_error.h"
#include "kit/modeler/acis/acis_surface_defs.h"
#include "kit/modeler/acis/acis_topology.h"
#include "kit/modeler/body.h"
#include "kit/modeler/modeler_curve_chains.h"
#include "kit/modeler/region.h"
#include "kit/modeler/solid_3d.h"
#include "kit/modeler/subentity_path.h"
#include "kit/rx/error.h"
#include "kit/rx/memory_stream.h"
#include "kit/rx/raise.h"
#include "kit/rx/rx_class.h"

namespace {

QvRxObject* newBody() { return new QvRxObjectImpl<QvModelerGeometryNRImpl>(); }
QvRxObject* newCreator() { return new QvRxObjectImpl<QvModelerGeometryCreatorImpl>(); }
QvRxObject* newRenderingCreator() { return new QvRxObjectImpl<QvModelerGeometryCreatorABImpl>(); }

// The creator's new body as one this modeler can hand a model; null when it makes none.
QvSmartPtr<QvModelerGeometryNRImpl> newBodyOf(QvModelerGeometryCreator& creator) {
  const QvModelerGeometryPtr made = creator.newModelerGeometry();
  // A cast of null is null, so a creator that makes nothing and one that makes a body of another
  // class look alike here; callers answer both with eQvOutOfMemory.
  return QvSmartPtr<QvModelerGeometryNRImpl>(dynamic_cast<QvModelerGeometryNRImpl*>(made.get()));
}

// The answer of a reading or writing step: 9 out of memory, 144 for any other failure.
template <class Step>
QvResultCode guarded(Step step) {
  // bad_alloc has to be caught ahead of the catch-all, or running out of memory would be reported
  // as a modeling failure.
  try {
    return step();
  } catch (const std::bad_alloc&) {
    return eQvOutOfMemory;
  } catch (...) {
    return eQvGeGeneralModelingFailure;
  }
}

// The bodies of the model, first to last.
template <class Visit>
void forEachBody(ACIS::File& model, Visit visit) {
  for (std::size_t i = 0; i < model.size(); ++i) {
    // A model's list mixes bodies with other records, such as faces, edges and attributes; the
    // cast passes over all that are not bodies.
    if (auto* body = dynamic_cast<ACIS::Body*>(model.entityAt(std::int64_t(i)))) visit(*body);
  }
}

}  // namespace

QV_RX_DEFINE_MEMBERS(QvModelerGeometryNRImpl, QvModelerGeometry, newBody)
QV_RX_DEFINE_MEMBERS(QvModelerGeometryCreatorImpl, QvModelerGeometryCreator, newCreator)
QV_RX_DEFINE_MEMBERS(QvModelerGeometryCreatorABImpl, QvModelerGeometryCreatorImpl, newRenderingCreator)

void qvRegisterModelerGeometryClasses() {
  // Base classes are registered ahead of the classes derived from them.
  QvModelerGeometryNRImpl::registerClass();
  QvModelerGeometryImpl::registerClass();
  QvModelerGeometryCreatorImpl::registerClass();
  QvModelerGeometryCreatorABImpl::registerClass();
}

void qvUnregisterModelerGeometryClasses() {
  QvModelerGeometryCreatorABImpl::unregisterClass();
  QvModelerGeometryCreatorImpl::unregisterClass();
  QvModelerGeometryNRImpl::unregisterClass();
  QvModelerGeometryImpl::unregisterClass();
}

// A null from newInstance is handed on as a null body, which newBodyOf's callers report as out of
// memory.
QvModelerGeometryPtr QvModelerGeometryCreatorABImpl::newModelerGeometry() {
  QvSmartPtr<QvModelerGeometryImpl> body = QvModelerGeometryImpl::newInstance();
  if (body && dynamic_cast<QvModelerGeometryNRImpl*>(body.get()) == nullptr) qvRaise(eQvNotThatKindOfClass);
  return QvModelerGeometryPtr(body.get());
}

// ---- the body

QvResultCode QvModelerGeometryNRImpl::readFromStream(QvStreamBuf* stream, std::uint32_t* formVersion, bool flag) {
  return guarded([&]() -> QvResultCode {
    if (stream == nullptr) {
      // With neither stream nor version word there is nothing to ask, so this succeeds even
      // without a model.
      if (formVersion == nullptr) return eQvOk;
      return model_ && model_->readFromStream(nullptr, formVersion, flag, true) ? eQvOk : eQvGeGeneralModelingFailure;
    }
    // Read into a separate model, so that data failing halfway never touches the held one.
    // setAcisFile then drops the caches before the swap.
    auto model = std::make_unique<ACIS::File>();
    if (!model->readFromStream(stream, formVersion, flag, true)) return eQvInvalidInput;
    setAcisFile(std::move(model));
    return eQvOk;
  });
}

QvResultCode QvModelerGeometryNRImpl::writeToStream(QvStreamBuf* stream, std::uint32_t formVersion, bool flag) {
  // Success here does not mean that data was written: a body without a model leaves the stream as
  // it was, which is why writeParts also looks at the length of its scratch stream.
  if (!model_ || stream == nullptr) return eQvOk;
  // Records not built yet cannot be written in another version: the body is left out.
  const std::uint32_t version = qvAcisVersionOf(formVersion);
  // Version 0 stands for the model's own version and passes, as does asking for the version the
  // model already has; unread records matter only when the version would change.
  if (version != 0 && std::int32_t(version) != model_->version() && model_->keepsUnreadRecords()) {
    return eQvNotImplementedYet;
  }
  return guarded([&]() -> QvResultCode {
    // The save time is kept in the body and not in the model, so it outlives setAcisFile; the
    // model is given it just before each write.
    model_->setSaveTime(saveTime_);
    model_->writeToStream(*stream, formVersion, flag);
    return eQvOk;
  });
}

bool QvModelerGeometryNRImpl::getBodyTransform(QvGeTransform3d& transform) {
  // The cast also covers a model whose first body is null. False therefore means no model, no body
  // or a body without a transform of its own, and callers must not use the matrix then.
  const auto* body = model_ ? dynamic_cast<const ACIS::Body*>(model_->firstBody()) : nullptr;
  return body != nullptr && body->transformMatrix(transform);
}

void QvModelerGeometryNRImpl::applyTransform(const QvGeTransform3d& transform) {
  if (!model_) return;
  forEachBody(*model_, [&](ACIS::Body& body) {
    QvGeTransform3d placed;
    // The new transform stands on the left, so a point goes through the body's own placement
    // first. With a body moved by (1,0,0) and a scaling by 2 applied, its origin ends at (2,0,0);
    // the other order would leave it at (1,0,0).
    body.setTransform(body.transformMatrix(placed) ? transform * placed : transform);
  });
}

bool QvModelerGeometryNRImpl::hasTrueColorParts() {
  if (!model_) return false;
  for (std::size_t i = 0; i < model_->size(); ++i) {
    if (dynamic_cast<ACIS::Adesk_attached_truecolor*>(model_->entityAt(std::int64_t(i))) != nullptr) return true;
  }
  return false;
}

QvResultCode QvModelerGeometryNRImpl::planeOfRegion(QvGePlane& plane) {
  // Kind 3 is a planar region. The check comes before the walk from body to face below, which
  // tests none of its pointers.
  if (!model_ || model_->modelKind() != 3) return eQvGeDegenerateGeometry;
  return guarded([&]() -> QvResultCode {
    // These casts are to references: a record of another kind throws bad_cast, which guarded
    // answers with 144 and not with the degenerate-geometry code.
    const auto& body = dynamic_cast<const ACIS::Body&>(*model_->firstBody());
    const auto* face = body.firstLump()->firstShell()->firstFace();
    const auto& surface = dynamic_cast<const ACIS::Surface&>(*face->surfaceRecord());
    // kit owns the surface and kitPlane only points into it, so the plane is copied out before the
    // lambda returns.
    std::unique_ptr<QvGeSurface> kit = surface.definition().createKitSurface();
    const auto* kitPlane = dynamic_cast<const QvGePlane*>(kit.get());
    if (kitPlane == nullptr) return eQvGeDegenerateGeometry;
    // Scaling by 2 turns the normal (0,0,1) into (0,0,2), so the placed normal is brought back to
    // unit length.
    QvGeTransform3d placed;
    if (!body.transformMatrix(placed)) {
      plane = *kitPlane;
      return eQvOk;
    }
    // A body's transform turns and scales evenly: the normal stays a normal.
    plane = QvGePlane(qvTransformTimesPoint3d(placed, kitPlane->pointOnPlane()),
                      qvTransformTimesVector3d(placed, kitPlane->normal()).unitCopy());
    return eQvOk;
  });
}

QvResultCode QvModelerGeometryNRImpl::makePrimitive(const QvModelerPrimitive& primitive) {
  return guarded([&]() -> QvResultCode {
    auto model = std::make_unique<ACIS::File>();
    const double* size = primitive.sizes;
    // Stays false for a kind that no case names, so an unknown primitive is refused just like
    // sizes the builder rejects.
    bool built = false;
    switch (primitive.kind) {
      case QvModelerPrimitive::kBox: built = model->buildBox(size[0], size[1], size[2]); break;
      case QvModelerPrimitive::kFrustum: built = model->buildFrustum(size[0], size[1], size[2], size[3]); break;
      case QvModelerPrimitive::kSphere: built = model->buildSphere(size[0]); break;
      case QvModelerPrimitive::kTorus: built = model->buildTorus(size[0], size[1]); break;
      case QvModelerPrimitive::kWedge: built = model->buildWedge(size[0], size[1], size[2]); break;
    }
    if (!built) return eQvInvalidInput;
    setAcisFile(std::move(model));
    return eQvOk;
  });
}

// Works on a copy made by writing the profile out and reading it back, so the profile's own model
// is not altered by build. The copy is complete before setAcisFile runs, so the profile may even
// be this same body.
QvResultCode QvModelerGeometryNRImpl::profileOperation(QvModelerGeometry* profile,
                                                       const std::function<bool(ACIS::File&)>& build) {
  if (profile == nullptr) return eQvInvalidInput;
  return guarded([&]() -> QvResultCode {
    QvMemoryStreamPtr data = QvMemoryStream::newStream(2048);
    if (profile->writeToStream(data.get(), 0, true) != eQvOk) return eQvInvalidInput;
    // Writing leaves the position at the end of the data; without the rewind the read would start
    // there.
    data->rewind();
    auto model = std::make_unique<ACIS::File>();
    // The order matters: build runs only on a model that was read and is a planar region. It turns
    // that model into the result in place.
    if (!model->readFromStream(data.get(), nullptr, true, true) || model->modelKind() != 3 || !build(*model))
      return eQvInvalidInput;
    setAcisFile(std::move(model));
    return eQvOk;
  });
}

QvResultCode QvModelerGeometryNRImpl::extrudeProfile(QvModelerGeometry* profile, double height, double taper) {
  return profileOperation(profile, [&](ACIS::File& model) { return model.extrude(height, taper); });
}

QvResultCode QvModelerGeometryNRImpl::revolveProfile(QvModelerGeometry* profile, const QvGePoint3d& axisPoint,
                                                      const QvGeVector3d& axisDirection, double angle) {
  return profileOperation(profile,
                          [&](ACIS::File& model) { return model.revolve(axisPoint, axisDirection, angle); });
}

QvResultCode QvModelerGeometryNRImpl::clearBody() {
  // Goes through setAcisFile and not straight to model_, so that a body with a renderer also drops
  // its cached mesh and B-rep handle.
  setAcisFile(nullptr);
  return eQvOk;
}

bool QvModelerGeometryNRImpl::setUnitsScale(double scale) {
  // Written as a negated condition so that NaN, for which both comparisons are false, is refused
  // too. 25.4 and -1 are accepted; 0 and -2 are not.
  if (!model_ || !(scale > 0 || scale == -1)) return false;
  model_->header().unitsScale = scale;
  return true;
}

bool QvModelerGeometryNRImpl::unitsScale(double* scale) {
  if (!model_) return false;
  // A null pointer merely asks whether there is a model to have a scale.
  if (scale != nullptr) *scale = model_->header().unitsScale;
  return true;
}

namespace {

// The model's attributes of one kind taken away, the caches first; nothing without a model.
void removeAttributes(QvModelerGeometryNRImpl& body, void (*remove)(ACIS::File&)) {
  // Done before the model changes, since a cached mesh or B-rep handle would otherwise still
  // describe the old attributes.
  body.refreshCaches();
  if (body.acisFile() == nullptr) return;
  try {
    // The callers return nothing, so an exception stops here and they get no word of it.
    remove(*body.acisFile());
  } catch (...) {
  }
}

// Whether handle is of the kind the path's element is: a body for the whole (index 0, kind 0),
// a face, an edge or a vertex for kinds 1 to 3.
bool handleFitsPath(const QvBrEntity& handle, const QvDbSubentityPath& path) {
  if (dynamic_cast<const QvBrBrep*>(&handle) != nullptr) return !(path.index == 0 && path.kind != 0);
  if (dynamic_cast<const QvBrFace*>(&handle) != nullptr) return path.kind == 1;
  if (dynamic_cast<const QvBrEdge*>(&handle) != nullptr) return path.kind == 2;
  if (dynamic_cast<const QvBrVertex*>(&handle) != nullptr) return path.kind == 3;
  return false;
}

}  // namespace

void QvModelerGeometryNRImpl::removeColorAttributes() { removeAttributes(*this, ACIS::removeColors); }
void QvModelerGeometryNRImpl::removeMaterialAttributes() { removeAttributes(*this, ACIS::removeMaterials); }
void QvModelerGeometryNRImpl::removeMaterialMapperAttributes() {
  removeAttributes(*this, ACIS::removeMaterialMappers);
}

QvResultCode QvModelerGeometryNRImpl::brepEntityForPath(QvBrEntity& handle, const QvDbSubentityPath& path) {
  // Without this an empty path would be indexed at -1 below.
  if (path.objectIds.isEmpty()) return eQvInvalidInput;
  QvDbObjectPtr object;
  // The last id names the entity that has the body. The B-rep is taken from that entity, not from
  // the model held by this object.
  if (path.objectIds[path.objectIds.length() - 1].openObjectWithResult(object, kQvDbForRead) != eQvOk ||
      object.isNull())
    return eQvInvalidInput;
  if (!handleFitsPath(handle, path)) return eQvInvalidInput;
  QvModelerGeometry* body = qvBodyOfEntity(QvDbEntityPtr::cast(object.get()).get());
  QvBrBrep brep;
  if (body == nullptr || !body->brepOfBody(brep)) return eQvInvalidInput;
  // Both tests are needed for success: a return of 0 and a handle that really refers to something.
  return qvSetSubentityPath(handle, brep, path) == 0 && !handle.isEmpty() ? eQvOk : eQvInvalidInput;
}

// ---- the creator

QvResultCode QvModelerGeometryCreatorImpl::createFromStream(std::vector<QvModelerGeometryPtr>& bodies,
                                                            QvStreamBuf* stream, bool flag) {
  if (stream == nullptr) return eQvInvalidInput;
  return guarded([&]() -> QvResultCode {
    std::vector<std::unique_ptr<ACIS::File>> models;
    if (!ACIS::File::createFromStream(stream, nullptr, flag, models)) return eQvInvalidInput;
    // Each model moves into a body of its own. Bodies are appended as they are made, so the
    // caller's list may have grown even when an error is returned.
    for (std::unique_ptr<ACIS::File>& model : models) {
      const QvSmartPtr<QvModelerGeometryNRImpl> body = newBodyOf(*this);
      if (!body) return eQvOutOfMemory;
      body->setAcisFile(std::move(model));
      bodies.emplace_back(body.get());
    }
    return eQvOk;
  });
}

QvResultCode QvModelerGeometryCreatorImpl::regionsFromCurves(const std::vector<QvDbEntity*>& curves,
                                                             std::vector<QvModelerGeometryPtr>& regions) {
  return guarded([&]() -> QvResultCode {
    std::vector<QvGeCurveLoop> loops;
    if (qvChainCurveEntities(curves, loops) != eQvOk) return eQvInvalidInput;
    // Curves that close no chain make no region: the caller is told so.
    if (loops.empty()) return eQvInvalidInput;
    // Each loop is built by itself: two closed chains give two regions, and a loop lying inside
    // another becomes a region of its own, not a hole. A loop that fails ends the work, with the
    // earlier regions already appended.
    for (const QvGeCurveLoop& loop : loops) {
      // Borrowed pointers; the curves belong to loops, which outlives the building.
      std::vector<const QvGeCurve3d*> chain;
      for (const auto& curve : loop) chain.push_back(curve.get());
      auto model = std::make_unique<ACIS::File>();
      if (!model->buildPlanarRegion(chain)) return eQvInvalidInput;
      const QvSmartPtr<QvModelerGeometryNRImpl> region = newBodyOf(*this);
      if (!region) return eQvOutOfMemory;
      region->setAcisFile(std::move(model));
      regions.emplace_back(region.get());
    }
    return eQvOk;
  });
}

namespace {

// Both pointers are borrowed from the caller's list, which must stay alive until writeParts
// returns.
struct Part {
  QvModelerGeometry* body;
  const QvDbEntity* entity;  // null for a body given alone
};

std::int32_t packedRgb(const QvCmColor& color) {
  // Red takes the highest of three bytes: (255, 128, 0) gives 16711680 + 32768 + 0 = 16744448.
  return std::int32_t(color.red()) * 65536 + std::int32_t(color.green()) * 256 + std::int32_t(color.blue());
}

// The RGB a colour index stands for: the palette's, or for by layer the colour of the
// entity's layer; false for by block and what names no colour.
bool rgbOfIndex(std::int16_t index, const QvDbEntity& entity, std::int32_t& rgb) {
  // Made unsigned so that one comparison also refuses negative indices: -1 becomes 65535, which is
  // above 256. What remains is 1 to 255 for the palette and 256 for by layer.
  const auto number = std::uint16_t(index);
  if (number == 0 || number > 256) return false;
  if (number < 256) {
    QvCmColor palette;
    palette.setColorIndex(number);
    rgb = packedRgb(palette);
    return true;
  }
  const QvDbObjectPtr opened = entity.layerId().openObject(kQvDbForRead);
  const auto* layer = dynamic_cast<const QvDbLayerTableRecord*>(opened.get());
  if (layer == nullptr) return false;
  const QvCmColor color = layer->color();
  // A layer may hold an RGB colour itself, which is taken directly; otherwise its index is looked
  // up in the palette.
  if (color.isByColor()) {
    rgb = std::int32_t(color.entityColor());
    return true;
  }
  QvCmColor palette;
  palette.setColorIndex(color.colorIndex());
  rgb = packedRgb(palette);
  return true;
}

// The entity's colour for every face and edge that has none, then every coloured face and
// edge also as an RGB colour; an error ends the walk, the part keeping what was set.
void colourLikeEntity(ACIS::File& part, const QvDbEntity& entity) {
  // By layer is stored as index 256 and by block as 0, the numbers rgbOfIndex understands. In the
  // second pass 256 therefore becomes the layer's RGB, while 0 gives none and the record is left
  // as it is.
  const QvCmColor color = entity.color();
  if (color.isByColor())
    part.setColorOfAll(std::int32_t(color.entityColor()), std::int16_t(color.colorIndex()), true, 3);
  else if (color.isByLayer())
    part.setColorOfAll(0, 256, true, 1);
  else if (color.isByBlock())
    part.setColorOfAll(0, 0, true, 1);
  else if (color.colorMethod() == 0xC3)
    part.setColorOfAll(0, std::int16_t(color.colorIndex()), true, 1);
  try {
    for (std::size_t i = 0; i < part.size(); ++i) {
      ACIS::Entity* record = part.entityAt(std::int64_t(i));
      if (dynamic_cast<ACIS::Face*>(record) == nullptr && dynamic_cast<ACIS::Edge*>(record) == nullptr) continue;
      std::int32_t rgb = 0;
      std::int16_t index = 0;
      // An RGB colour already on the record wins; the index is consulted only when there is none.
      if (!ACIS::trueColorOf(*record, rgb) && !(ACIS::colorIndexOf(*record, index) && rgbOfIndex(index, entity, rgb)))
        continue;
      ACIS::setColor(*record, rgb, 0, false, false, ACIS::kRgbColour);
    }
  } catch (const ACIS::ABException&) {
  } catch (const QvError&) {
  }
  // Reached after a caught error too, so a partly coloured model is still renumbered. Other
  // exceptions, such as bad_alloc, skip it and end in guarded.
  part.renumber();
}

// Each body is written on its own (in its own version) and read back into a model, coloured
// as its entity; the models are moved into one, which is written as asked.
QvResultCode writeParts(const std::vector<Part>& given, QvStreamBuf* stream, std::uint32_t formVersion, bool flag,
                        const double* unitsScale) {
  constexpr std::uint32_t kScratchPage = 2048;
  QvMemoryStreamPtr scratch = QvMemoryStream::newStream(kScratchPage);
  std::vector<std::unique_ptr<ACIS::File>> parts;
  for (const Part& part : given) {
    // One scratch stream serves all bodies. It is emptied each time, or a short body would be
    // followed by the tail of a longer one and the length test below could not tell that a body
    // wrote nothing.
    scratch->rewind();
    scratch->truncate();
    const QvResultCode code = part.body->writeToStream(scratch.get(), 0, flag);
    // An entity whose body gives nothing is passed over; a body given alone answers for it.
    if (part.entity != nullptr && (code != eQvOk || scratch->length() == 0)) continue;
    // A body given alone that has no model reports success with nothing written, so it passes here
    // and the read below decides.
    if (code != eQvOk) return code;
    scratch->rewind();
    auto model = std::make_unique<ACIS::File>();
    if (!model->readFromStream(scratch.get(), nullptr, flag, false)) return eQvExtendedError;
    if (part.entity != nullptr) colourLikeEntity(*model, *part.entity);
    parts.push_back(std::move(model));
  }
  // The joined model takes the first part's header and the newest version read.
  ACIS::File merged;
  std::vector<ACIS::File*> others;
  for (const auto& part : parts) {
    // An empty list marks the first part. Its header is copied before the version is raised, since
    // the copy overwrites the version: parts of versions 5, 7 and 6 end with 7.
    if (others.empty()) merged.header() = part->header();
    merged.header().version = std::max(merged.header().version, part->version());
    others.push_back(part.get());
  }
  if (!merged.mergeModels(others, false)) return eQvExtendedError;
  // Set after the header copy, which would overwrite it; without a given scale the first part's
  // stays.
  if (unitsScale != nullptr) merged.header().unitsScale = *unitsScale;
  merged.writeToStream(*stream, formVersion, flag);
  return eQvOk;
}

}  // namespace

QvModelerGeometry* qvBodyOfEntity(const QvDbEntity* entity) {
  // A null entity fails all three casts and gives null, so callers need not test for it first. The
  // body returned still belongs to the entity.
  if (const auto* solid = dynamic_cast<const QvDb3dSolid*>(entity)) return solid->body();
  if (const auto* body = dynamic_cast<const QvDbBody*>(entity)) return body->body();
  if (const auto* region = dynamic_cast<const QvDbRegion*>(entity)) return region->body();
  return nullptr;
}

QvResultCode QvModelerGeometryCreatorImpl::writeModels(const std::vector<QvModelerGeometryPtr>& bodies,
                                                       QvStreamBuf* stream, std::uint32_t formVersion, bool flag) {
  if (stream == nullptr) return eQvInvalidInput;
  std::vector<Part> parts;
  for (const QvModelerGeometryPtr& body : bodies) {
    // Null bodies are skipped without an error.
    if (body) parts.push_back({body.get(), nullptr});
  }
  return guarded([&] { return writeParts(parts, stream, formVersion, flag, nullptr); });
}

QvResultCode QvModelerGeometryCreatorImpl::writeEntities(const std::vector<QvDbEntity*>& entities, QvStreamBuf* stream,
                                                         std::uint32_t formVersion, bool flag) {
  if (stream == nullptr) return eQvInvalidInput;
  std::vector<Part> parts;
  std::optional<double> units;
  for (const QvDbEntity* entity : entities) {
    // The first entity with a database settles the units for the whole output, even if it has no
    // body. A MEASUREMENT of 1 is metric and gives 1.0; otherwise the unit is the inch, 25.4 mm.
    if (!units && entity != nullptr && entity->database() != nullptr)
      units = entity->database()->valueMEASUREMENT() == 1 ? 1.0 : 25.4;
    if (QvModelerGeometry* body = qvBodyOfEntity(entity)) parts.push_back({body, entity});
  }
  // Without a database among the entities no scale is passed. The pointer into units stays valid
  // because writeParts finishes before this function returns.
  return guarded([&] { return writeParts(parts, stream, formVersion, flag, units ? &*units : nullptr); });
}
