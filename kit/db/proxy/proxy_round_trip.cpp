#include "kit/db/proxy/proxy_round_trip.h"

#include <utility>

#include "kit/db/core/database/database.h"
#include "kit/db/core/filers/filer.h"
#include "kit/db/core/xdata/res_buf.h"
#include "kit/db/core/xdata/xdata_codes.h"
#include "kit/db/entities/entity.h"
#include "kit/db/proxy/proxy_queries.h"
#include "kit/db/symtab/shared_services.h"

namespace {

constexpr char16_t kRoundTripText[] = u"AcadProxyRoundTripData";
constexpr char16_t kAcadApp[] = u"ACAD";

// The record's items: the text, the class number, the data version, the form.
QvResBufPtr roundTripItems(std::int32_t classNumber, const QvProxyStuff& stuff) {
  QvResBufPtr text = QvResBuf::create(kQvXDataText);
  text->setString(QvString(kRoundTripText));
  QvResBufPtr number = QvResBuf::create(kQvXDataInt32);
  number->setInt32(classNumber);
  QvResBufPtr version = QvResBuf::create(kQvXDataInt32);
  version->setInt32(stuff.formatVersion);
  QvResBufPtr form = QvResBuf::create(kQvXDataInt16);
  form->setInt16(stuff.dataIsDxf ? 1 : 0);
  text->setNext(number.get())->setNext(version.get())->setNext(form.get());
  return text;
}

bool isRoundTripText(const QvResBuf& buffer) {
  return buffer.typeCode() == kQvXDataText && buffer.getString() == QvString(kRoundTripText);
}

// The item before the record's text in chain (which starts with the application's 1001 item);
// null when the chain holds no such text.
QvResBuf* beforeRoundTripText(QvResBuf* chain) {
  for (QvResBuf* at = chain; at->next(); at = at->next().get())
    if (isRoundTripText(*at->next())) return at;
  return nullptr;
}

// Whether cls is of the proxy's kind: an entity class for a proxy entity, another class for a
// proxy object.
bool isOfProxyKind(const QvRxClass& cls, const QvProxyStuff& stuff) {
  const QvRxClass* entity = QvDbEntity::staticClass();
  return (entity != nullptr && cls.isDescendantOf(entity)) == (stuff.entityImpl() != nullptr);
}

}  // namespace

void qvKeepProxyRoundTrip(QvDbObject& proxy, QvProxyStuff& stuff, int fileKind, int version) {
  const bool r13OrR14 = version > kQvDwgVersionR12 && version <= kQvDwgVersionR14;
  if (!r13OrR14 || version >= (stuff.formatVersion & 0xFFFF)) return;
  if (qvProxyLeavesTextsOut(stuff, version)) return;
  QvDbDatabase* database = proxy.database();
  if (database == nullptr) return;
  // The class the proxy stands for enters the class map first, so that the record numbers it
  // as the file lists it; one the file does not list (none known, or a class files number
  // themselves) gets no record, which no reading could take back. The classes entered later
  // come after it in the map and in the file.
  database->ensureClassRegistered(&proxy);
  if (const std::int32_t number = qvFileClassNumber(*database, stuff.originalClass(), fileKind, version); number != 0)
    qvSetAppXData(&proxy, roundTripItems(number, stuff).get());
  stuff.markAsWrapper();
  database->ensureClassRegistered(&proxy);  // the wrapper class it now stands under, for this save
}

bool qvTakeProxyRoundTrip(QvDbObject& proxy, QvProxyStuff& stuff) {
  const QvDbDatabase* database = proxy.database();
  if (database == nullptr || !proxy.hasXData(kAcadApp)) return false;
  QvResBufPtr chain = proxy.xData(kAcadApp);
  QvResBuf* before = beforeRoundTripText(chain.get());
  if (before == nullptr) return false;
  const QvResBuf* number = before->next()->next().get();
  const QvResBuf* version = number != nullptr ? number->next().get() : nullptr;
  const QvResBuf* form = version != nullptr ? version->next().get() : nullptr;
  if (form == nullptr || number->typeCode() != kQvXDataInt32 || version->typeCode() != kQvXDataInt32 ||
      form->typeCode() != kQvXDataInt16)
    return false;
  QvRxClass* cls = qvDrawingClassNumbered(database, number->getInt32());
  if (cls == nullptr || !isOfProxyKind(*cls, stuff)) return false;
  stuff.setOriginalClass(cls);
  stuff.formatVersion = version->getInt32();
  stuff.dataIsDxf = form->getInt16() != 0;
  stuff.isWrapper = false;
  QvResBufPtr rest = form->next();
  before->setNext(std::move(rest));
  proxy.setXData(chain.get());
  return true;
}
