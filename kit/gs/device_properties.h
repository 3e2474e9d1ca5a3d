// Device properties read and written by name: a property value travels as a QvRxVariant, each
// property of a device class is a descriptor (its name, how it is read from a device and how it
// is written), and a device's properties are seen as a dictionary answered from its class's
// table of descriptors. The table is made on the first call in the process, by the first
// properties object of the class that asks, and kept to the process's end. Removing or
// renaming a property is not applicable (code 4); a name no table holds fails with code 28
// when read and code 5 when written.
//
// QvCommonDeviceProps holds the three flags every bitmap device keeps for its host program
// ("DoubleBufferEnabled", "DrawSelection", "DrawDragging"); no drawing reads them.
#pragma once

#include <cstdint>

#include "kit/rx/rx_dictionary.h"
#include "kit/rx/variant.h"

// A counted object holding one variant.
class QvRxVariant : public QvRxObject, public QvVariant {
 public:
  static QvSmartPtr<QvRxVariant> newBool(bool value);
  static QvSmartPtr<QvRxVariant> newInt32(std::int32_t value);
  // The variant of a property value written: code 63 for no object or another kind of object.
  static const QvRxVariant& of(const QvRxObject* value);
};

class QvRxDispatchDictionary;

// One named property of a device class.
class QvRxPropDesc : public QvRxObject {
 public:
  virtual QvString propertyName() const = 0;
  // A new value, one reference for the caller.
  virtual QvRxObjectPtr readValue(QvRxDispatchDictionary& owner) const = 0;
  virtual void writeValue(QvRxDispatchDictionary& owner, const QvRxObject* value) const = 0;
};

// The properties of an object seen as a dictionary, answered from its class's table.
class QvRxDispatchDictionary : public QvRxDictionary {
 public:
  // The class's table of descriptors (made and filled on the first call).
  virtual QvRxDictionary& propertyDictionary() = 0;
  // Puts the class's descriptors into table, the parent class's first.
  virtual void fillPropertyDictionary(QvRxDictionary& table) = 0;

  void reserveEntries(std::int32_t) override {}
  // The descriptor's value read from this object; code 28 past the table.
  QvRxObjectPtr itemAtIndex(std::int32_t index) const override;
  QvRxObjectPtr itemByName(const QvString& key) const override;
  // Writes the value through the descriptor and answers the old value; code 5 outside the table.
  QvRxObjectPtr replaceAtIndex(std::int32_t index, const QvRxObject* object) override;
  // The entry index is left unwritten.
  QvRxObjectPtr setItem(const QvString& key, const QvRxObject* object,
                        std::int32_t* index = nullptr) override;
  bool renameAtIndex(std::int32_t index, const QvString& key) override;
  QvRxObjectPtr removeAtIndex(std::int32_t index) override;
  QvRxObjectPtr removeByName(const QvString& key) override;
  bool hasIndex(std::int32_t index) const override;
  bool hasName(const QvString& key) const override;
  std::int32_t indexOfName(const QvString& key) const override;
  QvString nameAtIndex(std::int32_t index) const override;
  std::int32_t itemCount() const override;
  // The table's iterator whose objects are this object's values.
  QvRxDictionaryIteratorPtr newIterator(int kind = kQvDictIterKeyOrder) override;
  bool keysCaseSensitive() const override;

 protected:
  // The table of a class kept in holder: made and filled by this object on the first call.
  QvRxDictionary& tableOf(QvRxDictionaryPtr& holder);

 private:
  QvRxDictionary& table() const { return const_cast<QvRxDispatchDictionary*>(this)->propertyDictionary(); }
  QvRxPropDesc& descriptorAt(std::int32_t index) const;
};

// The three flags a bitmap device keeps for its host.
struct QvCommonDeviceFlags {
  bool drawSelection = false;
  bool doubleBufferEnabled = true;
  bool drawDragging = false;
};

class QvCommonDeviceProps : public QvRxDispatchDictionary {
 public:
  virtual QvCommonDeviceFlags& commonFlags() = 0;
  // "DoubleBufferEnabled", "DrawSelection", "DrawDragging".
  void fillPropertyDictionary(QvRxDictionary& table) override;
};

// A descriptor whose reading and writing are two functions of the owner.
template <class Owner>
class QvRxFunctionPropDesc : public QvRxPropDesc {
 public:
  using Reader = QvRxObjectPtr (*)(Owner&);
  using Writer = void (*)(Owner&, const QvRxObject*);
  QvRxFunctionPropDesc(const char16_t* name, Reader reader, Writer writer)
      : name_(name), reader_(reader), writer_(writer) {}
  QvString propertyName() const override { return QvString(name_); }
  QvRxObjectPtr readValue(QvRxDispatchDictionary& owner) const override {
    return reader_(static_cast<Owner&>(owner));
  }
  void writeValue(QvRxDispatchDictionary& owner, const QvRxObject* value) const override {
    writer_(static_cast<Owner&>(owner), value);
  }

 private:
  const char16_t* name_;
  Reader reader_;
  Writer writer_;
};

// Stores a new descriptor of Owner under its name.
template <class Owner>
void qvAddPropDesc(QvRxDictionary& table, const char16_t* name,
                   typename QvRxFunctionPropDesc<Owner>::Reader reader,
                   typename QvRxFunctionPropDesc<Owner>::Writer writer) {
  const auto desc = QvSmartPtr<QvRxPropDesc>::adopt(
      new QvRxObjectImpl<QvRxFunctionPropDesc<Owner>>(name, reader, writer));
  table.setItem(QvString(name), desc.get());
}
