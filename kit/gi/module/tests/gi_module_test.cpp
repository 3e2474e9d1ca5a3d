// The drawing interfaces' module: started by the first use, stopped by the last, registering
// its classes (leaving alone those another module registered) and keeping the raster processor
// loaded while it runs.
#include "kit/gi/module/gi_module.h"

#include <gtest/gtest.h>

#include "kit/gi/conveyor/conveyor_node.h"
#include "kit/gi/conveyor/ortho_prism_intersector.h"
#include "kit/gi/conveyor/transform_stage.h"
#include "kit/gi/materials/raster_image_loader.h"
#include "kit/gi/polyline.h"
#include "kit/gi/simplifier/plot_generator.h"
#include "kit/gi/simplifier/select_proc.h"
#include "kit/rx/class_registration.h"
#include "kit/rx/dynamic_linker.h"
#include "kit/rx/rx_class.h"
#include "kit/rx/tests/kit_runtime_fixture.h"
#include "kit/rx/tests/kit_test_support.h"

namespace {

using GiModule = KitRunTime;

// The tests expect false before the first acquisition, so asking must not itself start the module.
bool giModuleLoaded() { return !qvDynamicLinker()->loadModule(kQvGiModuleName, true).isNull(); }

// Samples classes from the conveyor, the simplifier stages, the polyline and the materials; a null
// staticClass() means not registered.
bool giClassesRegistered() {
  return QvGiConveyorNode::staticClass() != nullptr && QvGiOrthoPrismIntersector::staticClass() != nullptr &&
         QvGiPlotGenerator::staticClass() != nullptr && QvGiSelectProc::staticClass() != nullptr &&
         QvGiPolyline::staticClass() != nullptr && QvGiRasterImageLoader::staticClass() != nullptr;
}

TEST_F(GiModule, RunsFromTheFirstUseToTheLastRegisteringItsClasses) {
  EXPECT_FALSE(giModuleLoaded());
  // With no module running there is no use to give back, so release raises instead of loading one.
  EXPECT_EQ(qvCodeThrownBy([] { qvGiModuleRelease(); }), eQvNotInitializedYet);
  qvGiModuleAcquire();
  // A second use, so that the first release below can be seen to leave the module running.
  qvGiModuleAcquire();
  ASSERT_TRUE(giModuleLoaded());
  ASSERT_NE(qvGiModuleObject(), nullptr);
  EXPECT_TRUE(giClassesRegistered());
  EXPECT_EQ(qvFindRegisteredClass(u"QvGiOrthoPrismIntersector")->parentClass(), QvGiConveyorNode::staticClass());
  EXPECT_EQ(QvGiSelectProc::newInstance()->referenceCount(), 1);
  // The second acquisition found the module running and did not start it again, so the list was
  // built just once.
  EXPECT_EQ(qvPlotStyleLinetypes().size(), 31u);
  EXPECT_EQ(qvGiModuleObject()->rasterProcessor(), nullptr) << "no raster processor: started all the same";

  // The count goes from 2 to 1: the module and its classes must stay.
  qvGiModuleRelease();
  EXPECT_TRUE(giModuleLoaded());
  EXPECT_TRUE(giClassesRegistered());
  qvGiModuleRelease();
  EXPECT_FALSE(giModuleLoaded());
  EXPECT_EQ(qvGiModuleObject(), nullptr);
  EXPECT_EQ(QvGiConveyorNode::staticClass(), nullptr);
  EXPECT_EQ(QvGiPlotGenerator::staticClass(), nullptr);
  EXPECT_EQ(QvGiRasterImageLoader::staticClass(), nullptr);
  EXPECT_TRUE(qvPlotStyleLinetypes().empty());
  // The last release cleared the running pointer, so one release too many raises just as it did
  // before the first use.
  EXPECT_EQ(qvCodeThrownBy([] { qvGiModuleRelease(); }), eQvNotInitializedYet);

  // Loaded afresh on the next use.
  qvGiModuleAcquire();
  // This holds only if the stop emptied the class slots, since a start skips any class that still
  // has a descriptor.
  EXPECT_TRUE(giClassesRegistered());
  qvGiModuleRelease();
  EXPECT_FALSE(giModuleLoaded());
}

TEST_F(GiModule, LeavesAClassRegisteredBeforeItToItsOwner) {
  // Registered ahead of the module, so startModule finds a descriptor in the slot and passes over
  // the class.
  QvGiConveyorNode::registerClass();
  QvRxClass* before = QvGiConveyorNode::staticClass();
  qvGiModuleAcquire();
  // The same pointer shows that the class was not registered a second time.
  EXPECT_EQ(QvGiConveyorNode::staticClass(), before);
  // The module's other classes are registered as usual, and removed again by the release below.
  EXPECT_NE(QvGiXform::staticClass(), nullptr);
  qvGiModuleRelease();
  EXPECT_EQ(QvGiConveyorNode::staticClass(), before) << "not the module's to unregister";
  EXPECT_EQ(QvGiXform::staticClass(), nullptr);
  // The module leaves this class alone, so the test that registered it has to remove it.
  QvGiConveyorNode::unregisterClass();
}

TEST_F(GiModule, KeepsTheRasterProcessorWhileItRuns) {
  // Registered under the file name the services derive, so that the start finds this object when
  // it loads the application by its short name.
  QvRxModule* processor = new QvRxStaticModule<QvRxModule>(services_->moduleFileName(u"RasterProcessor"));
  qvDynamicLinker()->registerModule(processor, false);
  qvGiModuleAcquire();
  EXPECT_EQ(qvGiModuleObject()->rasterProcessor(), processor);
  // The one reference is the module object's own; being registered with the linker adds none.
  EXPECT_EQ(processor->referenceCount(), 1);
  qvGiModuleRelease();
  // The stop gave that reference back. The count can still be read because the processor object
  // outlives its last use.
  EXPECT_EQ(processor->referenceCount(), 0);
}

}  // namespace

