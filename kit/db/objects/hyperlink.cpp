/*
 * Keeps hyperlinks as an ordered list and converts them to and from the chain of extended-data
 * items on an object. Reading goes from the object's chain through qvCollectHyperlinks, which
 * calls qvReadHyperlinkXData repeatedly with one shared position and adds each result to a
 * collection. Writing runs the other way: setHyperlinks starts a new chain with the application
 * name, and qvAppendHyperlinkXData extends it link by link from the tail. The extension at the end
 * holds no data of its own and answers the list, count and presence queries through the same
 * reader.
 */
#include "kit/db/objects/hyperlink.h"

#include "kit/db/core/database/database.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/core/object/object.h"
#include "kit/db/core/xdata/xdata_codes.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/error.h"
#include "kit/rx/raise.h"
#include "kit/rx/static_rx_object.h"

QV_RX_DEFINE_MEMBERS(QvDbEntityHyperlinkPE, QvRxObject, nullptr)

namespace {

// Reading, writing and registration all use this one name; data stored under another name would
// not be found again.
const char16_t* const kHyperlinkApp = u"PE_URL";
const char16_t* const kOpenBrace = u"{";
const char16_t* const kCloseBrace = u"}";

// Accepts a null item, so the reader can test the position after the last item without a check of
// its own.
bool isCode(const QvResBufPtr& item, int code) { return item && item->typeCode() == code; }

}  // namespace

QvString QvDbHyperlinkImpl::displayString() const {
  if (!description_.isEmpty()) return description_;
  if (subLocation_.isEmpty()) return name_;
  // For example, the name "plan.dwg" and the sub-location "Sheet2" give "plan.dwg - Sheet2".
  return qvConcat(qvConcat(name_, u" - "), subLocation_);
}

// Neither query has an answer in this system: both refuse as their interface says.
bool QvDbHyperlinkImpl::unsupportedQueryA() const { qvRaise(eQvNotImplementedYet); }
bool QvDbHyperlinkImpl::unsupportedQueryB() const { qvRaise(eQvNotImplementedYet); }

QvDbHyperlinkCollectionPtr QvDbHyperlinkCollection::create() {
  return QvRxObjectImpl<QvDbHyperlinkCollection>::createObject();
}

void QvDbHyperlinkCollection::addHead(const QvString& name, const QvString& description, const QvString& subLocation) {
  addAt(0, name, description, subLocation);
}

void QvDbHyperlinkCollection::addTail(const QvString& name, const QvString& description, const QvString& subLocation) {
  addAt(count(), name, description, subLocation);
}

void QvDbHyperlinkCollection::addAt(std::int32_t index, const QvString& name, const QvString& description,
                                    const QvString& subLocation) {
  // An index equal to count is allowed here, unlike in checkIndex, because inserting at the end is
  // how addTail works.
  if (index < 0 || index > count()) qvRaiseInvalidIndex();
  links_.insert(links_.begin() + index, std::make_unique<QvDbHyperlinkImpl>(name, description, subLocation));
}

void QvDbHyperlinkCollection::removeHead() { removeAt(0); }

// On an empty list this passes -1, which checkIndex refuses.
void QvDbHyperlinkCollection::removeTail() { removeAt(count() - 1); }

void QvDbHyperlinkCollection::removeAt(std::int32_t index) {
  checkIndex(index);
  links_.erase(links_.begin() + index);
}

QvDbHyperlink* QvDbHyperlinkCollection::item(std::int32_t index) const {
  checkIndex(index);
  return links_[std::size_t(index)].get();
}

void QvDbHyperlinkCollection::checkIndex(std::int32_t index) const {
  if (index < 0 || index >= count()) qvRaiseInvalidIndex();
}

// The steps follow the stored layout: the name, then an optional part opened by 1002 "{"
// holding the description and the sub-location, closed by 1002 "}" or by a flags group
// 1002 "{", 1071 flags, 1002 "}".
bool qvReadHyperlinkXData(QvResBufPtr& position, QvString& name, QvString& description, QvString& subLocation,
                          std::int32_t& flags) {
  // Each false return leaves position null, and each true return has moved it by at least one
  // item. The loop in qvCollectHyperlinks relies on this to end. Out values may already be partly
  // filled when false is returned, so callers use them only after true.
  if (!position) return false;
  if (position->typeCode() != kQvXDataText) {
    // Without this reset the collecting loop would meet the same item again forever.
    position = nullptr;
    return false;
  }
  name = position->getString();
  position = position->next();
  // A name not followed by a control item is a complete link. In a chain of the texts "a.htm" and
  // "b.htm", the first call ends here with position on "b.htm", ready for the next call.
  if (!isCode(position, kQvXDataControl)) return true;
  position = position->next();
  if (!position) return false;
  // An optional part that does not open with text, such as "{" directly followed by "}", yields
  // the name alone; the one item after the brace is passed over.
  if (position->typeCode() != kQvXDataText) {
    position = position->next();
    return true;
  }
  // The order of the texts decides their meaning: in "{", "Home", "Top", "}" the first becomes the
  // description and the second the sub-location.
  description = position->getString();
  position = position->next();
  if (!position) return false;
  if (position->typeCode() == kQvXDataText) {
    subLocation = position->getString();
    position = position->next();
    if (!position) return false;
  }
  // A second opening brace here introduces the flags. After the value, two steps pass the closing
  // brace; the check between them allows for a chain that ends right after the flags.
  if (position->typeCode() == kQvXDataControl && position->getString() == kOpenBrace) {
    position = position->next();
    if (!position) return false;
    flags = position->getInt32();
    position = position->next();
    if (position) position = position->next();
    return true;
  }
  // Passes the item that closes the optional part, so that the next call starts on the following
  // name.
  position = position->next();
  return true;
}

