// The faces and edges of a body reached by their numbers: made into entities of their own, and
// coloured.
#include <memory>

#include "kit/db/core/object/color.h"
#include "kit/db/entities/entity.h"
#include "kit/modeler/acis/acis_topology.h"
#include "kit/modeler/acis/acis_walk.h"
#include "kit/modeler/modeler_geometry_impl.h"

namespace {

constexpr unsigned kIndexAndTrueColor = 3;

}  // namespace

// Faces (kind 1) are extracted as a model and edges (kind 2) as a curve; either result is then
// placed by the body. On every failure out is null.
QvResultCode QvModelerGeometryNRImpl::subentityAsEntity(std::int32_t kind, std::int32_t index,
                                                        QvSmartPtr<QvDbEntity>& out) {
  out = QvSmartPtr<QvDbEntity>();
  // The code depends on the kind: with a model, edge 0 answers eQvInvalidIndex but face 0 answers
  // eQvInvalidInput. Without a model the answer is eQvInvalidInput for both.
  if (!model_ || index < 1 || (kind != 1 && kind != 2)) return kind == 2 && model_ ? eQvInvalidIndex : eQvInvalidInput;
  try {
    if (kind == 1) {
      out = modelToEntity(model_->extractIndexedFace(1, index));
    } else {
      auto* edge = dynamic_cast<ACIS::Edge*>(model_->indexedEntity(2, index));
      if (edge == nullptr) return eQvInvalidIndex;
      // An edge may have no curve; out then stays null and the test below answers eQvInvalidInput.
      if (const std::unique_ptr<QvGeCurve3d> curve = edge->curve()) out = curveToEntity(*curve);
    }
    if (!out) return eQvInvalidInput;
    placeByBody(*out);
    return eQvOk;
  } catch (...) {
    // The exception may come from placeByBody, when out already holds an entity; it is dropped so
    // that the caller never gets one left unplaced.
    out = QvSmartPtr<QvDbEntity>();
    return eQvInvalidInput;
  }
}

// A face takes the colour with the edges round all its loops (setColorOf colours those of the
// first loop).
QvResultCode QvModelerGeometryNRImpl::assignSubentityColor(std::int32_t kind, std::int32_t index,
                                                           const QvCmColor& color) {
  // The caches go before the element is looked up, so even a refused call makes the next draw
  // build the B-rep again.
  refreshCaches();
  ACIS::Entity* element = model_ && index >= 1 && (kind == 1 || kind == 2) ? model_->indexedEntity(kind, index) : nullptr;
  if (element == nullptr) return eQvInvalidInput;
  const auto trueColor = std::int32_t(color.entityColor());
  const auto colorIndex = std::int16_t(color.colorIndex());
  // Both forms of the colour are passed for each element, and readSubentityColor later prefers the
  // true colour.
  const auto colour = [&](ACIS::Entity& entity) {
    model_->setColorOf(entity, trueColor, colorIndex, false, kIndexAndTrueColor);
  };
  QvResultCode code = eQvOk;
  try {
    colour(*element);
    auto* face = dynamic_cast<ACIS::Face*>(element);
    // This is null for an edge and for a face with a single loop, where the first call of colour
    // has already done all the work.
    ACIS::Loop* further = face != nullptr && face->firstLoop() != nullptr ? face->firstLoop()->next() : nullptr;
    ACIS::walkChain(further, [](ACIS::Loop& loop) { return loop.next(); }, [&](ACIS::Loop& loop) {
      ACIS::walkRing(loop.startCoedge(), [](ACIS::Coedge& coedge) { return coedge.next(); }, [&](ACIS::Coedge& coedge) {
        if (ACIS::Edge* edge = coedge.edge()) colour(*edge);
      });
    });
  } catch (...) {
    code = eQvInvalidInput;
  }
  // This runs after an exception too, since some elements may have been coloured by then. The
  // numbers are renewed before the index tables, which serve the lookups by number in the methods
  // here.
  model_->renumber();
  model_->rebuildIndexTables();
  return code;
}

// The true colour wins, and the index is asked for only when there is none. An index outside 0 to
// 256 counts as no colour: -1 with no true colour gives eQvNotApplicable and leaves out as it was.
QvResultCode QvModelerGeometryNRImpl::readSubentityColor(std::int32_t kind, std::int32_t index, QvCmColor& out) {
  ACIS::Entity* element = model_ && index >= 1 && (kind == 1 || kind == 2) ? model_->indexedEntity(kind, index) : nullptr;
  if (element == nullptr) return eQvInvalidInput;
  std::int32_t trueColor = 0;
  std::int16_t colorIndex = 0;
  const auto* face = dynamic_cast<const QvIBrFace*>(element);
  const auto* edge = dynamic_cast<const QvIBrEdge*>(element);
  if (face != nullptr ? face->trueColor(trueColor) : edge != nullptr && edge->trueColor(trueColor)) {
    out.setEntityColor(std::uint32_t(trueColor));
    return eQvOk;
  }
  if ((face != nullptr ? face->colorIndex(colorIndex) : edge != nullptr && edge->colorIndex(colorIndex)) &&
      colorIndex >= 0 && colorIndex <= 256) {
    out.setColorIndex(colorIndex);
    return eQvOk;
  }
  return eQvNotApplicable;
}
