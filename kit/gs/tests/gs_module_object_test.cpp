// The graphics system's own module: loaded through the dynamic linker by the first graphics-
// system module to start, unloaded by the last to stop, and refusing a release it never gave.
#include "kit/gi/module/gi_module.h"
#include "kit/gs/gs_module_object.h"

#include <gtest/gtest.h>

#include <string>

#include "kit/gi/conveyor/conveyor_node.h"
#include "kit/gi/simplifier/plot_generator.h"
#include "kit/gi/simplifier/select_proc.h"
#include "kit/gs/gs_properties.h"
#include "kit/gs/tests/gs_fixture.h"
#include "kit/gi/conveyor/ext_accum.h"
#include "kit/rx/class_registration.h"
#include "kit/rx/dynamic_linker.h"
#include "kit/rx/rx_class.h"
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
  // Loaded afresh on the next use; it holds the drawing interfaces' module while it runs.
  EXPECT_EQ(qvGiModuleObject(), nullptr);
  qvGsModuleAcquire();
  EXPECT_TRUE(gsModuleLoaded());
  EXPECT_NE(qvGiModuleObject(), nullptr);
  qvGsModuleRelease();
  EXPECT_FALSE(gsModuleLoaded());
  EXPECT_EQ(qvGiModuleObject(), nullptr);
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

// While the module runs every class of the graphics system is in the class dictionary under
// its name, with its parent, and the classes that can be made through their descriptors are;
// its stop takes them out again.
TEST_F(GsModuleObject, RegistersEveryClassOfItsTable) {
  struct Row {
    const char16_t* name;
    const char16_t* parent;
    bool made;
  } const rows[] = {
      {u"QvGsNode", u"QvGsCache", false},
      {u"QvGsContainerNode", u"QvGsNode", false},
      {u"QvGsEntityNode", u"QvGsNode", false},
      {u"QvGsLayerNode", u"QvGsNode", false},
      {u"QvGsLightNode", u"QvGsEntityNode", false},
      {u"QvGsMaterialNode", u"QvGsNode", false},
      {u"QvGsMaterialCache", u"QvRxObject", true},
      {u"QvGsProperties", u"QvRxObject", false},
      {u"QvGsBackgroundProperties", u"QvGsProperties", true},
      {u"QvGsVisualStyleProperties", u"QvGsProperties", true},
      {u"QvGsViewportProperties", u"QvGsProperties", true},
      {u"QvGsBaseModule", u"QvGsModule", false},
      {u"QvGsBaseVectorizeDevice", u"QvGsDevice", false},
      {u"QvGsViewImpl", u"QvGsView", true},
      {u"QvGsExtAccum", u"QvGiExtAccum", true},
      {u"QvGiPointLightTraitsImpl", u"QvGiPointLightTraits", true},
      {u"QvGiSpotLightTraitsImpl", u"QvGiSpotLightTraits", true},
      {u"QvGiDistantLightTraitsImpl", u"QvGiDistantLightTraits", true},
      {u"QvGiSolidBackgroundTraitsImpl", u"QvGiSolidBackgroundTraits", true},
      {u"QvGiGradientBackgroundTraitsImpl", u"QvGiGradientBackgroundTraits", true},
      {u"QvGiImageBackgroundTraitsImpl", u"QvGiImageBackgroundTraits", true},
      {u"QvGiGroundPlaneBackgroundTraitsImpl", u"QvGiGroundPlaneBackgroundTraits", true},
      {u"QvGiSkyBackgroundTraitsImpl", u"QvGiSkyBackgroundTraits", true},
      {u"QvGiViewportTraitsImpl", u"QvGiViewportTraits", true},
      {u"QvGiVisualStyleTraitsImpl", u"QvGiVisualStyleTraits", true},
      {u"QvGsBackground", u"QvRxObject", false},
      {u"QvGsSolidBackgroundImpl", u"QvGsBackground", true},
      {u"QvGsGradientBackgroundImpl", u"QvGsBackground", true},
      {u"QvGsImageBackgroundImpl", u"QvGsBackground", true},
      {u"QvGsGroundPlaneBackgroundImpl", u"QvGsBackground", true},
      {u"QvGsSkyBackgroundImpl", u"QvGsBackground", true},
      {u"QvGsCullingVolume", u"QvRxObject", false},
      {u"QvGsOrthoCullingVolume", u"QvGsCullingVolume", true},
      {u"QvGsFrustumCullingVolume", u"QvGsCullingVolume", true},
      {u"QvGiRenderEnvironmentTraitsImpl", u"QvGiRenderEnvironmentTraits", true},
      {u"QvGiRenderSettingsTraitsImpl", u"QvGiRenderSettingsTraits", true},
      {u"QvGiMentalRayRenderSettingsTraitsImpl", u"QvGiMentalRayRenderSettingsTraits", true},
      {u"QvGsRenderEnvironmentProperties", u"QvGsProperties", true},
      {u"QvGsRenderSettingsProperties", u"QvGsProperties", true},
  };
  QvGiConveyorNode::registerClass();
  QvGiExtAccum::registerClass();
  module.startModule();
  const auto named = [](const char16_t* name) { return std::string(name, name + std::char_traits<char16_t>::length(name)); };
  for (const Row& row : rows) {
    SCOPED_TRACE(named(row.name));
    QvRxClass* found = qvFindRegisteredClass(row.name);
    ASSERT_NE(found, nullptr);
    ASSERT_NE(found->parentClass(), nullptr);
    EXPECT_EQ(found->parentClass()->className(), QvString(row.parent));
    EXPECT_EQ(found->creationFunction() != nullptr, row.made);
    if (!row.made) continue;
    QvRxObjectPtr made = QvRxObjectPtr::adopt(found->createInstance());
    ASSERT_FALSE(made.isNull());
  }
  module.stopModule();
  for (const Row& row : rows) EXPECT_EQ(qvFindRegisteredClass(row.name), nullptr) << named(row.name);
  QvGiExtAccum::unregisterClass();
  QvGiConveyorNode::unregisterClass();
}

// A second start of a running module object fails (312) at the first row of its table; a
// class of the table that another module registered first is left to it, at the start and at
// the stop.
TEST_F(GsModuleObject, ASecondStartFailsAndAnotherModulesClassIsLeftToIt) {
  QvGsProperties::registerClass();
  QvRxStaticModule<QvGsModuleObject> object{u"TL_Gs.dll"};
  object.startModule();
  EXPECT_NE(QvGsVisualStyleProperties::staticClass(), nullptr);
  EXPECT_EQ(qvCodeThrownBy([&] { object.startModule(); }), eQvExtendedError);
  object.stopModule();
  EXPECT_EQ(QvGsVisualStyleProperties::staticClass(), nullptr);
  EXPECT_EQ(qvFindRegisteredClass(u"QvGsNode"), nullptr);
  EXPECT_NE(QvGsProperties::staticClass(), nullptr) << "another module's";
  QvGsProperties::unregisterClass();
}

}  // namespace
