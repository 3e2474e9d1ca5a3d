/*
 * Starts and stops the run time and gives access to its shared parts. Starting registers the core
 * classes group by group, creates the dynamic linker and fills its registry with the class and
 * service dictionaries; stopping takes this down in a deliberate order. The linker's reference
 * count doubles as the count of starts, so the work is done on the first start and the last stop.
 * The accessors reach everything through the linker and raise an error when it is absent, except
 * the OrNull one. The state is plain globals without a lock.
 */
#include "kit/rx/runtime.h"

#include <array>
#include <cstring>
#include <string_view>

#include "kit/rx/class_dictionary.h"
#include "kit/rx/class_registration.h"
#include "kit/rx/code_page_table.h"
#include "kit/rx/command_stack.h"
#include "kit/rx/error.h"
#include "kit/rx/font_map.h"
#include "kit/rx/memory_stream.h"
#include "kit/rx/message_table.h"
#include "kit/rx/protocol_reactors.h"
#include "kit/rx/rx_class_impl.h"
#include "kit/rx/system_services.h"

namespace {

constexpr int kRows = int(QvCoreClass::Count);
constexpr const char16_t* kClassDictionary = u"ClassDictionary";
constexpr const char16_t* kServiceDictionary = u"ServiceDictionary";
constexpr const char16_t* kCommands = u"QVRX_REGISTERED_COMMANDS";
constexpr const char16_t* kReactorManager = u"ProtocolReactorManager";

// Null while the kit is not running; otherwise holds the reference detached at the start, plus one
// for each further start.
QvRxDynamicLinker* linker = nullptr;
// Descriptors of the slot rows, indexed by QvCoreClass. Built classes keep theirs in the slot
// named by their registration record, so read through qvCoreClass, which handles both.
std::array<QvRxClass*, kRows> slots{};

// The same list is expanded again for rows below, so an index means the same class in both tables.
#define QV_CORE_CLASS(name, parent, group) #name,
#define QV_CORE_CLASS_BUILT(name, group) #name,
constexpr std::string_view kRowNames[] = {
#include "kit/rx/core_classes.def"
};
#undef QV_CORE_CLASS
#undef QV_CORE_CLASS_BUILT

constexpr int kObjectRow = -1;

// The row of a slot row's parent, found as the table is compiled; QvRxObject has none.
consteval int parentRow(std::string_view parent) {
  if (parent == "QvRxObject") return kObjectRow;
  for (int i = 0; i < kRows; ++i)
    if (kRowNames[i] == parent) return i;
  // Reaching a throw in a consteval function stops the build, so a misspelt parent never gets as
  // far as a running program.
  throw "a core class's parent is no row of the table";
}

// A slot row, or a built class's row: its registration record, whose slot is the class's
// descriptor.
struct Row {
  QvProgramText name;
  int parent;  // slot rows only
  int group;
  const QvRxClassRegistration* built;
  std::uint32_t nameHash;  // slot rows only: the class dictionary's hash of the name
};

#define QV_CORE_CLASS(name, parent, group) \
  {QV_PROGRAM_TEXT(#name), parentRow(#parent), group, nullptr, QvKeyLessNoCase::asciiHash(u"" #name)},
#define QV_CORE_CLASS_BUILT(name, group) {QV_PROGRAM_TEXT(#name), kObjectRow, group, &name::classRegistration, 0},
constinit const Row rows[] = {
#include "kit/rx/core_classes.def"
};
#undef QV_CORE_CLASS
#undef QV_CORE_CLASS_BUILT

// Reads the parent's descriptor at the moment of registration, so a parent must be registered
// before its children: in an earlier group, or further up in the same one.
QvRxClass* parentOf(const Row& row) {
  return row.parent == kObjectRow ? QvRxObject::staticClass() : qvCoreClass(QvCoreClass(row.parent));
}

void registerRow(int i) {
  const Row& row = rows[i];
  if (row.built != nullptr)
    qvRegisterClass(*row.built);
  else
    qvRegisterClassSlotHashed(slots[std::size_t(i)], row.name, row.nameHash, parentOf(row), nullptr, {});
}

void unregisterRow(int i) {
  const Row& row = rows[i];
  if (row.built != nullptr)
    qvUnregisterClass(*row.built);
  else
    qvUnregisterClassSlot(slots[std::size_t(i)]);
}

void registerGroup(int group) {
  for (int i = 0; i < kRows; ++i)
    if (rows[i].group == group) registerRow(i);
}

bool isProtocolReactorClass(int i) {
  // 19 is the length of the prefix, so the iterator, list, manager and factory classes match as
  // well.
  return std::strncmp(rows[i].name.narrow(), "QvRxProtocolReactor", 19) == 0;
}

// Unregisters the rows of the group, last first, that pass the filter.
template <class Filter>
void unregisterGroup(int group, Filter filter) {
  // Runs against the registration order, so children listed after their parents go before them.
  for (int i = kRows - 1; i >= 0; --i)
    if (rows[i].group == group && filter(i)) unregisterRow(i);
}

QvString formatThroughServices(QvResultCode code, QvFormatArgs args) {
  return qvSystemServices()->formatMessageArgs(code, args);
}

QvRxDictionaryPtr registryEntryAsDictionary(const QvRxDictionaryPtr& dictionary,
                                            const char16_t* key) {
  return QvRxDictionaryPtr(dictionary->itemByName(key));
}

void dropAllOverrules(const QvRxDictionaryPtr& classes) {
  // Skips the walk over all classes when no overrule chain was ever handed out.
  if (classes.isNull() || !qvOverruleChainsHandedOut()) return;
  for (auto it = classes->newIterator(kQvDictIterEntries); !it->done(); it->next())
    if (auto* descriptor = dynamic_cast<QvRxBaseClassImpl*>(it->object().get()))
      descriptor->dropOverrules();
}

void startRunTime(QvRxSystemServices* services) {
  qvCodePageTableStart();
  // The class dictionary does not exist yet: it is made further down, after the linker whose
  // registry holds it. Group 1 is therefore registered with the hook null.
  qvSystemHooks().classDictionary = nullptr;
  registerGroup(1);
  linker = qvCreateDynamicLinker(services).detach();
  QvRxDictionaryPtr registry = linker->systemRegistry();
  QvRxClassDictionaryPtr classes = qvNewClassDictionary();
  classes->reserveEntries(kRows);  // the rows entered below, without growing step by step
  registry->setItem(kClassDictionary, classes.get());
  registry->setItem(kServiceDictionary, qvNewLockedDictionary().get());
  qvSystemHooks().classDictionary = classes.get();
  registerGroup(2);
  registry->setItem(kCommands, QvEdCommandStack::newInstance().get());
  registerGroup(3);
  // qvServiceDictionary looks its dictionary up through the linker and the registry, so this works
  // only after both were set above.
  qvServiceDictionary()->setItem(kReactorManager,
                                 QvRxProtocolReactorManagerFactory::newInstance().get());
  registerGroup(4);
  // Set once the linker exists, because the formatter fetches the services through it. Stopping
  // clears it before the linker goes.
  qvSystemHooks().messageFormatter = formatThroughServices;
}

void stopRunTime() {
  QvRxDictionaryPtr registry = linker->systemRegistry();
  // Needs the class dictionary to find the descriptors, so it comes before any class is
  // unregistered.
  dropAllOverrules(qvClassDictionary());
  unregisterGroup(4, [](int) { return true; });
  qvServiceDictionary()->removeByName(kReactorManager);
  // Group 3 goes in two parts: the protocol reactor classes before group 2, the others after it.
  unregisterGroup(3, isProtocolReactorClass);
  registry->removeByName(kCommands);
  unregisterGroup(2, [](int) { return true; });
  unregisterGroup(3, [](int i) { return !isProtocolReactorClass(i); });
  // The hook is a plain pointer, so it is cleared before the registry gives up the dictionary.
  qvSystemHooks().classDictionary = nullptr;
  registry->removeByName(kServiceDictionary);
  registry->removeByName(kClassDictionary);
  registry.release();
  qvSystemHooks().messageFormatter = nullptr;
  qvReleaseFontMapper();  // the next start reads its host's map afresh
  // The global is null before the reference is released, so code run by the linker's destruction
  // already sees the kit as stopped.
  std::exchange(linker, nullptr)->releaseReference();
  // These descriptors outlast the linker and the dictionaries, and go one by one in this order
  // with QvRxClass last.
  for (QvCoreClass row :
       {QvCoreClass::QvRxModule, QvCoreClass::QvRxDLinkerReactor, QvCoreClass::QvRxDynamicLinker,
        QvCoreClass::QvRxDictionary, QvCoreClass::QvRxDictionaryIterator, QvCoreClass::QvRxIterator,
        QvCoreClass::QvRxClass})
    unregisterRow(int(row));
  qvCodePageTableStop();
}

}  // namespace

// Returns the slot itself, so a caller can set it; at throws std::out_of_range for a row outside
// the table.
QvRxClass*& qvCoreClassSlot(QvCoreClass row) { return slots.at(std::size_t(row)); }

QvRxClass* qvCoreClass(QvCoreClass row) {
  const Row& entry = rows[int(row)];
  return entry.built != nullptr ? *entry.built->slot : qvCoreClassSlot(row);
}

bool qvRuntimeInitialize(QvRxSystemServices* services) {
  // A later start only counts: its services argument is ignored, and false tells the caller that
  // the kit was already running.
  if (linker != nullptr) {
    linker->addReference();
    return false;
  }
  startRunTime(services);
  return true;
}

void qvStopDrawingKit() {
  if (linker == nullptr) qvRaise(eQvNotInitializedYet);
  // After two starts the first stop ends here, and the second one takes the kit down.
  if (linker->referenceCount() != 1) {
    linker->releaseReference();
    return;
  }
  // When unloading fails the error leaves the linker in place, so the kit is still running and the
  // stop can be tried again.
  if (!linker->unloadUnreferenced()) qvRaise(eQvExtendedError);
  stopRunTime();
}

bool qvIsKitRunning() { return linker != nullptr; }

QvRxDynamicLinkerPtr qvDynamicLinker() {
  if (linker == nullptr) qvRaise(eQvNotInitializedYet);
  return QvRxDynamicLinkerPtr(linker);
}

QvRxSystemServices* qvSystemServices() { return qvDynamicLinker()->systemServices(); }

QvRxDictionaryPtr qvSystemRegistry() { return qvDynamicLinker()->systemRegistry(); }

QvRxDictionaryPtr qvSystemRegistryOrNull() {
  return linker == nullptr ? nullptr : linker->systemRegistry();
}

QvRxDictionaryPtr qvClassDictionary() {
  return registryEntryAsDictionary(qvSystemRegistry(), kClassDictionary);
}

QvRxDictionaryPtr qvServiceDictionary() {
  return registryEntryAsDictionary(qvSystemRegistry(), kServiceDictionary);
}
