/*
 * Turns an object into a proxy by writing its DWG fields to a memory buffer and keeping the bits
 * and references that follow the base class's part. The way back writes the proxy's stored fields
 * to such a buffer and lets the new object read them. Objects and entities share captureFields;
 * entities also carry over their common properties and graphics. Capture stores the format version
 * in the proxy's data, and replay opens its filer with that same version, so the bits are read as
 * they were written.
 */
#include "kit/db/module/proxy_dwg_items.h"

#include "kit/db/core/object/proxy_conversion.h"
#include "kit/db/module/dwg_proxy_filer.h"
#include "kit/db/proxy/proxy_entity.h"
#include "kit/db/proxy/proxy_object.h"
#include "kit/rx/error.h"
#include "kit/rx/raise.h"
#include "kit/rx/stream_buf.h"
#include "kit/rx/static_rx_object.h"

namespace {

QvProxyStuff& proxyDataOf(const QvDbObject* proxy) {
  auto* stuff = dynamic_cast<QvProxyStuff*>(proxy->impl()->proxyStuff());
  if (stuff == nullptr) qvRaise(eQvNotThatKindOfClass);
  return *stuff;
}

// A new proxy of class Proxy (254 while its class is not registered).
template <class Proxy>
QvSmartPtr<Proxy> newProxy() {
  const QvRxClass* cls = Proxy::staticClass();
  if (cls == nullptr || cls->creationFunction() == nullptr) qvRaise(eQvNotInitializedYet);
  QvRxObjectPtr made = QvRxObjectPtr::adopt(cls->createInstance());
  return QvSmartPtr<Proxy>::cast(made.get());
}

// Fills stuff with what object files after the part commonPart writes, as a file of version
// keeps it, and the references of those fields.
template <class CommonPart>
void captureFields(QvDbObject* object, QvProxyStuff& stuff, int version, CommonPart commonPart) {
  stuff.setOriginalClass(object->runtimeClass());
  stuff.dataIsDxf = false;
  stuff.formatVersion = version;
  QvArray<std::uint8_t> buffer;
  QvDwgProxyFiler filer(object->database(), version);
  // The common part alone first, to learn where the class's own fields start.
  filer.openForWrite(&buffer, nullptr);
  if (const QvResultCode written = commonPart(filer)) qvRaise(written);
  // The full write below begins with the same common fields, so this position and reference count
  // mark where the class's own data starts in it.
  const std::uint32_t start = filer.position();
  const std::size_t commonReferences = filer.references().size();
  const bool separate = version >= kQvDwgVersionR2007Early;
  stuff.strings = QvArray<std::uint8_t>();
  // From this version on texts go to a stream of their own; for earlier versions they stay among
  // the data bits and stuff.strings stays empty.
  filer.openForWrite(&buffer, separate ? &stuff.strings : nullptr);
  if (const QvResultCode written = object->writeDwgFields(&filer)) qvRaise(written);
  stuff.stringBitCount = filer.stringBitCount();
  const std::uint32_t total = filer.endMark();
  filer.close();
  std::vector<QvProxyReference> references = std::move(filer.references());
  filer.openForRead(&buffer, total, nullptr, 0);
  filer.seek(start, kQvSeekFromStart);
  stuff.dataBitCount = filer.takeDataBits(stuff.data);
  filer.close();
  // Skips the references the common part wrote: with 3 of those among 5 in all, the last 2 are
  // kept.
  stuff.references.assign(references.begin() + std::ptrdiff_t(commonReferences), references.end());
}

class ProxyDwgItems : public QvDbProxyConversionPE {
 public:
  QvDbObjectPtr saveObjectAsProxy(QvDbObject* object, int version) const override {
    QvSmartPtr<QvDbProxyObject> proxy = newProxy<QvDbProxyObject>();
    // The qualified call bypasses virtual dispatch, so only the base class's fields are written
    // and measured, not those of the object's own class.
    captureFields(object, *proxy->proxyImpl(), version,
                  [&](QvDwgProxyFiler& filer) { return object->QvDbObject::writeDwgFields(&filer); });
    return QvDbObjectPtr(proxy.get());
  }

  QvDbObjectPtr saveEntityAsProxy(QvDbObject* object, int version) const override {
    auto* entity = dynamic_cast<QvDbEntity*>(object);
    if (entity == nullptr) qvRaise(eQvInvalidInput);
    QvSmartPtr<QvDbProxyEntity> proxy = newProxy<QvDbProxyEntity>();
    // The common entity fields are cut from the captured data below, so the proxy has to receive
    // them here as properties of its own.
    proxy->copyPropertiesFrom(entity);
    QvDbProxyEntityImpl& stuff = *proxy->proxyImpl();
    captureFields(entity, stuff, version,
                  [&](QvDwgProxyFiler& filer) { return entity->QvDbEntity::writeDwgFields(&filer); });
    // The graphics the entity keeps, else what it draws.
    const QvArray<std::uint8_t>* kept = entity->impl()->graphicsBytes();
    // Missing and empty kept graphics are treated alike: both make the entity draw itself for the
    // target version.
    if (kept != nullptr && !kept->isEmpty())
      stuff.graphics = *kept;
    else
      entity->entityImpl()->saveProxyGraphics(*entity, stuff.graphics, version);
    stuff.noteGraphicsKind(entity->database());
    return QvDbObjectPtr(proxy.get());
  }

  void replayDwgForm(QvDbObject* proxy, QvDbObject* made) const override {
    QvProxyStuff& stuff = proxyDataOf(proxy);
    QvArray<std::uint8_t> buffer;
    QvDwgProxyFiler filer(proxy->database(), stuff.formatVersion);
    filer.openForWrite(&buffer, nullptr);
    // The stored data of the proxy's own version and form goes out as it is, without header.
    if (!stuff.checkWriteAsOriginal(&filer)) qvRaise(eQvNotApplicable);
    if (const QvResultCode written = proxy->writeDwgFields(&filer)) qvRaise(written);
    const std::uint32_t bits = filer.endMark();
    filer.close();
    // The identity moves before the fields are read, so when the read below fails, made already
    // holds it.
    proxy->transferIdentityTo(made, true, true);
    // The buffer was written without a string stream, so separate texts come straight from the
    // proxy's stored strings.
    filer.openForRead(&buffer, bits, &stuff.strings, stuff.stringBitCount);
    const QvResultCode read = made->readDwgFields(&filer);
    filer.close();
    // Raised only after the filer is closed, as it reads from the local buffer.
    if (read != eQvOk) qvRaise(read);
  }
};

QvStaticRxObject<ProxyDwgItems>& proxyDwgItems() { return qvStaticRxObject<ProxyDwgItems>(); }

}  // namespace

void qvAttachProxyDwgItems() { qvAttachProxyConversion(&proxyDwgItems()); }

void qvDetachProxyDwgItems() { qvDetachProxyConversion(); }
