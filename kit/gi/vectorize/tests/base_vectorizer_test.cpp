// The base vectorizer: which primitives pass its gate, how it resolves traits by layer and by
// block, what it restores when a nested drawable fails, and what it forwards for each primitive.
#include "kit/gi/vectorize/base_vectorizer.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "drawing_fixture.h"
#include "kit/gi/drawable_overrule.h"
#include "kit/rx/message_table.h"
#include "kit/rx/rx_messages.h"
#include "kit/rx/tests/kit_runtime_fixture.h"
#include "kit/rx/tests/kit_test_support.h"

namespace {

// The tests here draw small scripted drawables through a base vectorizer and check what reaches a
// sink, together with the traits resolved at that moment. A test sets up flags, layers or nested
// drawables, calls draw, and then reads the sink, the vectorizer's own traits or the context's
// count of opened objects. Objects are found through the test context's map from id to drawable,
// so a layer, linetype or material left out of that map counts as one that does not open. What is
// learnt about such objects lasts for a view, which is why tests that change a record between
// draws start a new view first.
class Vectorizer : public QvGiBaseVectorizer {
 public:
  // The member context is already constructed when this body runs, so the base gets a pointer to a
  // complete object that belongs to the same vectorizer.
  Vectorizer() { setContext(&context); }
  TestContext context;
};

// Gives a test one layer, one entity on it and a vectorizer with a sink attached. The member order
// matters: sink takes a reference to v and hooks itself into its output connector on construction,
// so v has to be declared first.
class BaseVectorizerTest : public KitRunTime {
 protected:
  void SetUp() override {
    KitRunTime::SetUp();
    // The id is the address of layerTag, so it differs from the id of another live tag and stays
    // valid as long as the fixture does.
    layer.id = testId(layerTag);
    v.context.objects[layer.id] = &layer;
    // The lambda reads the colour and weight fields at draw time, so a test can change them
    // between draws without setting the traits up again. Copies of entity made by a test share
    // this lambda and therefore sit on the same layer.
    entity.setTraits = [this](QvGiSubEntityTraits& t) {
      t.setLayer(layer.id);
      t.setTrueColor(entityColor);
      t.setLineweight(entityLineweight);
    };
    entity.world = drawUnitLine;
  }

