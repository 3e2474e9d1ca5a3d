#include "kit/db/module/dwg_module.h"

#include <gtest/gtest.h>

namespace {

TEST(DwgModule, EntryMakesTheNamedModuleThatIsPublishedWhileItLives) {
  EXPECT_EQ(qvDwgModuleObject(), nullptr);
  QvRxModule* module = qvDwgModuleEntry(kQvDwgModuleName);
  EXPECT_EQ(module->referenceCount(), 0);
  EXPECT_EQ(module->moduleName().compare(u"TL_Db.dll"), 0);
  EXPECT_EQ(static_cast<QvRxModule*>(qvDwgModuleObject()), module);
  module->deleteModule();
  EXPECT_EQ(qvDwgModuleObject(), nullptr);
}

}  // namespace
