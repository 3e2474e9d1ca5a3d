// What the drawing of a solid tells the host when its body cannot be drawn whole: the faces
// left out, once per draw, naming the solid by its kind and handle; a body whose ACIS data is
// damaged left out, once for the solid, whatever draws it; faces whose material names an
// object of another class, which keep the solid's material.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "kit/db/blocks/drawing_context.h"
#include "kit/db/core/database/database.h"
#include "kit/db/core/tests/recording_services.h"
#include "kit/db/core/ids/handle_text.h"
#include "kit/db/module/dwg_module.h"
#include "kit/db/symtab/symbol_tables.h"
#include "kit/modeler/acis/acis_file.h"
#include "kit/modeler/acis/acis_topology.h"
#include "kit/modeler/modeler_geometry_impl.h"
#include "kit/modeler/modeler_geometry_record.h"
#include "kit/modeler/modeler_module.h"
#include "kit/modeler/render/tests/capture_draw.h"
#include "kit/modeler/solid_3d.h"
#include "kit/modeler/tests/modeler_test_support.h"
#include "kit/rx/host_app_services.h"
#include "kit/rx/runtime.h"
#include "kit/rx/system_services.h"
#include "tests/support/test_paths.h"

namespace {

// The program's services, keeping the warnings the kit reports.
class HeardServices : public ExSystemServices {
 public:
  // Grows across the whole test, so a test clears it just before the draw it wants to count.
  std::vector<std::u16string> heard;
  void reportWarning(const QvString& text) override { heard.emplace_back(text.c_str()); }
};

class ModelerDrawingWarningsTest : public testing::Test {
 protected:
  // The order matters: the runtime needs the services, the modules need a running runtime, and the
  // database is made only once both modules are up. The context comes last because it is built on
  // the database.
  void SetUp() override {
    services_ = QvRxObjectImpl<HeardServices>::createObject();
    ASSERT_TRUE(qvRuntimeInitialize(services_.get()));
    dwg_ = qvDwgModuleEntry(kQvDwgModuleName);
    dwg_->startModule();
    module_.startModule();
    database_ = qvCreateDatabase(&host_, true, 0);
    context_ = std::make_unique<QvStaticRxObject<QvGiContextForDbDatabase>>(database_.get());
  }
  // Undoes SetUp backwards: the context goes before the database it points at, and the database
  // goes while the modules are still running.
  void TearDown() override {
    context_.reset();
    database_.release();
    module_.stopModule();
    dwg_->stopModule();
    dwg_->deleteModule();
    while (qvIsKitRunning()) qvStopDrawingKit();
    qvSystemHooks().staticModuleMap = nullptr;
  }

  QvSmartPtr<HeardServices> services_;
  QvRxModule* dwg_ = nullptr;
  // Declared before database_, which is created with its address, so it is destroyed after it.
  QvStaticRxObject<RecordingServices> host_;
  QvDbDatabasePtr database_;
  std::unique_ptr<QvStaticRxObject<QvGiContextForDbDatabase>> context_;

 private:
  QvStaticRxObject<ModelerModule> module_;
};

class HiddenCapture : public CaptureDraw {
 public:
  explicit HiddenCapture(QvGiContext* context) { setContext(context); }
  std::uint32_t regenerationKind() const override { return kQvGiRegenHidden; }
};

// Lets one loop draw the same solid under several regeneration kinds without a class for each.
class RegenCapture : public CaptureDraw {
 public:
  RegenCapture(QvGiContext* context, std::uint32_t kind) : kind_(kind) { setContext(context); }
  std::uint32_t regenerationKind() const override { return kind_; }