void qvCollectHyperlinks(const QvDbObject* object, QvDbHyperlinkCollection* links, bool firstOnly) {
  const QvResBufPtr data = object->xData(kHyperlinkApp);
  if (!data) return;
  // The first item carries the application name, as setHyperlinks writes it; the links start after
  // it.
  QvResBufPtr position = data->next();
  while (position) {
    QvString name, description, subLocation;
    std::int32_t flags = 0;
    if (qvReadHyperlinkXData(position, name, description, subLocation, flags)) {
      links->addTail(name, description, subLocation);
      // addTail creates the link with flags 0, so the flags read are set on the stored link
      // afterwards.
      links->item(links->count() - 1)->setFlags(flags);
    }
    if (firstOnly) return;
  }
}

namespace {

// Returns the new last item, which the caller must pass to the next append. The local pointer ends
// with this function, so the item lives on through the chain it was linked into.
QvResBuf* appendText(QvResBuf* tail, int code, const QvString& text) {
  QvResBufPtr item = QvResBuf::create(code);
  item->setString(text);
  return tail->setNext(item.get());
}

}  // namespace

QvResBuf* qvAppendHyperlinkXData(QvResBuf* tail, const QvDbHyperlink& link) {
  tail = appendText(tail, kQvXDataText, link.name());
  const QvString description = link.description();
  // The reader takes the first text after the brace as the description, so a sub-location cannot
  // be stored without one; such a link is written as its name alone.
  if (description.isEmpty()) return tail;
  tail = appendText(tail, kQvXDataControl, kOpenBrace);
  tail = appendText(tail, kQvXDataText, description);
  const QvString subLocation = link.subLocation();
  if (!subLocation.isEmpty()) tail = appendText(tail, kQvXDataText, subLocation);
  return appendText(tail, kQvXDataControl, kCloseBrace);
}

namespace {

// Methods given an object depend on the caller having opened it, while those given ids open each
// object for reading first and so meet this condition.
void requireRead(const QvDbObject* object) {
  if (!object->isReadEnabled()) qvRaise(eQvNotOpenForRead);
}

class EntityHyperlinks : public QvDbEntityHyperlinkPE {
 public:
  QvDbHyperlinkCollectionPtr hyperlinksOfObjects(const std::vector<QvDbObjectId>& ids,
                                                 bool firstOnly) const override {
    QvDbHyperlinkCollectionPtr links = QvDbHyperlinkCollection::create();
    for (const QvDbObjectId& id : ids) {
      const QvDbObjectPtr object = id.openObject(kQvDbForRead);
      if (!object) continue;
      qvCollectHyperlinks(object.get(), links.get(), firstOnly);
      // Tests the count rather than stopping after the first object, because objects without links
      // must not end the search.
      if (firstOnly && links->count() > 0) break;
    }
    return links;
  }

  QvDbHyperlinkCollectionPtr hyperlinksOf(const QvDbObject* object, bool firstOnly, bool) const override {
    requireRead(object);
    QvDbHyperlinkCollectionPtr links = QvDbHyperlinkCollection::create();
    qvCollectHyperlinks(object, links.get(), firstOnly);
    return links;
  }

  void setHyperlinks(QvDbObject* object, const QvDbHyperlinkCollection* links) const override {
    if (!object->isWriteEnabled()) qvRaise(eQvNotOpenForWrite);
    // The application is registered before the data naming it is attached; an object outside a
    // database has nowhere to register it.
    if (QvDbDatabase* database = object->database()) database->registerApplication(kHyperlinkApp);
    QvResBufPtr chain = QvResBuf::create(kQvXDataAppName);
    chain->setString(kHyperlinkApp);
    QvResBuf* tail = chain.get();
    // A null collection acts like an empty one: the chain then holds only the application name.
    for (std::int32_t i = 0; links && i < links->count(); ++i) tail = qvAppendHyperlinkXData(tail, *links->item(i));
    object->setXData(chain.get());
  }

  std::int32_t hyperlinkCountOfObjects(const std::vector<QvDbObjectId>& ids) const override {
    std::int32_t total = 0;
    for (const QvDbObjectId& id : ids) {
      const QvDbObjectPtr object = id.openObject(kQvDbForRead);
      if (object) total += hyperlinkCount(object.get());
    }
    return total;
  }

  std::int32_t hyperlinkCount(const QvDbObject* object) const override {
    // Builds the full collection just to count it, so the count matches what hyperlinksOf returns,
    // including its read-access check.
    return hyperlinksOf(object, false, false)->count();
  }

  bool anyHasHyperlink(const std::vector<QvDbObjectId>& ids) const override {
    for (const QvDbObjectId& id : ids) {
      const QvDbObjectPtr object = id.openObject(kQvDbForRead);
      if (object && hasHyperlink(object.get())) return true;
    }
    return false;
  }

  bool hasHyperlink(const QvDbObject* object) const override {
    requireRead(object);
    const QvResBufPtr data = object->xData(kHyperlinkApp);
    if (!data) return false;
    QvResBufPtr position = data->next();
    QvString name, description, subLocation;
    std::int32_t flags = 0;
    // Reading the first link is enough: if it fails, the collecting loop would also end there with
    // nothing added.
    return qvReadHyperlinkXData(position, name, description, subLocation, flags);
  }
};

// One shared instance can serve all callers, since the class has no fields and its methods are
// const.
QvStaticRxObject<EntityHyperlinks>& entityHyperlinks() { return qvStaticRxObject<EntityHyperlinks>(); }

}  // namespace

QvDbEntityHyperlinkPE* qvEntityHyperlinkPE() { return &entityHyperlinks(); }