  int layerTag = 0;
  TestLayer layer;
  TestDrawable entity;
  std::uint32_t entityColor = 0xC0000000;  // by layer
  std::int32_t entityLineweight = kQvGiLineweightByLayer;
  Vectorizer v;
  Sink sink{v};
};

TEST_F(BaseVectorizerTest, LayerStatesHideGeometryUnlessTheVectorizerAsks) {
  // The last three rows concern a layer without the plotted flag: it is hidden when the context
  // hides such layers, and kDrawOffLayers brings it back just as it does a layer that is off.
  struct Case {
    std::uint32_t layerFlags;
    bool hideUnplotted;
    std::uint32_t vectorizerFlags;
    bool drawn;
  } const cases[] = {
      {kQvGiDrawPlotted, false, 0, true},
      {kQvGiDrawPlotted | kQvGiDrawFrozen, false, 0, false},
      {kQvGiDrawPlotted | kQvGiDrawFrozen, false, QvGiBaseVectorizer::kDrawFrozenLayers, true},
      {kQvGiDrawPlotted | kQvGiDrawOff, false, 0, false},
      {kQvGiDrawPlotted | kQvGiDrawOff, false, QvGiBaseVectorizer::kDrawOffLayers, true},
      {0, false, 0, true},   // not plotted, but the context shows such layers
      {0, true, 0, false},   // not plotted and the context hides them
      {0, true, QvGiBaseVectorizer::kDrawOffLayers, true},
  };
  for (const Case& c : cases) {
    layer.flags = c.layerFlags;
    v.context.hideUnplotted = c.hideUnplotted;
    v.setFlags(QvGiBaseVectorizer::kWorldOnly | c.vectorizerFlags);
    // Layer data is kept for the view, so a new view is started for each row; otherwise the row
    // would be judged by the layer flags read for an earlier one.
    v.beginViewVectorization();
    sink.drawn.clear();
    v.draw(entity);
    EXPECT_EQ(sink.drawn.size(), c.drawn ? 1u : 0u)
        << "layer flags " << c.layerFlags << ", vectorizer flags " << c.vectorizerFlags;
  }
}

TEST_F(BaseVectorizerTest, ByLayerAndDefaultValuesResolve) {
  layer.flags = kQvGiDrawPlotted;
  // The value goes through two steps: the entity's weight is by layer, the layer's weight is the
  // default, and the default is the context's 25.
  layer.lineweight = kQvGiLineweightDefault;
  v.draw(entity);
  ASSERT_EQ(sink.drawn.size(), 1u);
  EXPECT_EQ(sink.drawn[0].color, 0xC3000003u);
  EXPECT_EQ(sink.drawn[0].lineweight, 25) << "the layer's default weight is the context's";

  // Index 256 under method 0xC3 counts as by layer too; a layer opened once is not reopened.
  entityColor = 0xC3000100;
  layer.lineweight = 35;
  v.beginViewVectorization();
  // The counter is read after the view starts, so the one open allowed below is the layer's at the
  // first draw; the second draw has to use what that one learnt.
  const int openedBefore = v.context.opened;
  v.draw(entity);
  v.draw(entity);
  EXPECT_EQ(sink.drawn.back().color, 0xC3000003u);
  EXPECT_EQ(sink.drawn.back().lineweight, 35);
  EXPECT_EQ(v.context.opened, openedBefore + 1);
}

TEST_F(BaseVectorizerTest, WithoutALayerTopLevelValuesFallBackToDefaults) {
  // SetUp has put the layer in the map, and entity still names its id; with the map empty,
  // openDrawable hands back null for it.
  v.context.objects.clear();  // the layer opens nothing
  TestDrawable byBlock;
  byBlock.setTraits = [](QvGiSubEntityTraits& t) {
    t.setTrueColor(0xC1000000);
    t.setLineweight(kQvGiLineweightByBlock);
    t.setPlotStyleName(kQvGiPlotStyleByBlock, nullptr);
    t.setTransparency(0x01000010);
  };
  byBlock.world = drawUnitLine;
  // byBlock is drawn with no enclosing drawable, so there is nothing to inherit from: colour
  // becomes the foreground, weight 0, plot style by name and transparency opaque.
  v.draw(byBlock);
  const QvGiSubEntityTraitsData& r = v.resolvedTraits();
  EXPECT_EQ(r.color, kQvGiForegroundColor);
  EXPECT_EQ(r.lineweight, 0);
  EXPECT_EQ(r.plotStyleNameKind, kQvGiPlotStyleByName);
  EXPECT_EQ(r.transparency, kQvGiOpaqueTransparency);
  ASSERT_EQ(sink.drawn.size(), 1u) << "geometry on a layer that does not open stays visible";

  v.draw(entity);  // by layer with no layer: the taker's defaults
  EXPECT_EQ(sink.drawn.back().color, kQvGiForegroundColor);
  // The result is 25 and not the 50 that the fixture's layer carries, which shows that the
  // unopened layer was not consulted.
  EXPECT_EQ(sink.drawn.back().lineweight, 25);
}

TEST_F(BaseVectorizerTest, ByBlockValuesComeFromTheEnclosingDrawable) {
  layer.flags = kQvGiDrawPlotted;
  TestDrawable nested;  // colour and lineweight by block
  nested.setTraits = [this](QvGiSubEntityTraits& t) {
    t.setLayer(layer.id);
    t.setTrueColor(0xC3000000);
    t.setLineweight(kQvGiLineweightByBlock);
  };
  nested.world = drawUnitLine;
  TestDrawable block;  // stands in for a block reference: red, weight 70
  block.setTraits = [](QvGiSubEntityTraits& t) {
    t.setColorIndex(1);
    t.setLineweight(70);
  };
  block.world = [&](QvGiWorldDraw& draw) { draw.geometry().drawDrawable(&nested); };
  // The same block is drawn twice, first passing its values on and then not. With the flag the
  // nested line takes index 1 and weight 70; without it the line resolves as at top level, to the
  // foreground and 0. The second round also shows that nothing inherited in the first one lingers.
  for (const std::uint32_t blockFlags : {kQvGiDrawEntity | kQvGiDrawPassesByBlock, kQvGiDrawEntity}) {
    block.flags = blockFlags;
    sink.drawn.clear();
    v.draw(block);
    ASSERT_EQ(sink.drawn.size(), 1u);
    const bool passes = (blockFlags & kQvGiDrawPassesByBlock) != 0;
    EXPECT_EQ(sink.drawn[0].color, passes ? 0xC3000001u : kQvGiForegroundColor);
    EXPECT_EQ(sink.drawn[0].lineweight, passes ? 70 : 0);
    if (passes) EXPECT_EQ(v.traitsData().lineweight, 70) << "the block's traits come back";
    EXPECT_EQ(v.currentDrawableDesc(), nullptr);
  }
}

TEST_F(BaseVectorizerTest, ByLayerAndByBlockLinetypesStandForTheLayersAndTheBlocks) {
  layer.flags = kQvGiDrawPlotted;
  int tags[4] = {};
  TestLinetype byLayer, byBlock, dashed, layerDashed;
  byLayer.flags = kQvGiLinetypeByLayer;
  byBlock.flags = kQvGiLinetypeByBlock;
  dashed.flags = layerDashed.flags = 0;
  // The linetypes must be registered under their ids, because the vectorizer learns whether one is
  // by layer or by block from the flags its opened record returns.
  TestLinetype* linetypes[4] = {&byLayer, &byBlock, &dashed, &layerDashed};
  for (int i = 0; i < 4; ++i) {
    linetypes[i]->id = testId(tags[i]);
    v.context.objects[linetypes[i]->id] = linetypes[i];
  }
  layer.linetype = layerDashed.id;
  QvDbStub* nestedLinetype = nullptr;
  TestDrawable nested;
  // nestedLinetype is captured by reference, so the loop below changes what nested sets without
  // replacing this function.
  nested.setTraits = [&](QvGiSubEntityTraits& t) {
    t.setLayer(layer.id);
    t.setLinetype(nestedLinetype);
  };
  nested.world = drawUnitLine;
  TestDrawable block;
  block.flags = kQvGiDrawEntity | kQvGiDrawPassesByBlock;
  block.setTraits = [&](QvGiSubEntityTraits& t) { t.setLinetype(dashed.id); };
  block.world = [&](QvGiWorldDraw& draw) { draw.geometry().drawDrawable(&nested); };
  const struct {
    QvDbStub* own;
    QvDbStub* drawn;
  } cases[] = {{byLayer.id, layerDashed.id}, {byBlock.id, dashed.id}, {dashed.id, dashed.id},
               {nullptr, nullptr}};
  // For example, by layer yields the layer's layerDashed and by block yields the block's dashed,
  // while a plain linetype and null come through unchanged.
  for (const auto& c : cases) {
    nestedLinetype = c.own;
    sink.drawn.clear();
    v.draw(block);
    ASSERT_EQ(sink.drawn.size(), 1u);
    EXPECT_EQ(sink.drawn[0].linetype, c.drawn);
  }
  // Each linetype is asked for its kind once.
  const int opened = v.context.opened;
  // No view is started here, so the kinds learnt in the loop still hold. nestedLinetype is null
  // from the last row.
  v.draw(block);
  EXPECT_LE(v.context.opened - opened, 1);
}

// A linetype's kind (by layer, by block or neither) is asked once per view: kept while the view
// is drawn, forgotten when the next one starts.
TEST_F(BaseVectorizerTest, LinetypeKindsAreKeptForTheViewAndAskedAgainAtTheNext) {
  layer.flags = kQvGiDrawPlotted;
  int tags[2] = {};
  TestLinetype changing, layerDashed;
  changing.id = testId(tags[0]);
  layerDashed.id = testId(tags[1]);
  v.context.objects[changing.id] = &changing;
  v.context.objects[layerDashed.id] = &layerDashed;
  changing.flags = kQvGiLinetypeByLayer;
  layerDashed.flags = 0;
  layer.linetype = layerDashed.id;
  entity.setTraits = [&](QvGiSubEntityTraits& t) {
    t.setLayer(layer.id);
    t.setLinetype(changing.id);
  };
  v.beginViewVectorization();
  v.draw(entity);
  ASSERT_EQ(sink.drawn.size(), 1u);
  EXPECT_EQ(sink.drawn.back().linetype, layerDashed.id);
  changing.flags = 0;  // the record now answers as a plain linetype
  v.draw(entity);
  ASSERT_EQ(sink.drawn.size(), 2u);
  EXPECT_EQ(sink.drawn.back().linetype, layerDashed.id) << "the kind learnt is kept for the view";
  // The record's flags have been 0 since before the second draw, yet that draw still gave the
  // layer's linetype. It takes the end of this view and the start of another for the change to
  // show.
  v.endViewVectorization();
  v.beginViewVectorization();
  v.draw(entity);
  ASSERT_EQ(sink.drawn.size(), 3u);
  EXPECT_EQ(sink.drawn.back().linetype, changing.id) << "a new view asks the linetype again";
  v.endViewVectorization();
}

// Materials: the entity's own, the enclosing drawable's for a by-block material, the layer's for
// a by-layer one; the effective material's traits are those of the material in force.
class MaterialTest : public BaseVectorizerTest {
 protected:
  void SetUp() override {
    // The base set-up has to run first: it also assigns entity's traits and world functions, and
    // would overwrite the ones given below if it came later.
    BaseVectorizerTest::SetUp();
    layer.flags = kQvGiDrawPlotted;
    // The two arrays are matched by index, so a material added to one needs its tag at the same
    // place in the other and a higher loop bound.
    int* tags[] = {&ownTag, &byBlockTag, &byLayerTag, &layerMaterialTag, &blockMaterialTag};
    TestMaterial* materials[] = {&own, &byBlock, &byLayer, &layerMaterial, &blockMaterial};
    for (int i = 0; i < 5; ++i) {
      materials[i]->id = testId(*tags[i]);
      // The colours run from 0xC2000001 for own to 0xC2000005 for blockMaterial. As they all
      // differ, the base colour read back tells which material's traits are in force.
      materials[i]->color = 0xC2000000u + std::uint32_t(i + 1);
      v.context.objects[materials[i]->id] = materials[i];
    }
    byBlock.flags = kQvGiMaterialByBlock;
    byLayer.flags = kQvGiMaterialByLayer;
    layer.material = layerMaterial.id;
    entity.setTraits = [this](QvGiSubEntityTraits& t) {
      t.setLayer(layer.id);
      t.setMaterial(entityMaterial);
    };
    // The entity draws no geometry here; it reads the material from inside its own drawing step,
    // while its traits and those of the enclosing block are in force.
    entity.world = [this](QvGiWorldDraw&) {
      resolvedMaterial = v.resolvedTraits().material;
      effectiveColor = v.effectiveMaterialTraits().baseColor.color;
    };
    block.flags = kQvGiDrawEntity | kQvGiDrawPassesByBlock;
    block.setTraits = [this](QvGiSubEntityTraits& t) { t.setMaterial(blockMaterial.id); };
    block.world = [this](QvGiWorldDraw& draw) { draw.geometry().drawDrawable(&entity); };
  }
  int ownTag = 0, byBlockTag = 0, byLayerTag = 0, layerMaterialTag = 0, blockMaterialTag = 0;
  TestMaterial own, byBlock, byLayer, layerMaterial, blockMaterial;
  TestDrawable block;
  QvDbStub* entityMaterial = nullptr;
  QvDbStub* resolvedMaterial = nullptr;
  std::uint32_t effectiveColor = 0;
};

TEST_F(MaterialTest, ByBlockAndByLayerMaterialsResolveToTheMaterialInForce) {
  struct Case {
    const char* what;
    const TestMaterial& set;
    bool nested;
    const TestMaterial& inForce;
  } const cases[] = {
      {"own material", own, false, own},
      {"own material in a block", own, true, own},
      {"by layer", byLayer, false, layerMaterial},
      {"by block in a block", byBlock, true, blockMaterial},
      {"by block at top level", byBlock, false, byBlock},
      {"own material after a by-block one", own, true, own},
  };
  // One view spans the whole table, so rows run with the materials kept from earlier rows. That
  // gives the last row its point: own must win right after two rows that set the by-block
  // material. At top level a by-block material has no block to stand for and remains itself,
  // unlike a by-block colour, which falls back to a default.
  v.beginViewVectorization();
  for (const Case& c : cases) {
    entityMaterial = c.set.id;
    // Both results are cleared before the draw, so a row whose entity is not drawn fails instead
    // of passing on the values of the row before.
    resolvedMaterial = nullptr;
    effectiveColor = 0;
    v.draw(c.nested ? static_cast<const TestDrawable&>(block) : entity);
    EXPECT_EQ(resolvedMaterial, c.inForce.id) << c.what;
    EXPECT_EQ(effectiveColor, c.inForce.color) << c.what;
  }
  // A drawable that sets no material takes none, whatever the one before it set.
  entityMaterial = byBlock.id;
  v.draw(block);
  entityMaterial = nullptr;
  v.draw(block);
  EXPECT_EQ(resolvedMaterial, nullptr);
  v.endViewVectorization();
}

TEST_F(MaterialTest, ByBlockAndByLayerMaterialsAreOpenedOncePerViewPlainOnesEachTime) {
  v.beginViewVectorization();
  for (int round = 0; round < 3; ++round) {
    // Alternating the two materials makes the material change at each draw, so the counts measure
    // what is kept for the view and not a material that merely stayed current.
    for (QvDbStub* material : {own.id, byLayer.id}) {
      entityMaterial = material;
      v.draw(entity);
    }
  }
  EXPECT_EQ(v.context.opens[own.id], 3) << "a plain material is not kept";
  EXPECT_EQ(v.context.opens[byLayer.id], 1) << "a by-layer material is kept for the view";
  // layerMaterial is given neither the by-layer nor the by-block flag, yet it too is opened once
  // in three rounds, because it is reached through a by-layer material.
  EXPECT_EQ(v.context.opens[layerMaterial.id], 1);
  v.endViewVectorization();

  v.beginViewVectorization();
  entityMaterial = byLayer.id;
  v.draw(entity);
  EXPECT_EQ(v.context.opens[byLayer.id], 2) << "the kept materials go with the view";
  v.endViewVectorization();
}

TEST_F(MaterialTest, AMaterialThatDoesNotOpenLeavesTheTraitsInPlace) {
  int missingTag = 0;
  v.beginViewVectorization();
  entityMaterial = own.id;
  v.draw(entity);
  // The tag's address is not in the context's map, so opening it gives null. The id still becomes
  // the resolved material while the traits remain those of own, so the two can disagree after a
  // failed open.
  entityMaterial = testId(missingTag);
  v.draw(entity);
  EXPECT_EQ(resolvedMaterial, testId(missingTag));
  EXPECT_EQ(effectiveColor, own.color) << "nothing opened: the last material's traits stay";
  v.endViewVectorization();
}

TEST_F(BaseVectorizerTest, NestedDrawablesOnAFrozenLayerAreHiddenButLightsDrawAtTopLevel) {
  layer.flags = kQvGiDrawPlotted | kQvGiDrawFrozen;
  TestDrawable light = entity;
  light.kind = 1;
  light.world = [](QvGiWorldDraw& draw) {
    draw.geometry().setExtents({0, 0, 0}, {1, 1, 1});  // the base ignores it
  };
  int worldCalls = 0;
  auto counting = [&](QvGiWorldDraw&) { ++worldCalls; };
  light.world = counting;
  // The copy keeps entity's traits function and so lies on the frozen layer, as light does; the
  // two differ in kind. The block sets no layer and is itself drawn.
  TestDrawable frozen = entity;
  frozen.world = counting;
  TestDrawable block;
  block.world = [&](QvGiWorldDraw& draw) {
    draw.geometry().drawDrawable(&frozen);
    draw.geometry().drawDrawable(&light);
  };
  v.draw(block);
  EXPECT_EQ(worldCalls, 1) << "only the light is drawn";
  // With this flag the block counts as a block reference, and the exception made for lights on a
  // frozen layer no longer applies.
  block.flags = kQvGiDrawEntity | kQvGiDrawPassesByBlock;
  worldCalls = 0;
  v.draw(block);
  EXPECT_EQ(worldCalls, 0) << "inside a block reference the light is hidden like the rest";
}

// Block references nested in others and the entities in them past the view's bound are left
// out and counted (kitdraw of blocks that double at each of 30 levels ran for hours): under a
// bound of 4 the first two references draw their lines and the other eight are left out; the
// count starts again with the next view, and the warning says how many the bound left out.
TEST_F(BaseVectorizerTest, NestedBlockReferencesPastTheBoundAreLeftOut) {
  TestDrawable inner = entity;  // a block reference of one line
  inner.flags = kQvGiDrawEntity | kQvGiDrawPassesByBlock;
  inner.world = [this](QvGiWorldDraw& draw) { draw.geometry().drawDrawable(&entity); };
  TestDrawable outer;
  outer.flags = kQvGiDrawEntity | kQvGiDrawPassesByBlock;
  outer.world = [&](QvGiWorldDraw& draw) {
    for (int i = 0; i < 10; ++i) draw.geometry().drawDrawable(&inner);
  };
  // The bound counts nested references and the entities in them, not outer itself: inner, its
  // line, inner, its line makes 4. The eight references that follow are left out, each counted
  // once although its line is lost with it.
  v.setBlockReferenceBound(4);
  for (int view = 0; view < 2; ++view) {
    SCOPED_TRACE(view);
    sink.drawn.clear();
    v.beginViewVectorization();
    v.draw(outer);
    EXPECT_EQ(sink.drawn.size(), 2u);
    EXPECT_EQ(v.referencesLeftOut(), 8);
    v.endViewVectorization();
  }
  // With the larger bound, ten references and their ten lines fit, so nothing is left out.
  v.setBlockReferenceBound(QvGiBaseVectorizer::kMaxBlockReferences);
  sink.drawn.clear();
  v.beginViewVectorization();
  v.draw(outer);
  EXPECT_EQ(sink.drawn.size(), 10u);
  EXPECT_EQ(v.referencesLeftOut(), 0);
  v.endViewVectorization();
  // A smaller bound set for vectorizers to come (as a fuzz harness sets one) holds for those
  // made after it.
  QvGiBaseVectorizer::setDefaultBlockReferenceBound(4);
  Vectorizer w;
  // The default is shared by vectorizers made later, so it is put back at once. w took its bound
  // of 4 when it was constructed and keeps it.
  QvGiBaseVectorizer::setDefaultBlockReferenceBound(QvGiBaseVectorizer::kMaxBlockReferences);
  // w has a context of its own, so the layer that entity names must be registered there as well.
  w.context.objects[layer.id] = &layer;
  Sink wSink{w};
  w.beginViewVectorization();
  w.draw(outer);
  EXPECT_EQ(wSink.drawn.size(), 2u);
  EXPECT_EQ(w.referencesLeftOut(), 8);
  w.endViewVectorization();
  // The arguments go in the order of the message text: first the number left out, then the bound.
  const QvFormatArg counts[] = {8, 4};
  EXPECT_EQ(qvFormatMessageFromTable(eQvBlockReferencesLeftOutText, counts),
            u"8 entities of block references left out: the view's block references draw more than 4 entities");
}

TEST_F(BaseVectorizerTest, ADrawableThatThrowsLeavesTheTraitsAndDescriptionsAsTheyWere) {
  TestDrawable failing = entity;
  // The colour is changed before the throw, so the test can tell whether the nested drawable's
  // traits were undone: the block's index 2 must come back, not 5.
  failing.world = [](QvGiWorldDraw& draw) {
    draw.subEntityTraits().setColorIndex(5);
    throw std::runtime_error("broken drawable");
  };
  TestDrawable block;
  block.flags = kQvGiDrawEntity | kQvGiDrawPassesByBlock;
  block.setTraits = [](QvGiSubEntityTraits& t) { t.setColorIndex(2); };
  block.world = [&](QvGiWorldDraw& draw) {
    draw.geometry().drawDrawable(&failing);
  };
  EXPECT_THROW(v.draw(block), std::runtime_error);
  EXPECT_EQ(v.traitsData().color, 0xC3000002u);
  EXPECT_EQ(v.currentDrawableDesc(), nullptr);
  sink.drawn.clear();
  // Nesting state left behind by the exception would show up here. The line must resolve through
  // its layer to index 3, with no trace of the block's 2 or the failing drawable's 5.
  v.draw(entity);
  ASSERT_EQ(sink.drawn.size(), 1u) << "the next drawable draws at top level again";
  EXPECT_EQ(sink.drawn[0].color, 0xC3000003u);
}

TEST_F(BaseVectorizerTest, ViewportDrawingFollowsTheWorldAnswerAndTheWorldOnlyFlag) {
  struct Case {
    bool worldComplete;
    std::uint32_t flags;
    int viewportCalls;
  } const cases[] = {
      {true, 0, 0},
      {false, 0, 1},
      {false, QvGiBaseVectorizer::kWorldOnly, 0},
  };
  for (const Case& c : cases) {
    // A fresh drawable per row starts viewportCalls at 0. The viewport step runs when the world
    // step answers that it is not complete, unless kWorldOnly suppresses it.
    TestDrawable d;
    d.worldComplete = c.worldComplete;
    v.setFlags(c.flags);
    v.draw(d);
    EXPECT_EQ(d.viewportCalls, c.viewportCalls);
  }
  EXPECT_EQ(qvCodeThrownBy([&] { v.viewport(); }), 4u);
}

TEST_F(BaseVectorizerTest, PrimitivesForwardOnlyWhatTheyCarry) {
  // 1e-9 lies just above the 1e-10 tolerance and so counts as a thickness, while the 5e-11 set
  // further down lies below it and does not.
  v.setThickness(1e-9);
  const QvGePoint3d p[2] = {{0, 0, 0}, {1, 0, 0}};
  const QvGeVector3d up(0, 0, 2);
  v.drawPolyline(0, p, nullptr, -1);
  v.drawPolyline(2, nullptr, nullptr, -1);
  v.drawPolygon(0, p);
  v.drawMesh(0, 3, p, nullptr, nullptr, nullptr);
  // Two negative sizes multiply to a positive 4, so a check on the product alone would let this
  // mesh through.
  v.drawMesh(-2, -2, p, nullptr, nullptr, nullptr);
  EXPECT_TRUE(sink.drawn.empty());
  v.drawCircle({0, 0, 0}, 1, up);
  v.drawPolyline(2, p, &up, -1);
  v.drawPolyline(2, p, nullptr, -1);
  v.setThickness(5e-11);
  v.drawCircle({0, 0, 0}, 1, up);
  ASSERT_EQ(sink.drawn.size(), 4u);
  EXPECT_TRUE(sink.drawn[0].extruded);
  EXPECT_TRUE(sink.drawn[1].extruded);
  EXPECT_FALSE(sink.drawn[2].extruded) << "a polyline without a normal gets no extrusion";
  EXPECT_FALSE(sink.drawn[3].extruded) << "a thickness within 1e-10 of zero is none";

  // A world line is mapped into model coordinates, and back out by the model transform.
  sink.drawn.clear();
  // The model transform adds 10 to x. The world point (1,2,3) therefore becomes (-9,2,3) in model
  // coordinates, and comes out at (1,2,3) again once the transform is applied.
  v.pushModelTransform(QvGeTransform3d::translation({10, 0, 0}));
  v.drawWorldLine({1, 2, 3}, {4, 5, 6});
  v.popModelTransform();
  ASSERT_EQ(sink.drawn.size(), 1u);
  ASSERT_EQ(sink.drawn[0].points.size(), 2u);
  EXPECT_TRUE(sink.drawn[0].points[0] == QvGePoint3d(1, 2, 3));
  EXPECT_TRUE(sink.drawn[0].points[1] == QvGePoint3d(4, 5, 6));
}

TEST_F(BaseVectorizerTest, TextFramesCarryHeightWidthAndSlant) {
  struct Case {
    double oblique;
    bool slanted;
  } const cases[] = {{0.0, false}, {0.3, true}, {1.5, false}, {-0.3, true}};
  // The text sits at the origin, so the sink's second and third points equal the direction and up
  // vectors. Height 2 times width factor 0.5 gives a direction of length 1. The up vector keeps y
  // at 2 and gains an x part for 0.3 and -0.3, while 1.5 is drawn upright.
  for (const Case& c : cases) {
    sink.drawn.clear();
    v.drawText({0, 0, 0}, {0, 0, 1}, {1, 0, 0}, 2.0, 0.5, c.oblique, QvString(u"A"));
    ASSERT_EQ(sink.drawn.size(), 1u);
    const std::vector<QvGePoint3d>& frame = sink.drawn[0].points;
    EXPECT_TRUE(frame[1] == QvGePoint3d(1, 0, 0)) << "direction: height times width factor";
    EXPECT_NEAR(frame[2].y, 2.0, 1e-12);
    EXPECT_EQ(std::abs(frame[2].x) > 1e-9, c.slanted) << c.oblique;
  }
}

TEST_F(BaseVectorizerTest, SelectionMarkersNumberNestedDrawablesInAnAttributeSection) {
  v.setSelectionMarker(7);
  EXPECT_EQ(v.selectionMarker(), 7);
  std::vector<std::int32_t> seen;
  TestDrawable attribute;
  // The node can be dereferenced without a check because this runs inside a drawable; outside one
  // the same call returns null, as the last line of the test shows.
  attribute.world = [&](QvGiWorldDraw& draw) {
    seen.push_back(draw.geometry().syncSelectionMarker()->selectionMarker());
  };
  TestDrawable block;
  block.world = [&](QvGiWorldDraw& draw) {
    draw.subEntityTraits().setSelectionMarker(-1);
    draw.geometry().startAttributeSection();
    draw.subEntityTraits().setSelectionMarker(40);  // ignored inside the section
    draw.geometry().drawDrawable(&attribute);
    draw.geometry().drawDrawable(&attribute);
  };
  v.drawDrawable(&block);
  // Both attributes read 1, which is neither the 7 set at the start, the -1 set before the
  // section, nor the 40 set inside it.
  EXPECT_EQ(seen, (std::vector<std::int32_t>{1, 1}));
  EXPECT_EQ(v.syncSelectionMarker(), nullptr) << "outside any drawable there is no node";
}

// Overrules take the drawing steps only while overruling is switched on.
class CountingOverrule : public QvStaticRxObject<QvGiDrawableOverrule> {
 public:
  bool drawWorld(const QvGiDrawable& drawable, QvGiWorldDraw* draw) override {
    ++calls;
    // Calling the base implementation is what hands the step on to the next overrule and finally
    // to the drawable; an overrule that left this out would replace the drawing.
    return QvGiDrawableOverrule::drawWorld(drawable, draw);
  }
  int calls = 0;
};

TEST_F(BaseVectorizerTest, OverrulesAreAskedOnlyWhileOverrulingIsOn) {
  CountingOverrule first, second;
  // The overrules are local objects registered by address, so both have to be removed before the
  // test returns. The checks use EXPECT, which carries on after a failure, so the removals below
  // are still reached.
  qvGiAddDrawableOverrule(QvGiDrawable::staticClass(), &first);
  qvGiAddDrawableOverrule(QvGiDrawable::staticClass(), &second);
  v.draw(entity);
  EXPECT_EQ(first.calls, 0);
  qvGiSetOverruling(true);
  v.draw(entity);
  qvGiSetOverruling(false);
  EXPECT_EQ(first.calls, 1);
  EXPECT_EQ(second.calls, 1) << "the first overrule's default passes the call on";
  // One line comes from the draw with overruling off and one from the draw that went through both
  // overrules.
  EXPECT_EQ(sink.drawn.size(), 2u) << "and the last one reaches the drawable";
  qvGiRemoveDrawableOverrule(QvGiDrawable::staticClass(), &first);
  qvGiRemoveDrawableOverrule(QvGiDrawable::staticClass(), &second);
}

}  // namespace
