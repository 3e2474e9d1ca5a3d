// The base of the vertex entities that heavy polylines and meshes own. The base adds no data: it
// gives every vertex its DXF record, the entity part, the markers "AcDbVertex" and the vertex's
// class name, then the vertex's own groups, which its implementation reads and writes.
#pragma once

#include "kit/db/core/filers/dxf_filer.h"
#include "kit/db/core/rows/field_rows.h"
#include "kit/db/entities/entity.h"
#include "kit/db/entities/entity_2d.h"

class QvDbVertex;

class QvDbVertexImpl : public QvDbEntityImpl {
 public:
  // The vertex's own groups, read until the subclass data ends (other groups passed over).
  virtual QvResultCode readVertexData(QvDbVertex* vertex, QvDbDxfFiler* filer) = 0;
  virtual void writeVertexData(const QvDbVertex* vertex, QvDbDxfFiler* filer) const = 0;
};

class QvDbVertex : public QvDbEntity {
  QV_RX_DECLARE_MEMBERS(QvDbVertex)

  explicit QvDbVertex(QvDbVertexImpl* impl) : QvDbEntity(impl) {}
  QvDbVertexImpl* vertexImpl() const { return static_cast<QvDbVertexImpl*>(impl()); }

  // Any vertex class marker lets the vertex read its own groups, whatever its class: files mix
  // them up. A record with none of them ends after the entity part.
  QvResultCode readDxfFields(QvDbDxfFiler* filer) override;
  // The markers only from R13 on.
  QvResultCode writeDxfFields(QvDbDxfFiler* filer) const override;
};

