// The graphics system's own module: loaded through the dynamic linker by the first graphics-
// system module to start, unloaded by the last to stop, and refusing a release it never gave.
#include "kit/gs/gs_module_object.h"

#include <gtest/gtest.h>

#include "kit/gi/conveyor/conveyor_node.h"
#include "kit/gi/simplifier/plot_generator.h"
#include "kit/gi/simplifier/select_proc.h"
#include "kit/gs/tests/gs_fixture.h"
#include "kit/rx/dynamic_linker.h"
#include "kit/rx/tests/kit_test_support.h"

namespace {

using GsModuleObject = GsTest;

bool gsModuleLoaded() { return !qvDynamicLinker()->loadModule(kQvGsModuleObjectName, true).isNull(); }

TEST_F(GsModuleObject, RunsWhileAGraphicsModuleDoes) {
  EXPECT_FALSE(gsModuleLoaded());
  QvRxStaticModule<TestGsModule> second{u"second.gs"};
  module.startModule();
  module.startModule();  // a second start takes no second use
  second.startModule();
  EXPECT_TRUE(gsModuleLoaded());
  module.stopModule();
  EXPECT_TRUE(gsModuleLoaded());
  second.stopModule();
  EXPECT_FALSE(gsModuleLoaded());
  // Loaded afresh on the next use.
  qvGsModuleAcquire();
  EXPECT_TRUE(gsModuleLoaded());
  qvGsModuleRelease();
  EXPECT_FALSE(gsModuleLoaded());
  EXPECT_EQ(qvCodeThrownBy([] { qvGsModuleRelease(); }), eQvNotInitializedYet);
}

// The stages built on the simplifier are registered while the module runs, once the
// conveyor's node class is.
TEST_F(GsModuleObject, RegistersTheSimplifierStages) {
  QvGiConveyorNode::registerClass();
  QvRxStaticModule<TestGsModule> first{u"first.gs"};
  first.startModule();
  EXPECT_NE(QvGiPlotGenerator::staticClass(), nullptr);
  EXPECT_EQ(QvGiSelectProc::newInstance()->referenceCount(), 1);
  EXPECT_EQ(qvPlotStyleLinetypes().size(), 31u);
  first.stopModule();
  EXPECT_EQ(QvGiPlotGenerator::staticClass(), nullptr);
  EXPECT_TRUE(qvPlotStyleLinetypes().empty());
  QvGiConveyorNode::unregisterClass();
}

}  // namespace
