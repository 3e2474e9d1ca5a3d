#include "kit/modeler/modeler_module.h"

#include "kit/modeler/modeler_geometry_impl.h"
#include "kit/rx/command_stack.h"
#include "kit/rx/raise.h"
#include "kit/rx/rx_class.h"
#include "kit/rx/rx_dictionary.h"
#include "kit/rx/runtime.h"

namespace {

void runModelerProperties(QvEdCommandContext*) { QV_NOT_BUILT("the ModelerProperties command's tessellation prompts"); }
void runAcisIn(QvEdCommandContext*) { QV_NOT_BUILT("the acisIn command: reading a SAT file into solids"); }

struct ModelerCommand {
  const char16_t* name;
  QvEdCommandFunction run;
};
constexpr ModelerCommand kModelerCommands[] = {{u"ModelerProperties", runModelerProperties}, {u"acisIn", runAcisIn}};

}  // namespace

void ModelerModule::startModule() {
  qvRegisterModelerGeometryClasses();
  qvServiceDictionary()->setItem(kQvModelerGeometryCreatorKey, QvModelerGeometryCreatorImpl::staticClass());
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
      try {
        stack->unregisterCommandNamed(QvString(kQvModelerCommandGroup), QvString(command.name));
      } catch (const QvError&) {
      }
    }
  }
  qvServiceDictionary()->removeByName(kQvModelerGeometryCreatorKey);
  qvUnregisterModelerGeometryClasses();
}

QvRxModule* qvModelerModuleEntry(const QvString& name) { return new QvRxStaticModule<ModelerModule>(name); }
