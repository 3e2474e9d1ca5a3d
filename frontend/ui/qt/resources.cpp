#include "frontend/ui/qt/resources.h"

#include <QtGlobal>

// A static library's resources are registered by hand (Q_INIT_RESOURCE stands outside any
// namespace).
static void InitMirevalResources() { Q_INIT_RESOURCE(mireval); }

void LoadMirevalResources() {
  static const bool loaded = (InitMirevalResources(), true);
  (void)loaded;
}
