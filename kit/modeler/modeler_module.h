// The modeler module ("ModelerGeometry"): its start registers the bodies and the creator and
// publishes the creator's class in the service dictionary, where the entities find it; its
// stop takes them back. Its two commands, "ModelerProperties" and "acisIn" in the group
// "MODELER GEOMETRY", are listed on the command stack and answer 3 until they are built.
#pragma once

#include "kit/rx/rx_module.h"

inline constexpr char16_t kQvModelerGeometryModuleName[] = u"ModelerGeometry";
// The service dictionary's key of the creator's class.
inline constexpr char16_t kQvModelerGeometryCreatorKey[] = u"QvModelerGeometryCreator";
inline constexpr char16_t kQvModelerCommandGroup[] = u"MODELER GEOMETRY";

class ModelerModule : public QvRxModule {
 public:
  void startModule() override;
  void stopModule() override;
};

// The module's entry function.
QvRxModule* qvModelerModuleEntry(const QvString& name);
