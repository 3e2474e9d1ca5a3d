// The entity that stands in a drawing for an entity of a class the kit does not have: an
// ordinary entity for its common properties, the class's own data in its proxy data and the
// entity's drawing in its stored proxy graphics. The proxy flags of the class it stands for
// decide which changes it accepts.
#pragma once

#include <cstdint>
#include <vector>

#include "kit/db/entities/entity.h"
#include "kit/db/proxy/proxy_stuff.h"

// What the stored graphics hold.
enum QvProxyGraphicsKind : std::int32_t {
  kQvProxyNoGraphics = 0,
  kQvProxyBoxGraphics = 1,
  kQvProxyFullGraphics = 2,
};

class QvDbProxyEntityImpl : public QvDbEntityImpl, public QvProxyStuff {
 public:
  QvDbEntityImpl* entityImpl() const override { return const_cast<QvDbProxyEntityImpl*>(this); }
  QvProxyClassLink* proxyStuff() const override { return const_cast<QvDbProxyEntityImpl*>(this); }
  void prepareForFiler(QvDbFiler* filer) override { checkWriteAsOriginal(filer); }
  QvRxClass* classToSaveAs(QvRxClass* cls) const override { return QvProxyStuff::classToSaveAs(cls); }
  void audit(QvDbObject* object, QvAuditInfo* info) override;
  void prepareForSave(QvDbObject* object, int fileKind, int version) override;
  // The entity's step; after a file read, the proxy turns back into its object when it can.
  void convertForVersion(QvDbObject* object, int context, int version) override;

  // What the stored graphics hold, after a file read them (database: the one read into).
  void noteGraphicsKind(const QvDbDatabase* database);

  QvProxyGraphicsKind graphicsMetafileType = kQvProxyNoGraphics;
};

class QvDbProxyEntity : public QvDbEntity {
  QV_RX_DECLARE_MEMBERS(QvDbProxyEntity)

  explicit QvDbProxyEntity(QvDbProxyEntityImpl* impl) : QvDbEntity(impl) {}
  static QvRxObject* constructInstance();
  QvDbProxyEntityImpl* proxyImpl() const { return static_cast<QvDbProxyEntityImpl*>(impl()); }

  QvProxyGraphicsKind graphicsMetafileType() const;
  // Each requires read access (61).
  std::uint32_t proxyFlags() const;
  QvString originalClassName() const;
  QvString originalDxfName() const;
  QvString applicationDescription() const;
  std::vector<QvProxyReference> references() const;

  // The stored graphics as PROXYSHOW and the regeneration kind ask; stored graphics whose
  // framing fails draw what came before the failure, with one warning naming the entity.
  bool drawWorld(QvGiWorldDraw* draw) const override;
  // The box of the stored graphics; 4 when they draw nothing.
  QvResultCode computeExtents(QvGeExtents3d& extents) const override;

  // 208 unless the proxy flags allow erasing.
  QvResultCode checkErase(bool erasing) const override;
  // 137 for a matrix that is not uniformly scaled and orthogonal, or when the proxy flags do
  // not allow transforms. Otherwise the stored graphics are recorded again moved, the matrix is
  // added to the transform kept under "ACAD_PROXY_DATA" (which moves the entity made from the
  // proxy once its class is at hand) and the extended data is moved.
  QvResultCode applyTransform(const QvGeTransform3d& matrix) override;
  // Without the cloning flag no clone and no error; else the entity's clone.
  void cloneDeep(QvDbObject* owner, QvDbObjectPtr& clone, QvDbIdMapping& mapping, bool isPrimary) const override;
  // 208 (thrown) without the cloning flag.
  void cloneForWblock(QvRxObject* owner, QvDbObjectPtr& clone, QvDbIdMapping& mapping, bool isPrimary) const override;

  // File filers also set the graphics kind: none for 8 bytes or fewer, else full graphics
  // when the drawing's PROXYGRAPHICS is set and the box only when not.
  QvResultCode readDwgFields(QvDbDwgFiler* filer) override;
  QvResultCode writeDwgFields(QvDbDwgFiler* filer) const override;
  QvResultCode readDxfFields(QvDbDxfFiler* filer) override;
  QvResultCode writeDxfFields(QvDbDxfFiler* filer) const override;
};

using QvDbProxyEntityPtr = QvSmartPtr<QvDbProxyEntity>;
