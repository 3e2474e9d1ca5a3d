// Hyperlinks of entities, fields and block definitions: an address (the name), an optional
// description, an optional named place inside the target (the sub-location) and a flags word.
// They are stored as the extended data of the application "PE_URL" on the object that carries
// them; the protocol extension QvDbEntityHyperlinkPE turns that data into a collection of
// hyperlinks and back, so callers never see the extended-data layout.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "kit/db/core/ids/object_id.h"
#include "kit/db/core/xdata/res_buf.h"
#include "kit/rx/rx_members.h"
#include "kit/rx/rx_object.h"
#include "kit/rx/wide_string.h"

class QvDbObject;

// One hyperlink (a plain interface, no run-time class).
class QvDbHyperlink {
 public:
  virtual ~QvDbHyperlink() = default;
  virtual QvString name() const = 0;
  virtual void setName(const QvString& name) = 0;
  virtual QvString description() const = 0;
  virtual void setDescription(const QvString& description) = 0;
  virtual QvString subLocation() const = 0;
  virtual void setSubLocation(const QvString& subLocation) = 0;
  // The description when there is one; else the name, " - " and the sub-location when there
  // is a sub-location; else the name.
  virtual QvString displayString() const = 0;
  // Two queries this system does not answer: code 3.
  virtual bool unsupportedQueryA() const = 0;
  virtual bool unsupportedQueryB() const = 0;
  virtual std::int32_t flags() const = 0;
  virtual void setFlags(std::int32_t flags) = 0;
};

// The hyperlink as a value.
class QvDbHyperlinkImpl : public QvDbHyperlink {
 public:
  QvDbHyperlinkImpl() = default;
  QvDbHyperlinkImpl(const QvString& name, const QvString& description, const QvString& subLocation)
      : name_(name), description_(description), subLocation_(subLocation) {}
  QvString name() const override { return name_; }
  void setName(const QvString& name) override { name_ = name; }
  QvString description() const override { return description_; }
  void setDescription(const QvString& description) override { description_ = description; }
  QvString subLocation() const override { return subLocation_; }
  void setSubLocation(const QvString& subLocation) override { subLocation_ = subLocation; }
  QvString displayString() const override;
  bool unsupportedQueryA() const override;
  bool unsupportedQueryB() const override;
  std::int32_t flags() const override { return flags_; }
  void setFlags(std::int32_t flags) override { flags_ = flags; }

 private:
  QvString name_;
  QvString description_;
  QvString subLocation_;
  std::int32_t flags_ = 0;
};

// An ordered list of hyperlinks (counted, no registered class). A hyperlink added through the
// collection starts with flags 0. Index errors throw code 28.
class QvDbHyperlinkCollection : public QvRxObject {
 public:
  // A new empty collection holding its one reference.
  static QvSmartPtr<QvDbHyperlinkCollection> create();

  void addHead(const QvString& name, const QvString& description, const QvString& subLocation);
  void addTail(const QvString& name, const QvString& description, const QvString& subLocation);
  // Inserts before the hyperlink at index; index == count appends; beyond it code 28.
  void addAt(std::int32_t index, const QvString& name, const QvString& description, const QvString& subLocation);
  // Code 28 when empty.
  void removeHead();
  void removeTail();
  // Code 28 outside 0 to count - 1.
  void removeAt(std::int32_t index);
  std::int32_t count() const { return std::int32_t(links_.size()); }
  // The stored hyperlink itself: changes through it change the collection. It stays valid
  // until it is removed or the collection goes. Code 28 outside 0 to count - 1.
  QvDbHyperlink* item(std::int32_t index) const;

 private:
  void checkIndex(std::int32_t index) const;
  std::vector<std::unique_ptr<QvDbHyperlinkImpl>> links_;
};
using QvDbHyperlinkCollectionPtr = QvSmartPtr<QvDbHyperlinkCollection>;

// The hyperlinks of an object, attached when the database module starts to the entities,
// fields and block records.
class QvDbEntityHyperlinkPE : public QvRxObject {
  QV_RX_DECLARE_MEMBERS(QvDbEntityHyperlinkPE)

  // The hyperlinks of each object in turn (objects that do not open are passed over); with
  // firstOnly, only the first hyperlink of the first object that has one.
  virtual QvDbHyperlinkCollectionPtr hyperlinksOfObjects(const std::vector<QvDbObjectId>& ids,
                                                         bool firstOnly) const = 0;
  // Requires read access (61); the third flag is not used.
  virtual QvDbHyperlinkCollectionPtr hyperlinksOf(const QvDbObject* object, bool firstOnly,
                                                  bool unused = false) const = 0;
  // Requires write access (62). Replaces the object's "PE_URL" data by the collection (an empty
  // one removes it); registers "PE_URL" in the object's database. Flags are never written.
  virtual void setHyperlinks(QvDbObject* object, const QvDbHyperlinkCollection* links) const = 0;
  virtual std::int32_t hyperlinkCountOfObjects(const std::vector<QvDbObjectId>& ids) const = 0;
  virtual std::int32_t hyperlinkCount(const QvDbObject* object) const = 0;
  virtual bool anyHasHyperlink(const std::vector<QvDbObjectId>& ids) const = 0;
  // Requires read access (61): the object's first hyperlink reads.
  virtual bool hasHyperlink(const QvDbObject* object) const = 0;
};

// The one extension object the database module attaches.
QvDbEntityHyperlinkPE* qvEntityHyperlinkPE();

// Reads one hyperlink starting at position (moved past it; null at the end of the chain); the
// out values start empty and 0. False when no hyperlink reads there.
bool qvReadHyperlinkXData(QvResBufPtr& position, QvString& name, QvString& description, QvString& subLocation,
                          std::int32_t& flags);
// Appends the object's hyperlinks to links (only the first with firstOnly).
void qvCollectHyperlinks(const QvDbObject* object, QvDbHyperlinkCollection* links, bool firstOnly);
// Appends the items of one hyperlink after tail and answers the new tail.
QvResBuf* qvAppendHyperlinkXData(QvResBuf* tail, const QvDbHyperlink& link);
