// Bodies kept as their bytes. The raw keeper holds the SAT or SAB data of a body unchanged and
// writes it back; every other body operation gets a fixed answer. The on-demand holder keeps
// the bytes the same way and builds the real body from them (through the modeler module's
// creator) the first time an operation needs one, putting it in the member that held the
// holder. Reading a drawing thus never parses ACIS data, and writing it back in the form and
// version read copies the bytes.
#pragma once

#include <cstdint>

#include "kit/modeler/modeler_geometry.h"
#include "kit/rx/memory_stream.h"

class QvDummyModelerGeometry : public QvModelerGeometry {
  QV_RX_DECLARE_MEMBERS(QvDummyModelerGeometry)

  QvDummyModelerGeometry();

  // Keeps the data of stream: SAT text to the stream's end, SAB up to and including its end
  // mark ("End", "of", "ACIS", "data" joined by "-" or by a tag byte 13 or 14 and a length
  // byte). Fewer than 15 bytes keep nothing (word 0). A SAB stream ending before its mark
  // throws 83 and holds nothing (word 0; the bytes read stay for a real body to parse). With
  // no stream: the held word. Otherwise 0.
  QvResultCode readFromStream(QvStreamBuf* stream, std::uint32_t* formVersion, bool flag) override;
  // Copies the kept bytes when the form asked is none or the one held and the version asked is
  // none or not older than the one held (the bytes cannot be made older); else writes nothing.
  // Always 0.
  QvResultCode writeToStream(QvStreamBuf* stream, std::uint32_t formVersion, bool flag) override;
  // Kept for a real body made to write (the bytes themselves never change).
  void setSaveTime(const QvDateTime& time) override { saveTime_ = time; }

  bool getBodyTransform(QvGeTransform3d&) override { return false; }
  void applyTransform(const QvGeTransform3d&) override {}
  bool hasTrueColorParts() override { return false; }
  QvResultCode planeOfRegion(QvGePlane&) override { return eQvNotImplementedYet; }
  int bodyKind() override { return 0; }
  QvResultCode getEdgeLengthSum(double&) override { return eQvNotImplementedYet; }
  QvResultCode combine(int, QvModelerGeometry*) override { return eQvNotImplementedYet; }
  QvResultCode clearBody() override { return eQvNotImplementedYet; }
  QvResultCode extrudeProfile(QvModelerGeometry*, double, double) override { return eQvNotImplementedYet; }
  QvResultCode makePrimitive(const QvModelerPrimitive&) override { return eQvNotImplementedYet; }
  bool explodeToEntities(QvArray<QvRxObjectPtr>&) override { return false; }
  QvResultCode subentityAsEntity(std::int32_t, std::int32_t, QvSmartPtr<QvDbEntity>&) override {
    return eQvInvalidInput;
  }
  QvResultCode assignSubentityColor(std::int32_t, std::int32_t, const QvCmColor&) override { return eQvInvalidInput; }
  QvResultCode readSubentityColor(std::int32_t, std::int32_t, QvCmColor&) override { return eQvInvalidInput; }
  // No model: an empty handle; no edges.
  bool brepOfBody(QvBrBrep& out) override {
    out = QvBrBrep();
    return true;
  }
  QvResultCode subentityPathsAtMarker(std::int32_t, std::int32_t, const QvGePoint3d&, const QvGeTransform3d&,
                                      QvArray<QvDbSubentityPath>&, const QvArray<QvDbObjectId>&) override {
    return eQvInvalidInput;
  }
  QvResultCode subentityWithEdges(const QvDbSubentityPath&, QvArray<std::int32_t>&) override { return eQvInvalidInput; }
  bool collectEdges(std::vector<std::shared_ptr<QvGeCurve3d>>&) override { return true; }
  QvResultCode assignSubentityMaterial(std::int32_t, std::int32_t, QvDbHandle) override { return eQvInvalidInput; }
  QvResultCode readSubentityMaterial(std::int32_t, std::int32_t, QvDbHandle&) override { return eQvInvalidInput; }
  QvResultCode assignSubentityMapping(std::int32_t, std::int32_t, const QvGeTransform3d&, std::uint8_t, std::uint8_t,
                                      std::uint8_t) override {
    return eQvInvalidInput;
  }
  QvResultCode readSubentityMapping(std::int32_t, std::int32_t, QvGeTransform3d&, std::uint8_t&, std::uint8_t&,
                                    std::uint8_t&) override {
    return eQvInvalidInput;
  }
  QvResultCode revolveProfile(QvModelerGeometry*, const QvGePoint3d&, const QvGeVector3d&, double) override {
    return eQvNotImplementedYet;
  }

  // The word of the kept bytes: -1 before any read, 0 after a read that kept nothing.
  std::int32_t heldFormVersion() const { return formVersion_; }
  QvMemoryStream* keptData() const { return data_.get(); }

 protected:
  QvResultCode writeKept(QvStreamBuf* stream, std::uint32_t formVersion);
  const QvDateTime& saveTime() const { return saveTime_; }

