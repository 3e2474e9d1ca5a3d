// The records of an ACIS model and the objects written inside them. Every record is an
// entity: its fields start with the first attribute and, from version 700, a history index;
// each class reads and writes its own fields after those of its base. A record whose type is
// known only in part keeps the rest as an unknown part; one not known at all is an unknown
// entity. Subtype objects are written between braces inside the record that owns them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "kit/ge/brep_interfaces.h"
#include "kit/modeler/acis/acis_pointer.h"
#include "kit/modeler/acis/acis_stream.h"

namespace ACIS {

class Attrib;
class File;
class SubtypeObject;
class UnknownPart;

// A type name made of a class keyword and the type name of the class it derives from, joined
// by "-", in one allocation.
inline std::string joinedTypeName(std::string_view keyword, std::string_view base) {
  std::string name;
  name.reserve(keyword.size() + 1 + base.size());
  name.append(keyword).append(1, '-').append(base);
  return name;
}

class BaseObject {
 public:
  explicit BaseObject(File& file) : file_(&file) {}
  virtual ~BaseObject() = default;
  BaseObject(const BaseObject&) = delete;
  BaseObject& operator=(const BaseObject&) = delete;

  File* owningFile() const { return file_; }
  void setOwningFile(File* file) { file_ = file; }
  virtual void importFields(StreamIn& in) = 0;
  virtual void exportFields(StreamOut& out) = 0;

 private:
  File* file_;
};

// Every record is also an element of the model's B-rep side; faces, edges and vertices tell
// their numbers there.
class Entity : public BaseObject, public virtual QvIBrEntity {
 public:
  // Made through File::make, which gives it its record index.
  explicit Entity(File& file);
  ~Entity() override;

  QvIBrFile* owningBrepFile() const override;
  bool mayBeSubentity() const override { return false; }

  void importFields(StreamIn& in) override;
  void exportFields(StreamOut& out) override;
  // The chain of class keywords from the most derived class to the first one that stands
  // alone, joined by "-", for the version.
  virtual std::string typeName(std::int32_t version) const = 0;
  // Turns the pointers read into entities; collect offers them to the file's selection.
  virtual void resolveReferences(bool collect);
  virtual bool isBody() const { return false; }
  virtual Attrib* asAttrib() { return nullptr; }
  // The few classes the checks over a whole model look for, told without a cast: the record's
  // class or the one of them it derives from.
  enum class RecordKind { kOther, kUnknown, kAsmHeader, kVertex, kPoint };
  virtual RecordKind recordKind() const { return RecordKind::kOther; }
  // Forgets the record's number in the model's face, edge or vertex table; records of other
  // kinds have none.
  virtual void clearSubentityIndex() {}

  std::int32_t recordIndex() const { return recordIndex_; }
  void setRecordIndex(std::int32_t index) { recordIndex_ = index; }
  std::int32_t historyIndex() const { return historyIndex_; }
  UnknownPart* unknownPart() const { return unknownPart_.get(); }
  void setUnknownPart(std::unique_ptr<UnknownPart> part);

  // The attribute chain (attributes.cpp): the first attribute (code 6 while unresolved), and
  // linking an attribute in at the end and out again.
  Attrib* firstAttribute() const;
  Entity& attachAttribute(Attrib* attribute);
  Entity& detachAttribute(Attrib* attribute);
  const Pointer& attributePointer() const { return attribute_; }

 protected:
  // Resolves one of this record's pointers through its file.
  void resolve(Pointer& pointer) const { pointer.resolve(owningFile()); }

 private:
  friend class Attrib;
  std::int32_t recordIndex_ = -1;
  Pointer attribute_;
  std::int32_t historyIndex_ = -1;
  std::unique_ptr<UnknownPart> unknownPart_;
};

// Tokens kept as read, with the pointers among them turned into entities when the model
// resolves its references and renumbered on every write.
class HeldValues {
 public:
  ValueList& items() { return items_; }
  const ValueList& items() const { return items_; }
  // Resolves the pointer items through the file once; later calls offer the targets to the
  // file's selection again.
  void resolve(File& file);
  // Pointer items become the numbers their targets are written under (-1 for none, or for a
  // record left out).
  void renumber();
  // The subtypes written whole among the items take their numbers as the data is read and
  // written, so the "ref" subtypes among them and elsewhere keep pointing right: reading makes
  // a stand-in subtype for each, which a "ref" of another record can name, and writing numbers
  // the stand-ins again.
  void numberSubtypes(File& file, bool reading);

