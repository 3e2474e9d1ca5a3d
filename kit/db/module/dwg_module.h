// The database module "TL_Db.dll": the kit's start loads it through its entry function. Its
// start walks the class manifest (classes.def): it assigns the standard names, registers the
// database classes built so far, the 78 entries of the built-in class table among them, and
// enters the editor in the system registry under "QvEditor" and "QvRxEvent"; its stop undoes
// the steps the start completed, in reverse. Classes that are not built yet are skipped (their
// objects then read as proxies), except the built-in table, which is always complete.
#pragma once

#include <bitset>
#include <cstddef>
#include <vector>

#include "kit/db/dwg/dwg_class_map.h"
#include "kit/rx/rx_module.h"

class QvDwgModule : public QvRxModule {
 public:
  QvDwgModule();
  // A module dropped while classes of its start are still registered (a failed start the
  // linker throws away) unregisters them first: the dictionary never keeps a freed entry.
  ~QvDwgModule() override;
  // Code 312 when a start already ran without its stop (nothing changes then). A step that
  // throws leaves the steps before it in place for the stop.
  void startModule() override;
  // Undoes exactly the steps the start completed, all of them even when one fails (its error
  // is thrown afterwards); does nothing without a start.
  void stopModule() override;

  // The built-in class table; index = DWG object type number.
  const QvDbDwgClassMap::BuiltInTable& classTable() const { return table_; }
  // The index of the built-in entry that cls is; 0 (an index never filled) for any other class.
  int classNumberOf(const QvRxClass* cls) const;

  // The start steps of the manifest's rows (see classes.def).
  void registerDatabaseClasses();
  void unregisterDatabaseClasses();
  void registerPendingParent(const char16_t* name, const char16_t* parent,
                             QvRxCreationFunction creation);
  void unregisterPendingParent(const char16_t* name);

 private:
  // Row is the built-in row's position in the manifest.
  void registerBuiltIn(std::size_t row);
  void unregisterBuiltIn(std::size_t row);
  void undoStart();
  // The class a manifest row names as its parent: a self-registering parent by its row's name,
  // a registered built-in entry, else the class registered under name (null when none).
  QvRxClass* parentNamed(const char16_t* name);
  // The same class for a built-in row's parent, found where the manifest's compiled places say.
  QvRxClass* parentOfRow(std::size_t row);

  QvDbDwgClassMap::BuiltInTable table_;
  std::bitset<QvDbDwgClassMap::kEntryCount> registered_;
  std::vector<QvRxClass*> pendingParents_;
  std::size_t stepsDone_ = 0;
  bool started_ = false;
};

// The name the kit loads the module by.
inline constexpr const char16_t* kQvDwgModuleName = u"TL_Db.dll";

// The module's entry function: a new module object holding no reference.
QvRxModule* qvDwgModuleEntry(const QvString& name);
// The module object while it exists; null otherwise.
QvDwgModule* qvDwgModuleObject();
// The started module; null before its start and after its stop.
QvDwgModule* qvCurrentDwgModule();

// Fill and register the built-in entries of the started module, in table order: each entry
// takes the parent registered under its row's parent name at that moment, becomes the
// descriptor of its class when the class is built and is entered in the class dictionary under
// its name. Unregistration removes them in the same order and clears the classes' descriptors;
// it skips every entry that is not registered. Code 254 when no module is started.
void qvRegisterDatabaseClasses();
void qvUnregisterDatabaseClasses();