namespace {

// The classes the module registers that no other manifest lists: each under its parent, made
// through its class (counted, one reference) or, for the interfaces without a creation
// function, never; all gone after the stop.
TEST_F(GiModule, RegistersItsInterfaceAndHelperClassesUnderTheirParents) {
  struct Row {
    const char16_t* name;
    // A function rather than a descriptor: the rows are filled before the module starts, when its
    // own classes have no descriptors yet.
    QvRxClass* (*parent)();
    bool made;
  };
  // QvGiTranslationXform sits two levels down, under a parent the module registers too, so both
  // links of that chain are checked.
  const Row rows[] = {
      {u"QvGiHlrResults", &QvRxObject::staticClass, false},
      {u"QvGiLinetypeApplier", &QvRxObject::staticClass, true},
      {u"QvGiLinetyper", &QvGiConveyorNode::staticClass, true},
      {u"QvGiNoiseGenerator", &QvRxObject::staticClass, true},
      {u"QvGiXformOptimizer", &QvGiConveyorNode::staticClass, false},
      {u"QvGiTranslationXform", &QvGiXformOptimizer::staticClass, true},
  };
  qvGiModuleAcquire();
  for (const Row& row : rows) {
    QvRxClass* found = qvFindRegisteredClass(row.name);
    ASSERT_NE(found, nullptr) << int(&row - rows);
    EXPECT_EQ(found->parentClass(), row.parent()) << int(&row - rows);
    // Whether a class can make instances is judged by its creation function; rows without one skip
    // the checks below.
    EXPECT_EQ(found->creationFunction() != nullptr, row.made) << int(&row - rows);
    if (!row.made) continue;
    // Adopting takes over the reference createInstance returned, which is why the count is 1 and
    // not 2. The object dies at the end of each pass, before the release unregisters its class.
    QvRxObjectPtr made = QvRxObjectPtr::adopt(found->createInstance());
    ASSERT_FALSE(made.isNull());
    EXPECT_EQ(made->referenceCount(), 1);
    // Asks for descent rather than equality, so an instance of a derived class would also pass.
    EXPECT_TRUE(made->runtimeClass()->isDescendantOf(found)) << int(&row - rows);
  }
  qvGiModuleRelease();
  // Looked up by name again, because the descriptors found earlier may not be used after the stop.
  for (const Row& row : rows) EXPECT_EQ(qvFindRegisteredClass(row.name), nullptr) << int(&row - rows);
}

}  // namespace