 private:
  void keepSab(QvStreamBuf* stream, std::uint32_t* formVersion);

  std::int32_t formVersion_ = -1;
  QvMemoryStreamPtr data_;
  QvDateTime saveTime_;
};

class QvModelerGeometryOnDemand : public QvDummyModelerGeometry {
  QV_RX_DECLARE_MEMBERS(QvModelerGeometryOnDemand)

  // Keeps the bytes; when the raw keeper finds no SAB end mark (83), the stream is read again
  // from where it was by a real body, and 83 is thrown on only when none can be made.
  QvResultCode readFromStream(QvStreamBuf* stream, std::uint32_t* formVersion, bool flag) override;
  // The kept bytes for the same flag, the form held (or none asked) and the version held (or
  // none asked). Any other form or version is made by a body read from the kept bytes for
  // this write only (the holder keeps its bytes and its place); when no body can make it, a
  // newer version of the form held takes the kept bytes, and anything else is not written.
  // Always 0.
  QvResultCode writeToStream(QvStreamBuf* stream, std::uint32_t formVersion, bool flag) override;

  bool getBodyTransform(QvGeTransform3d& transform) override;
  void applyTransform(const QvGeTransform3d& transform) override;
  bool hasTrueColorParts() override;
  QvResultCode planeOfRegion(QvGePlane& plane) override;
  int bodyKind() override;
  QvResultCode getEdgeLengthSum(double& length) override;
  QvResultCode combine(int mode, QvModelerGeometry* other) override;
  QvResultCode extrudeProfile(QvModelerGeometry* profile, double height, double taper) override;
  QvResultCode makePrimitive(const QvModelerPrimitive& primitive) override;
  bool explodeToEntities(QvArray<QvRxObjectPtr>& pieces) override;
  QvResultCode subentityAsEntity(std::int32_t kind, std::int32_t index, QvSmartPtr<QvDbEntity>& out) override;
  QvResultCode assignSubentityColor(std::int32_t kind, std::int32_t index, const QvCmColor& color) override;
  QvResultCode readSubentityColor(std::int32_t kind, std::int32_t index, QvCmColor& out) override;
  bool brepOfBody(QvBrBrep& out) override;
  QvResultCode subentityPathsAtMarker(std::int32_t kind, std::int32_t marker, const QvGePoint3d& pick,
                                      const QvGeTransform3d& view, QvArray<QvDbSubentityPath>& paths,
                                      const QvArray<QvDbObjectId>& ids) override;
  QvResultCode subentityWithEdges(const QvDbSubentityPath& path, QvArray<std::int32_t>& markers) override;
  bool collectEdges(std::vector<std::shared_ptr<QvGeCurve3d>>& curves) override;
  QvResultCode assignSubentityMaterial(std::int32_t kind, std::int32_t index, QvDbHandle material) override;
  QvResultCode readSubentityMaterial(std::int32_t kind, std::int32_t index, QvDbHandle& material) override;
  QvResultCode assignSubentityMapping(std::int32_t kind, std::int32_t index, const QvGeTransform3d& matrix,
                                      std::uint8_t projection, std::uint8_t tiling, std::uint8_t autoTransform) override;
  QvResultCode readSubentityMapping(std::int32_t kind, std::int32_t index, QvGeTransform3d& matrix,
                                    std::uint8_t& projection, std::uint8_t& tiling, std::uint8_t& autoTransform) override;
  QvResultCode revolveProfile(QvModelerGeometry* profile, const QvGePoint3d& axisPoint,
                              const QvGeVector3d& axisDirection, double angle) override;
  bool drawBody(QvGiCommonDraw* context, std::uint32_t mode, const std::int32_t* isolines) override;
  bool drawFromRenderCache(QvGiCommonDraw* context) override;
  bool updateViewDeviation(double facetRes) override;
  bool setUnitsScale(double scale) override;
  bool unitsScale(double* scale) override;
  void removeColorAttributes() override;
  void removeMaterialAttributes() override;
  void removeMaterialMapperAttributes() override;
  QvResultCode brepEntityForPath(QvBrEntity& handle, const QvDbSubentityPath& path) override;
  // Never forwarded: 3.
  QvResultCode clearBody() override { return eQvNotImplementedYet; }

  // The real body made from the kept bytes by the creator (the first of those it makes), put
  // into the owner's member in place of this holder; null when no creator or no body.
  QvModelerGeometryPtr createRealBody();
  void ensureRealBody() { createRealBody(); }
  // A body read from the kept bytes by the creator (the first of those it makes), owned by the
  // caller alone; null when no creator or no body, and with onlyOne when the bytes hold more.
  QvModelerGeometryPtr readKeptBody(bool onlyOne = false);

  void bindOwnerSlot(QvModelerGeometryPtr* slot) { ownerSlot_ = slot; }

 private:
  QvModelerGeometryPtr* ownerSlot_ = nullptr;
  bool acisStreamFlag_ = false;
};

// A new holder bound to the member slot (code 254 while the class is not registered).
QvModelerGeometryPtr qvNewModelerGeometryOnDemand(QvModelerGeometryPtr* slot);
