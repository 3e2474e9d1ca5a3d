// The data every proxy entity and proxy object keeps of the object it stands for: the class,
// the version of the stored data, the data bits of the class's own fields (after the common
// part), the string bits of 2007-and-later data, and the references in filing order with their
// kinds. A proxy whose stored data suits the file being written goes out under its own class
// with the data unchanged; otherwise it goes out as a proxy record carrying a header (the
// class number, the data version) in front of the same data.
#pragma once

#include <cstdint>
#include <vector>

#include "kit/db/core/ids/handle.h"
#include "kit/db/core/ids/object_id.h"
#include "kit/db/core/object/proxy_class.h"
#include "kit/rx/result_codes.h"
#include "kit/rx/shared_array.h"

class QvAuditInfo;
class QvDbDwgFiler;
class QvDbDxfFiler;
class QvDbEntityImpl;
class QvDbFiler;
class QvDbObject;

// The kind of a stored reference; its DXF group is 330 + 10 × kind.
enum QvProxyReferenceKind : std::int32_t {
  kQvProxySoftPointer = 0,
  kQvProxyHardPointer = 1,
  kQvProxySoftOwner = 2,
  kQvProxyHardOwner = 3,
};

// The proxy flags of a class (QvRxClass::proxyCapabilities): what a proxy of it may do.
enum QvProxyFlag : std::uint32_t {
  kQvProxyEraseAllowed = 0x001,
  kQvProxyTransformAllowed = 0x002,
  kQvProxyColorChangeAllowed = 0x004,
  kQvProxyLayerChangeAllowed = 0x008,
  kQvProxyLinetypeChangeAllowed = 0x010,
  kQvProxyLinetypeScaleChangeAllowed = 0x020,
  kQvProxyVisibilityChangeAllowed = 0x040,
  kQvProxyCloningAllowed = 0x080,
  kQvProxyLineWeightChangeAllowed = 0x100,
  kQvProxyPlotStyleNameChangeAllowed = 0x200,
  kQvProxyMaterialChangeAllowed = 0x800,
};

struct QvProxyReference {
  QvDbObjectId id;
  QvProxyReferenceKind kind = kQvProxySoftPointer;
};

class QvProxyStuff : public QvProxyClassLink {
 public:
  QvProxyStuff() = default;
  QvProxyStuff(const QvProxyStuff&) = delete;
  QvProxyStuff& operator=(const QvProxyStuff&) = delete;
  virtual ~QvProxyStuff() = default;

  // The entity record embedding this data (null for a proxy object).
  virtual QvDbEntityImpl* entityImpl() const = 0;

  QvRxClass* originalClass() const override { return originalClass_.get(); }
  void setOriginalClass(QvRxClass* cls) override { originalClass_ = cls; }
  // The proxy flags of the original class (0 while it is not known).
  std::uint32_t proxyFlags() const;
  // 0 when the proxy flags have flag, else 208.
  QvResultCode allowed(QvProxyFlag flag) const;
  // True when the original class describes entities.
  bool standsForEntity() const;
  // Marks the proxy as a wrapper: the wrapper flag set, the entity or object wrapper class (by
  // what the proxy is) as the class it stands for.
  void markAsWrapper();

  // Whether the stored data goes out unchanged to filer (kept in writeAsOriginal): a file
  // filer of the stored data's form (DWG or DXF) and of its version, or an R14-or-older
  // target for older data.
  bool checkWriteAsOriginal(const QvDbFiler* filer);
  // The original class while writeAsOriginal is set, else cls.
  QvRxClass* classToSaveAs(QvRxClass* cls) const;

