// The raw keeper of the whole-file tests: installed as the creation function of the built-in
// classes that are not built yet, it keeps what follows an R13-R2000 record's extended data
// (the data bits and the handle bits) as it was read and writes it back unchanged, so that a
// drawing whose classes are not all built can be read and written again. Installed on the
// classes not built only, an entity's keeper files the common entity part itself and keeps
// the rest: it links to its neighbours as any entity, so that the entity lists of block
// records walk through it, and its common part follows the version it is written in. Test-only:
// no program links it.
#pragma once

#include <vector>

#include <cstdint>

#include "kit/db/core/object/object.h"
#include "kit/db/core/object/object_impl.h"
#include "kit/db/core/object/proxy_class.h"
#include "kit/db/dwg/dwg_bit_array.h"
#include "kit/db/entities/entity.h"

// The bits of a record the keeper does not read: the rest of the data and of the handles.
struct KwriteRawBits {
  void take(QvDbDwgFiler* filer);
  void put(QvDbDwgFiler* filer) const;
  QvDwgBitArray data;
  QvDwgBitArray handles;
};

// The keeper's record counts the after-load steps it is given and keeps their arguments.
class KwriteRawKeeperImpl : public QvDbObjectImpl {
 public:
  void convertForVersion(QvDbObject* object, int context, int version) override;
  int afterLoadSteps = 0;
  int lastContext = -1;
  int lastVersion = -1;
};

class KwriteRawKeeper : public QvDbObject {
 public:
  explicit KwriteRawKeeper(QvRxClass* cls);
  const KwriteRawKeeperImpl& keeperImpl() const { return *static_cast<KwriteRawKeeperImpl*>(impl()); }
  QvRxClass* runtimeClass() const override { return class_; }
  QvResultCode readDwgFields(QvDbDwgFiler* filer) override;
  QvResultCode writeDwgFields(QvDbDwgFiler* filer) const override;

 private:
  QvRxClass* class_;
  KwriteRawBits bits_;
};

// The keeper of an entity record: the common entity part read and written by the entity base,
// the rest kept raw.
class KwriteRawEntityKeeper : public QvDbEntity {
 public:
  explicit KwriteRawEntityKeeper(QvRxClass* cls);
  QvRxClass* runtimeClass() const override { return class_; }
  QvResultCode readDwgFields(QvDbDwgFiler* filer) override;
  QvResultCode writeDwgFields(QvDbDwgFiler* filer) const override;

 private:
  QvRxClass* class_;
  KwriteRawBits bits_;
};

// Stands for a class a drawing names that is not registered: objects of it are raw keepers,
// entities' keepers filing their common part (links included) unless every class is kept raw.
class KwriteKeptClass : public QvProxyClass {
 public:
  QvRxObject* createInstance() const override;
};

// Registers a kept class for every class of the drawing's classes section that is not
// registered, and for the proxy classes while they are not; returns their names, for
// kwriteForgetFileClasses.
std::vector<QvString> kwriteKeepFileClasses(std::vector<std::uint8_t>& drawing);
void kwriteForgetFileClasses(const std::vector<QvString>& names);

// A class the keeper was installed on and the creation function it had.
struct KwriteInstalledKeeper {
  QvRxClass* cls;
  QvRxCreationFunction before;
};

// Installs the keeper on every registered object class without creation function (not built
// yet), entities then keeping their common part, or with everyClass on every one but the
// object base and the dictionary (records then travel unchanged, entities' included);
// with everyClass the load's layout repair pass and the save's viewport entity header rebuild
// stay off; kwriteRemoveRawKeeper puts the classes and the services back as they were.
std::vector<KwriteInstalledKeeper> kwriteInstallRawKeeper(bool everyClass = false);
void kwriteRemoveRawKeeper(const std::vector<KwriteInstalledKeeper>& installed);