 private:
  ValueList items_;
  std::vector<Entity*> targets_;  // by item; pointer items only, once resolved
  bool resolved_ = false;
  std::vector<SubtypeObject*> standIns_;  // the file's
};

// The tail of a record that no class reads, kept as held values.
class UnknownPart : public BaseObject {
 public:
  UnknownPart(File& file, std::string name) : BaseObject(file), name_(std::move(name)) {}

  // The components of the record's type name the model does not know.
  const std::string& name() const { return name_; }
  const ValueList& items() const { return values_.items(); }
  std::int32_t version() const { return version_; }
  void importFields(StreamIn& in) override;
  // The held values renumbered; on SAB the words go in a text block.
  void exportFields(StreamOut& out) override;
  void resolveReferences() { values_.resolve(*owningFile()); }

 private:
  std::string name_;
  std::int32_t version_ = 0;
  HeldValues values_;
};

// A record whose type name names no known class: everything after the entity head is kept.
class UnknownEntity : public Entity {
 public:
  using Entity::Entity;
  std::string typeName(std::int32_t) const override;
  RecordKind recordKind() const override { return RecordKind::kUnknown; }
};

// The "asmheader" record: a version text after the entity head, written from version 20800.
class Attrib_Unknown_AsmHeader : public Entity {
 public:
  using Entity::Entity;
  void importFields(StreamIn& in) override;
  void exportFields(StreamOut& out) override;
  std::string typeName(std::int32_t) const override { return "asmheader"; }
  RecordKind recordKind() const override { return RecordKind::kAsmHeader; }
  const std::string& versionText() const { return versionText_; }

 private:
  std::string versionText_ = "208.0.4.7009";
};

class SubtypeObject : public BaseObject {
 public:
  // Made through File::makeSubtype, which owns it.
  using BaseObject::BaseObject;
  virtual std::string typeName(std::int32_t version) const = 0;
  virtual void beginImport(StreamIn&) {}
  virtual void beginExport(StreamOut&) {}
  // From version 21500, for the classes that carry it.
  virtual void importTrailingFlag(StreamIn&) {}
  virtual void exportTrailingFlag(StreamOut&) {}
  // Called by the records that hold the subtype when the model resolves its references.
  virtual void resolveReferences() {}
  // Data read that no class interprets, which can only go back in the version and form read.
  virtual bool keepsUnreadData() const { return false; }

  std::int32_t number() const { return number_; }
  void setNumber(std::int32_t number) { number_ = number; }
  // Set while its own data is read: a "ref" to it from inside that data is a loop.
  bool isBeingRead() const { return beingRead_; }
  void setBeingRead(bool reading) { beingRead_ = reading; }
  // Called before each read of the data and before each write.
  void beginReadingItems();
  void beginWritingItems() { itemsWritten_ = 0; }
  // Whether the data read ended before its last fields.
  bool endedShort() const { return endedShort_; }

 protected:
  // Some writers end a subtype's data before its last fields. Each field they may leave out is
  // read only when present(in) answers that the data goes on; data read short goes back short
  // in the version it was read in (written(out) answers whether the next such field is
  // written) and whole, with the fields' defaults, in any other version.
  bool present(StreamIn& in);
  bool written(const StreamOut& out);

  Logical trailingFlag_{Logical::kTF};

 private:
  std::int32_t number_ = -1;
  bool beingRead_ = false;
  bool endedShort_ = false;
  std::int32_t shortVersion_ = 0;
  int itemsRead_ = 0;
  int itemsWritten_ = 0;
};

// A subtype whose keyword names no class built, or whose data its class could not read: it
// keeps the keyword and the tokens up to its closing brace, written back as read (its pointers
// renumbered), so the records that hold it keep their read -> write identity. Read from SAT
// text it also keeps the bytes themselves, which go back unchanged in the version read while
// the pointers keep their numbers: words alone lose what lies between them (below version 700
// a counted string is no token, and its blanks and control bytes would be dropped).
class SubUnknown : public SubtypeObject {
 public:
  SubUnknown(File& file, std::string keyword) : SubtypeObject(file), keyword_(std::move(keyword)) {}
  std::string typeName(std::int32_t) const override { return keyword_; }
  void importFields(StreamIn& in) override;
  void exportFields(StreamOut& out) override;
  void resolveReferences() override { values_.resolve(*owningFile()); }
  bool keepsUnreadData() const override { return !values_.items().empty(); }
  const ValueList& items() const { return values_.items(); }

 private:
  // The bytes from the start of the data to the closing brace, with the items as read.
  void keepBytes(StreamIn& in, std::uint64_t start);

  std::string keyword_;
  HeldValues values_;
  std::string bytes_;
  std::int32_t bytesVersion_ = 0;
  ValueList itemsRead_;
};

std::int32_t recordIndexOf(const Entity* entity);

}  // namespace ACIS
