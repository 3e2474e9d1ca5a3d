#include "kit/db/module/proxy_dxf_items.h"

#include <optional>
#include <vector>

#include "kit/db/core/filers/dxf_value_kind.h"
#include "kit/db/core/object/object.h"
#include "kit/db/core/object/object_impl.h"
#include "kit/db/dwg/dwg_stream.h"
#include "kit/db/dxf/dxf_proxy_filer.h"
#include "kit/db/proxy/proxy_dxf_form.h"
#include "kit/db/proxy/proxy_stuff.h"
#include "kit/rx/error.h"
#include "kit/rx/static_rx_object.h"

namespace {

constexpr int kSubclassMarker = 100;

int dataVersion(const QvProxyStuff& stuff) { return stuff.formatVersion & 0xFFFF; }

std::vector<QvDbTypedId> typedIds(const QvProxyStuff& stuff) {
  std::vector<QvDbTypedId> ids;
  ids.reserve(stuff.references.size());
  for (const QvProxyReference& reference : stuff.references) ids.push_back({reference.id, int(reference.kind)});
  return ids;
}

// The stored items read through a proxy DXF filer: texts inline, or from the string bits when
// the data has them.
class StoredItems {
 public:
  StoredItems(const QvProxyStuff& stuff, QvDbDatabase* database) : ids_(typedIds(stuff)) {
    data_.init(&stuff.data);
    data_.setEndMark(stuff.dataBitCount);
    strings_.init(&stuff.strings);
    strings_.setEndMark(stuff.stringBitCount);
    QvDbDwgFiler& texts = stuff.stringBitCount != 0 ? static_cast<QvDbDwgFiler&>(strings_) : data_;
    filer_.emplace(database, dataVersion(stuff), data_, texts, &ids_, stuff.dataBitCount);
  }
  QvDbDxfFiler* filer() { return &*filer_; }

 private:
  std::vector<QvDbTypedId> ids_;
  QvDwgStream data_;
  QvDwgR21Stream strings_;
  std::optional<QvStaticRxObject<QvDbProxyDxfFiler>> filer_;
};

class ProxyDxfItems : public QvProxyDxfFormPE {
 public:
  void capture(QvDbDxfFiler* source, QvProxyStuff& stuff) const override {
    const bool separate = dataVersion(stuff) >= kQvDwgVersionR2007Early;
    QvArray<std::uint8_t> dataBytes;
    QvArray<std::uint8_t> stringBytes;
    QvDwgStream data;
    QvDwgR21Stream strings;
    data.attachBuffer(&dataBytes);
    strings.attachBuffer(&stringBytes);
    std::vector<QvDbTypedId> ids;
    {
      QvStaticRxObject<QvDbProxyDxfFiler> items(source->database(), dataVersion(stuff), data,
                                                separate ? static_cast<QvDbDwgFiler&>(strings) : data, &ids);
      while (!source->atObjectEnd() && !source->atExtendedData()) items.copyItemFrom(source);
      items.finishWriting();
    }
    stuff.dataBitCount = data.position();
    stuff.stringBitCount = separate ? strings.position() : 0;
    data.finishBuffer();
    strings.finishBuffer();
    stuff.data = dataBytes;
    stuff.strings = separate ? stringBytes : QvArray<std::uint8_t>();
    stuff.references.clear();
    for (const QvDbTypedId& id : ids) stuff.references.push_back({id.id, QvProxyReferenceKind(id.referenceType)});
  }

  void copyOut(const QvProxyStuff& stuff, QvDbDxfFiler* out) const override {
    StoredItems stored(stuff, out->database());
    QvDbDxfFiler* in = stored.filer();
    while (!in->atObjectEnd()) out->copyItemFrom(in);
  }

  // Every item must read and carry a code a DXF file can hold: one that ends no record and has
  // a value (a text file reads no sign and no value of a code without one); and items there are
  // must start at a subclass marker, where a reader of the proxy record finds their start (any
  // other first item would be taken for one of the proxy's own groups).
  bool readsAsItems(const QvProxyStuff& stuff, QvDbDatabase* database) const override {
    try {
      StoredItems stored(stuff, database);
      QvDbDxfFiler* in = stored.filer();
      for (bool first = true; !in->atObjectEnd(); first = false) {
        const QvResBufPtr item = in->readResBuf();
        if (item->typeCode() <= 0 || qvDxfValueKind(item->typeCode()) == kQvDxfNoValue) return false;
        if (first && item->typeCode() != kSubclassMarker) return false;
      }
      return true;
    } catch (const QvError&) {
      return false;
    }
  }

  void reencode(const QvProxyStuff& stuff, QvDbDwgFiler* out) const override {
    StoredItems stored(stuff, out->database());
    QvDbDxfFiler* in = stored.filer();
    QvStaticRxObject<QvDbProxyDxfFiler> items(out->database(), out->dwgVersion(), *out, *out, nullptr);
    while (!in->atObjectEnd()) items.copyItemFrom(in);
    items.finishWriting();
  }

  // Extended data stored after the items (proxy data of R13 and R14 files keeps it there) goes
  // to the object beside what the proxy handed over.
  QvResultCode readInto(const QvProxyStuff& stuff, QvDbObject* object) const override {
    StoredItems stored(stuff, object->database());
    QvDbDxfFiler* in = stored.filer();
    if (const QvResultCode read = object->readDxfFields(in)) return read;
    object->impl()->readDxfXData(object, in, false);
    return eQvOk;
  }
};

QvStaticRxObject<ProxyDxfItems>& proxyDxfItems() { return qvStaticRxObject<ProxyDxfItems>(); }

}  // namespace

void qvAttachProxyDxfItems() { qvAttachProxyDxfForm(&proxyDxfItems()); }

void qvDetachProxyDxfItems() { qvDetachProxyDxfForm(); }
