/*
 * Brings the modeler's services up and down and keeps the tessellation record shared by the
 * process. A start notes the running module under a fresh start number, registers the classes,
 * files the creator's class and, if there is a command stack, lists the commands. A stop goes the
 * other way, with the commands first and the running mark cleared last. Each QvModelerModuleUse
 * copies the module pointer and start number when made and compares them again when destroyed, to
 * decide whether its reference is still to be given back.
 */
#include "kit/modeler/modeler_module.h"

#include <cmath>

#include "kit/modeler/modeler_commands.h"
#include "kit/modeler/modeler_geometry_impl.h"
#include "kit/rx/command_stack.h"
#include "kit/rx/rx_class.h"
#include "kit/rx/rx_dictionary.h"
#include "kit/rx/runtime.h"

namespace {

struct ModelerCommand {
  const char16_t* name;
  QvEdCommandFunction run;
};
constexpr ModelerCommand kModelerCommands[] = {{u"ModelerProperties", qvRunModelerProperties}, {u"acisIn", qvRunAcisIn}};

}  // namespace

// The record is made at the first call, so it can be read before the module starts. Callers get
// the record itself and write through it.
QvModelerTessellationSettings& qvBrepTessellationSettings() {
  static QvModelerTessellationSettings settings;
  return settings;
}

bool qvNormalToleranceOfFacetRes(double facetRes, double& normalTolerance) {
  // The test is written as a negation so that a NaN is refused too. The bounds keep the
  // logarithm's argument positive: 10 gives 3.5131 and 0.01 gives about 30.
  if (!(facetRes >= 0.01 && facetRes <= 10.0)) return false;
  normalTolerance = 12.342 - 8.8289 * std::log10(facetRes);
  return true;
}

QvResultCode ModelerModule::setTessellationSettings(const QvModelerTessellationSettings* settings) {
  if (settings != nullptr) qvBrepTessellationSettings() = *settings;
  return eQvOk;
}

void ModelerModule::tessellationSettings(QvModelerTessellationSettings* settings) const {
  if (settings != nullptr) *settings = qvBrepTessellationSettings();
}

namespace {

// The running module and the number of its start (0 while it is not running).
QvRxModule* runningModule = nullptr;
// The count of starts only grows, so two starts of the same module object still differ.
std::uint64_t runningStart = 0, starts = 0;

}  // namespace

QvModelerModuleUse::QvModelerModuleUse() : module_(runningModule), start_(runningStart) {
  if (module_ != nullptr) module_->addReference();
}

// A copy takes its own reference on the module running now, not on the one its source holds; made
// after the stop, it holds none.
QvModelerModuleUse::QvModelerModuleUse(const QvModelerModuleUse&) : QvModelerModuleUse() {}

QvModelerModuleUse::~QvModelerModuleUse() {
  // The pointer alone would not do: a module stopped and started again can have the same address.
  // A use from start 1 destroyed during start 2 sees the numbers differ and releases nothing.
  if (module_ != nullptr && module_ == runningModule && start_ == runningStart) module_->releaseReference();
}

void ModelerModule::startModule() {
  runningModule = this;
  runningStart = ++starts;
  // Registration comes before the class is filed, so an entity that finds the creator in the
  // dictionary finds a registered class. The stop removes the entry before it unregisters.
  qvRegisterModelerGeometryClasses();
  qvServiceDictionary()->setItem(kQvModelerGeometryCreatorKey, QvModelerGeometryCreatorABImpl::staticClass());
  if (const QvEdCommandStackPtr stack = qvCommandStack()) {
    for (const ModelerCommand& command : kModelerCommands) {
      const QvString name(command.name);
      stack->registerNewCommand(QvString(kQvModelerCommandGroup), name, name, 0, command.run, this);
    }
  }
}

void ModelerModule::stopModule() {
  if (const QvEdCommandStackPtr stack = qvCommandStack()) {
    // A command already gone (the stack made after the start) is no failure of the stop.
    for (const ModelerCommand& command : kModelerCommands) {
      // The try stands inside the loop so that one missing command does not keep the next from
      // being removed.
      try {
        stack->unregisterCommandNamed(QvString(kQvModelerCommandGroup), QvString(command.name));
      } catch (const QvError&) {
      }
    }
  }
  qvServiceDictionary()->removeByName(kQvModelerGeometryCreatorKey);
  qvUnregisterModelerGeometryClasses();
  runningModule = nullptr;
  runningStart = 0;
}

QvRxModule* qvModelerModuleEntry(const QvString& name) { return new QvRxStaticModule<ModelerModule>(name); }
