/*
 * Reads and writes the DXF frame that the vertex classes share: the entity part, the subclass
 * markers, then the groups of the concrete vertex. The groups themselves are left to the virtual
 * methods of the implementation. An error in the entity part ends either direction at once.
 */
#include "kit/db/entities/vertex.h"

#include "kit/db/core/filers/dxf_filer.h"
#include "kit/db/core/object/object_with_impl.h"
#include "kit/db/entities/entity_2d.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/rx_class.h"

// Registered under its drawing class name, the parent of every vertex class; never made itself.
QV_RX_DEFINE_MEMBERS_NAMED(QvDbVertex, "AcDbVertex", QvDbEntity, qvNullCreationFunction, 0, 0, 0)

namespace {

const char16_t kVertexMarker[] = u"AcDbVertex";
// In the order they are looked for.
const char16_t* const kClassMarkers[] = {u"AcDb3dPolylineVertex", u"AcDbPolyFaceMeshVertex",
                                         u"AcDbPolygonMeshVertex", u"AcDb2dVertex"};

}  // namespace

QvResultCode QvDbVertex::readDxfFields(QvDbDxfFiler* filer) {
  requireWriteAccess();
  if (const QvResultCode code = QvDbEntity::readDxfFields(filer); code != eQvOk) return code;
  if (filer->atSubclassMarker(kVertexMarker)) {
    // The groups under this marker are consumed without being kept, which brings the filer to the
    // class marker that the loop below tests for.
    while (!filer->atSubclassDataEnd()) {
      filer->nextGroupCode();
      qvSkipDxfGroup(filer);
    }
  }
  // The first marker that matches hands over to the vertex's own implementation; the marker does
  // not choose the class.
  for (const char16_t* marker : kClassMarkers)
    if (filer->atSubclassMarker(marker)) return vertexImpl()->readVertexData(this, filer);
  return eQvOk;
}

QvResultCode QvDbVertex::writeDxfFields(QvDbDxfFiler* filer) const {
  requireReadAccess();
  if (const QvResultCode code = QvDbEntity::writeDxfFields(filer); code != eQvOk) return code;
  if (filer->dwgVersion() > kQvDwgVersionR12) {
    filer->writeSubclassMarker(kVertexMarker);
    // The name is taken from the runtime class, so derived classes need no writer of their own for
    // it.
    filer->writeSubclassMarker(runtimeClass()->className());
  }
  vertexImpl()->writeVertexData(this, filer);
  return eQvOk;
}