  // The proxy part of a DWG record after the common part. File filers: the header (read only
  // while the class is not known; 83 for a class number the file does not define), the data
  // bits and the references. Other filers: every field in memory form, sizes and counts
  // checked against what the filer holds (83).
  void readDwgFields(QvDbDwgFiler* filer);
  void writeDwgFields(QvDbDwgFiler* filer) const;
  // The proxy groups of a DXF record: marker, class, data version, for an entity its
  // graphics (the empty stream when it has none), the data bits and the references, or the
  // items kept in DXF form. While writeAsOriginal is set only those items.
  QvResultCode writeDxfFields(QvDbDxfFiler* filer, const QvArray<std::uint8_t>* graphics) const;
  // The proxy groups of a proxy record, after its subclass marker: the class (by name or by
  // its number in the drawing's class map; 288 when it names none), the data version, the
  // graphics into graphics (null for an object), the data and string bits (83 when fewer
  // bytes come than the counts need) and the references; items in DXF form that follow are
  // captured. A class number the file does not define goes to the filer's audit record as an
  // error of owner (the proxy being read), found and fixed by skipping the record.
  QvResultCode readDxfFields(QvDbDxfFiler* filer, QvArray<std::uint8_t>* graphics, const QvDbObject* owner = nullptr);
  // Keeps the rest of the record read by filer, up to its end or its extended data, as data
  // in DXF form of the filer's version.
  QvResultCode readDxfData(QvDbDxfFiler* filer);
  // What follows the common part of a DXF record: the proxy groups of a proxy record (its
  // marker read), else the items of a record of the class itself; 288 when no class is known.
  QvResultCode readDxfProxyPart(QvDbDxfFiler* filer, QvArray<std::uint8_t>* graphics, const QvDbObject* owner);

  // References to objects the database does not hold (no object behind a non-null id) are
  // reported; with fixing they become null ids. object is the proxy.
  void auditReferences(const QvDbObject* object, QvAuditInfo* info);
  // A reference kept for writing: the null id for one leading out of the database.
  static QvDbObjectId writtenId(QvDbObjectId id);
  // Cuts the texts a file from R2000 to 2004 appends to the data of 2007 and later (in the
  // layout of a 2007 record's data part, found from the end) off the data into strings; data
  // whose end holds no sound trailer stays whole.
  void splitTextsOffData();

  // Set between the writer's question and the end of that object's filing.
  mutable bool writeAsOriginal = false;
  // The data holds DXF items coded as bits, not the class's DWG fields.
  bool dataIsDxf = false;
  bool isWrapper = false;
  // Made for a DXF zombie class of a drawing's class list.
  bool isDxfZombie = false;
  // Low 16 bits the drawing version code of the data, high 16 bits its maintenance release.
  std::int32_t formatVersion = 0;
  QvArray<std::uint8_t> data;
  std::uint32_t dataBitCount = 0;
  QvArray<std::uint8_t> strings;
  std::uint32_t stringBitCount = 0;
  std::vector<QvProxyReference> references;

 private:
  void readHeader(QvDbDwgFiler* filer, int version);
  // itemsOut: whether the data written after the header is DXF items.
  void writeHeader(QvDbDwgFiler* filer, int version, bool itemsOut) const;
  void readMemoryForm(QvDbDwgFiler* filer);
  void writeMemoryForm(QvDbDwgFiler* filer) const;
  void readFileReferences(QvDbDwgFiler* filer);
  static void reportUnknownClassNumber(const QvDbDxfFiler* filer, const QvDbObject* owner, std::int32_t number);
  // The size and bytes of an entity's graphics.
  static void writeGraphics(QvDbDxfFiler* filer, const QvArray<std::uint8_t>& graphics);
  // The data, string and reference groups of data in DWG form.
  void writeDwgFormData(QvDbDxfFiler* filer) const;
  // Reports a stored reference to a handle the drawing does not have to the filer's audit
  // record (counted as found and fixed: the reference is kept as null).
  void reportOutsideHandle(const QvDbDwgFiler* filer, QvDbHandle handle) const;
  // 498 for a proxy of an entity class, 499 for one of an object class.
  std::int32_t proxyKindNumber() const;
  // The class number the filer's writer gives the original class.
  std::int32_t writtenClassNumber(const QvDbDwgFiler* filer) const;

  QvSmartPtr<QvRxClass> originalClass_;
};