 private:
  std::uint32_t kind_;
};

// The stream is not checked: a file that cannot be opened gives an empty string, which the
// callers' own asserts then catch.
std::string toolkitSat(const char* name) {
  std::ifstream file(std::string(testSourceDir()) + "/toolkit/solids/tests/data/" + name);
  return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

TEST_F(ModelerDrawingWarningsTest, ASolidWithDamagedAcisDataIsLeftOutOnceForEveryKindOfDraw) {
  // The damage either makes the reader refuse the kept bytes (a vertex record written twice on
  // its line), or is met by the walk of a body read whole (its first vertex's point taken away
  // after the read), which the isolines meet (the shaded faces pass a loop they cannot collect
  // over, and say so).
  std::string refused = toolkitSat("box_400.sat");
  // The leading newline ties the match to the start of a record, so the word inside another line
  // is not found. The position is that of the newline; the record itself starts one further on.
  const std::size_t vertex = refused.find("\nvertex ");
  ASSERT_NE(vertex, std::string::npos);
  // Searching from vertex itself would find the newline just matched, hence the + 1.
  const std::size_t end = refused.find('\n', vertex + 1);
  // Copies the record without its newline and puts the copy before that newline. With vertex 10
  // and end 50, the 39 characters 11 to 49 are repeated after a space, and the following lines are
  // untouched.
  refused.insert(end, " " + refused.substr(vertex + 1, end - vertex - 1));
  const std::uint32_t kinds[] = {kQvGiRegenStandard, kQvGiRegenHidden, kQvGiRegenRendered, kQvGiRegenExplode};
  for (const bool afterRead : {false, true}) {
    for (const std::uint32_t kind : kinds) {
      // Leaves five cases: refused bytes under all four kinds, and the damaged walk under the
      // standard kind only.
      if (afterRead && kind != kQvGiRegenStandard) continue;
      SCOPED_TRACE(testing::Message() << (afterRead ? "walk" : "read") << " kind " << kind);
      QvDb3dSolidPtr solid = QvDb3dSolid::newInstance();
      // Gives the solid the handle that the expected warning text is built from.
      database_->addObject(solid.get());
      auto& record = *static_cast<QvDbModelerGeometryImpl*>(solid->entityImpl());
      if (afterRead) {
        std::vector<QvModelerGeometryPtr> bodies;
        ASSERT_EQ(qvModelerGeometryCreator()->createFromStream(bodies, modelerStream(toolkitSat("box_400.sat")).get(),
                                                                true),
                  eQvOk);
        // A reference into the body itself, so the change below is made in the model that setBody
        // hands to the solid.
        ACIS::File& model = *static_cast<QvModelerGeometryNRImpl*>(bodies[0].get())->acisFile();
        for (std::size_t i = 0; i < model.size(); ++i)
          if (auto* at = dynamic_cast<ACIS::Vertex*>(model.entityAt(std::int64_t(i)))) {
            // Only the first vertex loses its point; one break is enough to stop the walk.
            at->setLink(3, nullptr);
            break;
          }
        ASSERT_EQ(solid->setBody(bodies[0].get()), eQvOk);
      } else {
        // Reading answers eQvOk although the text is damaged, because the bytes are only kept
        // here; the refusal comes when a draw needs the model.
        ASSERT_EQ(record.acquireBody()->readFromStream(modelerStream(refused).get(), nullptr, true), eQvOk);
      }
      // The host is shared by all cases of the loop, so warnings of earlier solids must go before
      // this one is counted.
      host_.warnings.clear();
      // Each pass uses a new draw object, so the single warning expected after two draws cannot
      // depend on anything the draw object remembers.
      for (int twice = 0; twice < 2; ++twice) {
        RegenCapture draw(context_.get(), kind);
        solid->drawWorld(&draw);
        // A failed draw must not leave partly collected wires cached on the solid.
        EXPECT_TRUE(record.wires.empty());
      }
      ASSERT_EQ(host_.warnings.size(), 1u);
      EXPECT_EQ(host_.warnings[0], u"3DSOLID " + std::u16string(qvHandleHexText(solid->objectId().handle()).c_str()) +
                                       u": its body was left out of the drawing, its ACIS data is damaged");
    }
  }
}

TEST_F(ModelerDrawingWarningsTest, AShadedSolidWithAFaceWithoutASurfaceNamesItselfOnce) {
  std::ifstream file(std::string(testSourceDir()) + "/toolkit/solids/tests/data/box_400.sat");
  // The extra parentheses round the first iterator keep this from being parsed as a function
  // declaration.
  std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  const std::string sound = "face $-1 $6 $4 $2 $-1 $5 forward single #";
  const std::size_t at = text.find(sound);
  ASSERT_NE(at, std::string::npos);
  // Turns the face's surface reference $5 into $-1, the null reference of SAT, and leaves its loop
  // and shell alone. The other faces stay drawable, so the warning should count exactly 1.
  text.replace(at, sound.size(), "face $-1 $6 $4 $2 $-1 $-1 forward single #");
  std::vector<QvModelerGeometryPtr> bodies;
  // The reader accepts a face without a surface, so the gap shows only when the solid is drawn.
  ASSERT_EQ(qvModelerGeometryCreator()->createFromStream(bodies, modelerStream(text).get(), true), eQvOk);
  ASSERT_EQ(bodies.size(), 1u);

  QvDb3dSolidPtr solid = QvDb3dSolid::newInstance();
  ASSERT_EQ(solid->setBody(bodies[0].get()), eQvOk);
  database_->addObject(solid.get());
  HiddenCapture draw(context_.get());
  services_->heard.clear();
  solid->drawWorld(&draw);
  // This warning arrives at the system services, whereas the one for damaged data is looked for in
  // the host's list.
  ASSERT_EQ(services_->heard.size(), 1u);
  EXPECT_EQ(services_->heard[0], u"3DSOLID " + std::u16string(qvHandleHexText(solid->objectId().handle()).c_str()) +
                                     u": 1 of its faces were not drawn, their surface or their loops could not be read");
}

// Each shell with the material the traits held when it came.
class MaterialCapture : public HiddenCapture {
 public:
  using HiddenCapture::HiddenCapture;
  // In drawing order, one entry for each shell; for the box below, entry i belongs to face i + 1.
  std::vector<QvDbStub*> shellMaterials;
  void drawShell(std::int32_t, const QvGePoint3d*, std::int32_t, const std::int32_t*, const QvGiEdgeAttributes*,
                 const QvGiFaceAttributes*, const QvGiVertexAttributes*) override {
    // Read during the call, since the traits may hold another material by the time the next shell
    // comes.
    shellMaterials.push_back(subEntityTraits().material());
  }
};

// The warning names the solid when it has a handle, else speaks of a body.
TEST_F(ModelerDrawingWarningsTest, AFaceNamingAnObjectThatIsNoMaterialKeepsTheSolidsMaterial) {
  QvSmartPtr<QvDbTextStyleTable> styles(database_->textStyleTableId().openObject(kQvDbForRead));
  // A handle that resolves to a real object of the wrong class, which is a different case from a
  // handle that leads nowhere.
  const QvDbObjectId standard = styles->lookupRecordId(u"Standard");
  ASSERT_FALSE(standard.isNull());
  const QvDbObjectId global = database_->globalMaterialId();
  // The count is 2 because faces 1 and 3 are given wrong objects, while face 2 gets a true
  // material.
  const std::u16string keeps = u"2 of its faces name as their material an object that is not one; they keep "
                               u"the body's material";
  for (const bool resident : {true, false}) {
    SCOPED_TRACE(resident ? "in the drawing" : "without a handle");
    QvDb3dSolidPtr solid = QvDb3dSolid::newInstance();
    ASSERT_EQ(solid->makeBox(1, 2, 3), eQvOk);
    // Without this step the solid has no handle, which selects the second wording of the warning.
    if (resident) database_->addObject(solid.get());
    QvModelerGeometry* body = solid->body();
    ASSERT_EQ(body->assignSubentityMaterial(1, 1, standard.handle()), eQvOk);  // a text style
    ASSERT_EQ(body->assignSubentityMaterial(1, 2, global.handle()), eQvOk);
    ASSERT_EQ(body->assignSubentityMaterial(1, 3, database_->textStyleTableId().handle()), eQvOk);  // a table
    MaterialCapture draw(context_.get());
    QvDbStub* own = database_->byLayerMaterialId().stub();
    // Set before the draw as the solid's own material; faces 1 and 3 must fall back to it.
    draw.subEntityTraits().setMaterial(own);
    services_->heard.clear();
    solid->drawWorld(&draw);
    ASSERT_EQ(draw.shellMaterials.size(), 6u);
    EXPECT_EQ(draw.shellMaterials[0], own);
    // Face 2 lies between the two bad ones, so this also shows that a valid material is applied
    // after a fallback, and the next check that it does not leak into face 3.
    EXPECT_EQ(draw.shellMaterials[1], global.stub());
    EXPECT_EQ(draw.shellMaterials[2], own);
    ASSERT_EQ(services_->heard.size(), 1u);
    EXPECT_EQ(services_->heard[0],
              resident ? u"3DSOLID " + std::u16string(qvHandleHexText(solid->objectId().handle()).c_str()) + u": " + keeps
                       : u"2 faces of a body name as their material an object that is not one; they keep the body's "
                         u"material");
  }
}

}  // namespace
