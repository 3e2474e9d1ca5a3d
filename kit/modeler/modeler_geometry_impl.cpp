#include "kit/modeler/modeler_geometry_impl.h"

#include <algorithm>
#include <new>

#include "kit/ge/ge_messages.h"
#include "kit/modeler/acis/acis_colour_attrib.h"
#include "kit/modeler/acis/acis_error.h"
#include "kit/modeler/acis/acis_surface_defs.h"
#include "kit/modeler/acis/acis_topology.h"
#include "kit/rx/error.h"
#include "kit/rx/memory_stream.h"
#include "kit/rx/rx_class.h"

namespace {

QvRxObject* newBody() { return new QvRxObjectImpl<QvModelerGeometryNRImpl>(); }
QvRxObject* newCreator() { return new QvRxObjectImpl<QvModelerGeometryCreatorImpl>(); }

// The answer of a reading or writing step: 9 out of memory, 144 for any other failure.
template <class Step>
QvResultCode guarded(Step step) {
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
    if (auto* body = dynamic_cast<ACIS::Body*>(model.entityAt(std::int64_t(i)))) visit(*body);
  }
}

}  // namespace

QV_RX_DEFINE_MEMBERS(QvModelerGeometryNRImpl, QvModelerGeometry, newBody)
QV_RX_DEFINE_MEMBERS(QvModelerGeometryCreatorImpl, QvModelerGeometryCreator, newCreator)

void qvRegisterModelerGeometryClasses() {
  QvModelerGeometryNRImpl::registerClass();
  QvModelerGeometryCreatorImpl::registerClass();
}

void qvUnregisterModelerGeometryClasses() {
  QvModelerGeometryCreatorImpl::unregisterClass();
  QvModelerGeometryNRImpl::unregisterClass();
}

// ---- the body

QvResultCode QvModelerGeometryNRImpl::readFromStream(QvStreamBuf* stream, std::uint32_t* formVersion, bool flag) {
  return guarded([&]() -> QvResultCode {
    if (stream == nullptr) {
      if (formVersion == nullptr) return eQvOk;
      return model_ && model_->readFromStream(nullptr, formVersion, flag, true) ? eQvOk : eQvGeGeneralModelingFailure;
    }
    auto model = std::make_unique<ACIS::File>();
    if (!model->readFromStream(stream, formVersion, flag, true)) return eQvInvalidInput;
    model_ = std::move(model);
    return eQvOk;
  });
}

QvResultCode QvModelerGeometryNRImpl::writeToStream(QvStreamBuf* stream, std::uint32_t formVersion, bool flag) {
  if (!model_ || stream == nullptr) return eQvOk;
  // Records not built yet cannot be written in another version: the body is left out.
  const std::uint32_t version = qvAcisVersionOf(formVersion);
  if (version != 0 && std::int32_t(version) != model_->version() && model_->keepsUnreadRecords()) {
    return eQvNotImplementedYet;
  }
  return guarded([&]() -> QvResultCode {
    model_->setSaveTime(saveTime_);
    model_->writeToStream(*stream, formVersion, flag);
    return eQvOk;
  });
}

bool QvModelerGeometryNRImpl::getBodyTransform(QvGeTransform3d& transform) {
  const auto* body = model_ ? dynamic_cast<const ACIS::Body*>(model_->firstBody()) : nullptr;
  return body != nullptr && body->transformMatrix(transform);
}

void QvModelerGeometryNRImpl::applyTransform(const QvGeTransform3d& transform) {
  if (!model_) return;
  forEachBody(*model_, [&](ACIS::Body& body) {
    QvGeTransform3d placed;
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
  if (!model_ || model_->modelKind() != 3) return eQvGeDegenerateGeometry;
  return guarded([&]() -> QvResultCode {
    const auto& body = dynamic_cast<const ACIS::Body&>(*model_->firstBody());
    const auto* face = body.firstLump()->firstShell()->firstFace();
    const auto& surface = dynamic_cast<const ACIS::Surface&>(*face->surface());
    std::unique_ptr<QvGeSurface> kit = surface.definition().createKitSurface();
    const auto* kitPlane = dynamic_cast<const QvGePlane*>(kit.get());
    if (kitPlane == nullptr) return eQvGeDegenerateGeometry;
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

QvResultCode QvModelerGeometryNRImpl::clearBody() {
  model_.reset();
  return eQvOk;
}

// ---- the creator

QvResultCode QvModelerGeometryCreatorImpl::createFromStream(std::vector<QvModelerGeometryPtr>& bodies,
                                                            QvStreamBuf* stream, bool flag) {
  if (stream == nullptr) return eQvInvalidInput;
  return guarded([&]() -> QvResultCode {
    std::vector<std::unique_ptr<ACIS::File>> models;
    if (!ACIS::File::createFromStream(stream, nullptr, flag, models)) return eQvInvalidInput;
    for (std::unique_ptr<ACIS::File>& model : models) {
      QvSmartPtr<QvModelerGeometryNRImpl> body = QvModelerGeometryNRImpl::newInstance();
      if (!body) return eQvOutOfMemory;
      body->setAcisFile(std::move(model));
      bodies.emplace_back(body.get());
    }
    return eQvOk;
  });
}

// Each body is written on its own (in its own version), read back into a model and moved into
// one model, which is written as asked.
QvResultCode QvModelerGeometryCreatorImpl::writeModels(const std::vector<QvModelerGeometryPtr>& bodies,
                                                       QvStreamBuf* stream, std::uint32_t formVersion, bool flag) {
  if (stream == nullptr) return eQvInvalidInput;
  return guarded([&]() -> QvResultCode {
    constexpr std::uint32_t kScratchPage = 2048;
    QvMemoryStreamPtr scratch = QvMemoryStream::newStream(kScratchPage);
    std::vector<std::unique_ptr<ACIS::File>> parts;
    for (const QvModelerGeometryPtr& body : bodies) {
      if (!body) continue;
      scratch->rewind();
      scratch->truncate();
      if (const QvResultCode code = body->writeToStream(scratch.get(), 0, flag); code != eQvOk) return code;
      scratch->rewind();
      auto part = std::make_unique<ACIS::File>();
      if (!part->readFromStream(scratch.get(), nullptr, flag, false)) return eQvExtendedError;
      parts.push_back(std::move(part));
    }
    // The joined model takes the first part's header and the newest version read.
    ACIS::File merged;
    std::vector<ACIS::File*> others;
    for (const auto& part : parts) {
      if (others.empty()) merged.header() = part->header();
      merged.header().version = std::max(merged.header().version, part->version());
      others.push_back(part.get());
    }
    if (!merged.mergeModels(others, false)) return eQvExtendedError;
    merged.writeToStream(*stream, formVersion, flag);
    return eQvOk;
  });
}
