// Drawables and a drawing context for the vectorizer tests: layers with chosen states, entities
// that set their traits and draw one line, a block-like drawable that draws nested ones, and a
// sink that keeps each primitive with the resolved traits it was drawn with.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "kit/gi/linetype_traits.h"
#include "kit/gi/vectorize/base_vectorizer.h"

// Ids are the addresses of these tags.
inline QvDbStub* testId(int& tag) { return reinterpret_cast<QvDbStub*>(&tag); }

class TestDrawable : public QvGiDrawable {
 public:
  bool isResident() const override { return id != nullptr; }
  QvDbStub* drawableId() const override { return id; }
  void setGraphicsCache(QvGsNode*) override {}
  QvGsNode* graphicsCache() const override { return nullptr; }
  void addReference() override {}
  void releaseReference() override {}
  int drawableKind() const override { return kind; }

  std::uint32_t setDrawTraits(QvGiDrawableTraits* traits) const override {
    if (auto entity = QvSmartPtr<QvGiSubEntityTraits>::cast(traits); !entity.isNull())
      setTraits(*entity);
    return flags;
  }
  bool drawWorld(QvGiWorldDraw* draw) const override {
    if (world) world(*draw);
    return worldComplete;
  }
  void drawViewport(QvGiViewportDraw*) const override { ++viewportCalls; }

  QvDbStub* id = nullptr;
  std::uint32_t flags = kQvGiDrawEntity;
  int kind = 0;
  bool worldComplete = true;
  mutable int viewportCalls = 0;
  std::function<void(QvGiSubEntityTraits&)> setTraits = [](QvGiSubEntityTraits&) {};
  std::function<void(QvGiWorldDraw&)> world;
};

// A layer hands over its flags, colour, lineweight and linetype.
class TestLayer : public TestDrawable {
 public:
  std::uint32_t setDrawTraits(QvGiDrawableTraits* traits) const override {
    if (auto layer = QvSmartPtr<QvGiLayerTraits>::cast(traits); !layer.isNull()) {
      layer->setColor(color);
      layer->setLineweight(lineweight);
      layer->setLinetype(linetype);
      layer->setMaterial(material);
    }
    return flags;
  }
  std::uint32_t color = 0xC3000003;
  std::int32_t lineweight = 50;
  QvDbStub* linetype = nullptr;
  QvDbStub* material = nullptr;
};

// A linetype record: answers its kind flags (by block, by layer) and hands over its pattern's
// elements, and its cycle length when the pattern holds a valid one.
class TestLinetype : public TestDrawable {
 public:
  std::uint32_t setDrawTraits(QvGiDrawableTraits* traits) const override {
    if (auto linetype = QvSmartPtr<QvGiLinetypeTraits>::cast(traits); !linetype.isNull()) {
      linetype->assignElements(pattern.elements);
      if ((pattern.flags & QvGiLinetypePattern::kCycleLengthValid) != 0)
        linetype->assignCycleLength(pattern.cycleLength);
      if (scale != 1.0) linetype->assignPatternScale(linetype->patternScale() * scale);
    }
    return flags;
  }
  // A pattern of one dash and one gap, each length long; no kind flags.
  void dashAndGap(double length) {
    flags = 0;
    pattern.elements.resize(2);
    pattern.elements[0].length = length;
    pattern.elements[1].length = -length;
  }
  QvGiLinetypePattern pattern;
  double scale = 1.0;  // applied to the traits' pattern scale, as a record's own factor is
};

// A material hands over its base colour and its flags (by block, by layer or neither).
class TestMaterial : public TestDrawable {
 public:
  std::uint32_t setDrawTraits(QvGiDrawableTraits* traits) const override {
    if (auto material = QvSmartPtr<QvGiMaterialTraits>::cast(traits); !material.isNull())
      material->setBaseColor({0, 1.0, color});
    return flags;
  }
  std::uint32_t color = 0;
};

class TestContext : public QvStaticRxObject<QvGiContext> {
 public:
  QvGiDrawable* openDrawable(QvDbStub* id, QvSmartPtr<QvGiDrawable>& drawable) override {
    ++opened;
    ++opens[id];
    auto found = objects.find(id);
    drawable = found != objects.end() ? found->second : nullptr;
    return drawable.get();
  }
  std::int32_t defaultLineweight() const override { return 25; }
  bool hidesUnplottedLayers() const override { return hideUnplotted; }

  std::map<QvDbStub*, QvGiDrawable*> objects;
  bool hideUnplotted = false;
  int opened = 0;
  std::map<QvDbStub*, int> opens;
};

struct DrawnPrimitive {
  std::string kind;
  std::vector<QvGePoint3d> points;
  std::uint32_t color = 0;
  std::int32_t lineweight = 0;
  QvDbStub* linetype = nullptr;
  bool extruded = false;
};

// Keeps every primitive that leaves the output connector, with the resolved traits in force.
class Sink : public QvGiEmptyGeometry {
 public:
  explicit Sink(QvGiBaseVectorizer& from) : from_(from) { from.outputConnector().setSink(this); }
  void onPolyline(std::int32_t count, const QvGePoint3d* points, const QvGeVector3d*,
                  const QvGeVector3d* extrusion, std::int32_t) override {
    add("polyline", points, count, extrusion);
  }
  void onPolygon(std::int32_t count, const QvGePoint3d* points, const QvGeVector3d*,
                 const QvGeVector3d*) override {
    add("polygon", points, count, nullptr);
  }
  void onCircle(const QvGePoint3d& center, double, const QvGeVector3d&,
                const QvGeVector3d* extrusion) override {
    add("circle", &center, 1, extrusion);
  }
  void onMesh(std::int32_t, std::int32_t, const QvGePoint3d*, const QvGiEdgeAttributes*,
              const QvGiFaceAttributes*, const QvGiVertexAttributes*) override {
    add("mesh", nullptr, 0, nullptr);
  }
  void onText(const QvGePoint3d& position, const QvGeVector3d& direction, const QvGeVector3d& up,
              const char16_t*, std::int32_t, bool, const QvGiTextStyle*,
              const QvGeVector3d*) override {
    const QvGePoint3d frame[3] = {position, position + direction, position + up};
    add("text", frame, 3, nullptr);
  }

  std::vector<DrawnPrimitive> drawn;

 private:
  void add(const char* kind, const QvGePoint3d* points, std::int32_t count,
           const QvGeVector3d* extrusion) {
    const QvGiSubEntityTraitsData& traits = from_.resolvedTraits();
    DrawnPrimitive& p = drawn.emplace_back();
    p.kind = kind;
    if (points != nullptr) p.points.assign(points, points + count);
    p.color = traits.color;
    p.lineweight = traits.lineweight;
    p.linetype = traits.linetype;
    p.extruded = extrusion != nullptr;
  }
  QvGiBaseVectorizer& from_;
};

// A drawable that draws one line from (0,0,0) to (1,0,0), with the given traits.
inline void drawUnitLine(QvGiWorldDraw& draw) {
  const QvGePoint3d ends[2] = {{0, 0, 0}, {1, 0, 0}};
  draw.geometry().drawPolyline(2, ends);
}
