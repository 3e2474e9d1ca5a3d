// The hatch: a planar entity filling the area its closed boundary loops bound with a pattern of
// dashed line families, a solid colour or a two-colour gradient. Loops, seed points and pattern
// lines are 2D, in the plane given by the unit normal and the elevation (the arbitrary-axis
// frame). A read hatch keeps its pattern lines as stored; hatch_drawing.h draws its fill.
#pragma once

#include <cstdint>
#include <memory>

#include "kit/db/core/object/color.h"
#include "kit/db/core/rows/row_filing_overrides.h"
#include "kit/db/entities/entity.h"
#include "kit/ge/curve2d.h"
#include "kit/ge/hatch/hatch_pattern_line.h"
#include "kit/ge/point2d.h"
#include "kit/ge/polyline2d.h"
#include "kit/ge/transform2d.h"
#include "kit/ge/transform3d.h"
#include "kit/ge/vector2d.h"
#include "kit/ge/vector3d.h"
#include "kit/rx/shared_array.h"
#include "kit/rx/wide_string.h"


// Owned 2D edges of one loop, in boundary order.
using QvHatchEdgeList = QvArray<QvGeCurve2d*>;

// The pattern line record, DWG form (a count, then each line with its dashes; counts above what
// the record has left: 83) and DXF form (from group 78, which the reader has just read). A line
// read shares the dashes of an earlier line of the record that holds the same values.
void qvWriteDwgPatternLines(QvDbDwgFiler* filer, const QvArray<QvHatchPatternLine>& lines);
void qvReadDwgPatternLines(QvDbDwgFiler* filer, QvArray<QvHatchPatternLine>& lines);
void qvWriteDxfPatternLines(QvDbDxfFiler* filer, const QvArray<QvHatchPatternLine>& lines);
void qvReadDxfPatternLines(QvDbDxfFiler* filer, QvArray<QvHatchPatternLine>& lines);

// The DXF groups of the hatch's record as field rows (hatch_dxf_filing.cpp), in DXF order: an
// entity that keeps a hatch inside reads the fill's groups through them.
template <class Impl>
class QvFieldRows;
class QvDbHatchImpl;
const QvFieldRows<QvDbHatchImpl>& qvHatchFields();

// Whether a DWG filer is one of the id filers, which file only the references of a record.
bool qvFilesReferencesOnly(const QvDbDwgFiler* filer);

// Places unplaced line families: each turned by rotation and scaled by scale, offsets taken
// from the line's own frame into the plane, base points about origin, dashes scaled.
void qvScaleRotatePatternLines(QvArray<QvHatchPatternLine>& lines, const QvGePoint2d& origin, double scale,
                               double rotation);

class QvDbHatchImpl : public QvDbEntityImpl {
 public:
  // An annotative kind: it keeps context data.
  QvDbHatchImpl() { newContextDataManager(); }
  // Bits of a loop's flags; the others pass through unchanged.
  static constexpr std::int32_t kExternal = 0x1;
  static constexpr std::int32_t kPolyline = 0x2;
  static constexpr std::int32_t kDerived = 0x4;
  static constexpr std::int32_t kTextBox = 0x8;
  static constexpr std::int32_t kOutermost = 0x10;
  static constexpr std::int32_t kNotClosed = 0x20;
  static constexpr std::int32_t kDuplicate = 0x100;
  static constexpr std::int32_t kPolylineInContext = 0x200;

  enum PatternKind : std::int32_t { kUserDefined = 0, kPredefined = 1, kCustomDefined = 2 };
  enum IslandStyle : std::int32_t { kNormal = 0, kOuter = 1, kIgnore = 2 };

  // One boundary loop: its source objects, its flags and its geometry (a polyline when the
  // flags have kPolyline, else an edge list; none while built or when the record had none).
  class Loop {
   public:
    Loop() = default;
    // Copies the ids and flags and clones the geometry.
    Loop(const Loop& other);
    Loop& operator=(const Loop& other);
    Loop(Loop&&) noexcept = default;
    Loop& operator=(Loop&&) noexcept = default;
    virtual ~Loop() { releaseGeometry(); }

    void releaseGeometry();
    // Orders the edges into one closed chain, turning those met end first, or checks that a
    // polyline loop closes (within 1e-6, scaled by the points' extent above 1); code 5 when
    // the loop cannot close. The edges keep their chain order.
    void chainEdges();
    // Whether the loop closes (a loop flagged not closed always does); nothing changes.
    bool closes() const;
    // Transforms the geometry by a 2D matrix (polyline loops left alone with keepPolylines).
    // Under a matrix that is not a uniform scale, circular arc edges become elliptic ones and
    // a polyline loop with bulges becomes an edge loop.
    void transformGeometry(const QvGeTransform2d& matrix, bool keepPolylines = false);
    bool isPolyline() const { return (loopFlags & kPolyline) != 0; }
    bool hasGeometry() const { return polyline != nullptr || edges != nullptr; }
    // Takes the edges (owned from here) as the loop's geometry.
    void takeEdges(std::unique_ptr<QvHatchEdgeList> list);
    void takePolyline(std::unique_ptr<QvGePolyline2d> line);

    QvArray<QvDbObjectId> sourceIds;
    std::int32_t loopFlags = 0;
    std::unique_ptr<QvGePolyline2d> polyline;
    std::unique_ptr<QvHatchEdgeList> edges;
  };

  // The common audit, then the hatch's: a pattern fill without line families and a hatch
  // without loops are erased by the repair, equal consecutive vertices of polyline loops
  // removed (with the bulge of the segment between them).
  void audit(QvDbObject* object, QvAuditInfo* info) override;
  // Saved as R2000 or older, a gradient takes the index colour nearest to its first colour as
  // the entity's colour (older readers show a solid fill in it); a gradient without colours
  // keeps its colour. Saved in a
  // version before 2004's second code, the gradient is kept in the round-trip xrecord.
  void prepareForSave(QvDbObject* object, int fileKind, int version) override;
  // After a load, the gradient comes back from the round-trip xrecord; a solid fill of a file
  // before 2004's second code gets its repeated loops marked.
  void convertForVersion(QvDbObject* object, int context, int version) override;
  // The gradient's round-trip xrecord (hatch_round_trip.h), written for versions below 25
  // while the host keeps round-trip data; a gradient with fewer than two colours keeps none
  // and is a warning.
  void writeRoundTripData(QvDbObject* hatch, int version);
  // Turns the round-trip xrecord back into the gradient and takes it out (with the extension
  // dictionary when that is left empty). Chunks whose lengths disagree with their bytes are
  // ignored with a warning (68): the hatch keeps its solid colour and the xrecord stays.
  void restoreRoundTripData(QvDbObject* hatch);
  // Empties the drawing caches (none are built yet: kept for the operations that must).
  void resetDrawingCache() {}
  // Empties every loop's source ids; the associative flag stays as it is.
  void dropAssociations();
  // Builds the placed line families when there are none: a user-defined pattern's one line
  // (two when crossed), another kind's from the database's pattern manager. A pattern the
  // manager cannot give keeps no lines and is a warning; outside a database nothing is built.
  void ensurePatternLines(QvDbObject* hatch);
  // Whether some loop has the derived flag (the pixel size is filed then).
  bool hasDerivedLoop() const;
  // Chains every loop not flagged as not closed (code 5 when one cannot close).
  void closeAllLoops();
  // Flags every loop that repeats an earlier one (the same segments, in either direction,
  // from any vertex; curved edges compared by their samples) as a duplicate.
  void markDuplicateLoops();
  // Every loop read that does not close is kept as stored and reported.
  void reportOpenLoops(QvDbObject* hatch, QvDbFiler* filer) const;
  // Moves the plane, loops, seed points and pattern by matrix; a pattern's angle and scale
  // follow the pattern's direction (a solid or gradient fill keeps its angle).
  QvResultCode transformGeometry(const QvGeTransform3d& matrix);
  // A gradient read as anything but a predefined solid fill is made one and reported.
  void repairGradientFlags(QvDbObject* hatch, QvDbFiler* filer);

  // The pattern operations of the hatch and of an entity that keeps one inside (owner: the
  // entity whose database gives pattern files; nothing here checks its access).
  void assignPattern(std::int32_t kind, const QvString& name, QvDbObject* owner);
  void assignPatternAngle(double angle, QvDbObject* owner);
  void assignPatternScale(double scale, QvDbObject* owner);
  void assignPatternCrossed(bool crossed, QvDbObject* owner);

  void readDwgFields(QvDbObject* hatch, QvDbDwgFiler* filer);
  void writeDwgFields(QvDbDwgFiler* filer) const;
  // The gradient items of 2004 and later records: flag, angle, shift, one-colour flag, tint,
  // the colours with their values, the name.
  void writeDwgGradient(QvDbDwgFiler* filer) const;
  void readDwgGradient(QvDbDwgFiler* filer);
  // The DXF part of the hatch: the subclass marker and the rows' groups; read from after the
  // marker (hatch: the record the reading reports on).
  void writeDxfFields(QvDbDxfFiler* filer) const;
  void readDxfFields(QvDbObject* hatch, QvDbDxfFiler* filer);
  // The gradient groups (450 to 470) for 2004 and later, of a solid fill with colours or when
  // forced.
  void writeDxfGradient(QvDbDxfFiler* filer, bool force) const;

  QvGeVector3d planeNormal{0.0, 0.0, 1.0};
  double planeElevation = 0.0;
  QvString patternName;
  QvArray<Loop> boundaryLoops;
  double patternAngle = 0.0;
  double patternScale = 1.0;
  bool associative = true;
  bool solidFill = false;
  bool gradientFill = false;
  bool patternCrossed = false;
  double pixelSize = 0.0;
  QvArray<QvGePoint2d> seedPoints;
  std::int32_t islandStyle = kNormal;
  std::int32_t patternKind = kUserDefined;
  bool gradientOneColor = true;
  double gradientShift = 0.0;
  double gradientTint = 0.0;
  QvString gradientName;
  QvArray<QvCmColor> gradientColors;
  QvArray<double> gradientValues;
  QvGeVector2d originOffset;
  QvArray<QvHatchPatternLine> patternLines;
  // What drawing has warned about already (bits of hatch_drawing.cpp), so that a hatch drawn
  // twice (measured, then drawn) warns once.
  mutable std::uint8_t drawingReports = 0;

 private:
  void readDwgLoops(QvDbObject* hatch, QvDbDwgFiler* filer);
};

class QvDbHatch : public QvDbEntity {
  QV_RX_DECLARE_MEMBERS(QvDbHatch)

  explicit QvDbHatch(QvDbHatchImpl* impl) : QvDbEntity(impl) {}
  static QvRxObject* constructInstance();
  QvDbHatchImpl* hatchImpl() const { return static_cast<QvDbHatchImpl*>(impl()); }

  QvGeVector3d normal() const;
  double elevation() const;
  void assignNormal(const QvGeVector3d& normal);
  void assignElevation(double elevation);

  // The pattern as stored: name, kind, angle, scale (or spacing), double flag, line families.
  QvString patternName() const;
  std::int32_t patternKind() const;
  double patternAngle() const;
  double patternScale() const;
  bool patternCrossed() const;
  bool isSolidFill() const;
  bool isGradient() const;
  std::int32_t islandStyle() const;
  bool isAssociative() const;
  // A predefined name ending in ",_O" or ",_I" is stored without it and sets the island style
  // (outer, normal); "SOLID" or "_SOLID" in any letter case makes a solid fill and needs kind
  // predefined (5 otherwise, nothing changes). The line families are left empty: they come
  // from a pattern file.
  void assignPattern(std::int32_t kind, const QvString& name);
  void assignPatternAngle(double angle);
  void assignPatternScale(double scale);
  void assignPatternCrossed(bool crossed);
  void assignIslandStyle(std::int32_t style);
  void assignAssociative(bool associative);
  QvArray<QvHatchPatternLine> patternLines() const;
  void assignPatternLines(const QvArray<QvHatchPatternLine>& lines);

  // Loops: an edge loop is consumed (the hatch keeps clones); the polyline flag goes with a
  // polyline loop only (4 otherwise, the edges stay with the caller).
  int loopCount() const;
  QvDbHatchImpl::Loop loopAt(int index) const;
  void addBoundaryLoop(std::int32_t flags, QvHatchEdgeList& edges, const QvArray<QvDbObjectId>& sources = {});
  void addBoundaryLoop(std::int32_t flags, const QvGePolyline2d& polyline, const QvArray<QvDbObjectId>& sources = {});

  QvArray<QvGePoint2d> seedPoints() const;
  void assignSeedPoints(const QvArray<QvGePoint2d>& points);

  // The gradient: a solid predefined fill with its angle (the pattern angle), shift, tint,
  // one-colour flag, kind by name and colours with one value each.
  void assignGradient(const QvString& name, const QvArray<QvCmColor>& colors, const QvArray<double>& values);
  void assignGradientShift(double shift);
  void assignGradientTint(double tint);
  void assignGradientOneColor(bool oneColor);
  QvString gradientName() const;
  QvArray<QvCmColor> gradientColors() const;
  QvArray<double> gradientValues() const;
  double gradientShift() const;
  double gradientTint() const;
  bool gradientOneColor() const;

  QV_ROW_FILING_OVERRIDES;

  // ---- associativity (hatch_associativity.cpp): an associative hatch names the objects its
  // loops were made from, and each of them holds the hatch among its persistent reactors.
  // Empties every loop's source ids (write access); the associative flag stays.
  void dropAssociations();
  // The entity's placement of a clone in its owner; the clone stays associative only when each
  // of its sources was cloned in the same operation (each copy then lets go of the clone as a
  // reactor, which the clone's first close gives back), else it drops its associations.
  void addCloneToOwner(QvDbIdMappingPair& pair, QvDbObject* owner, QvDbIdMapping& mapping) override;
  // The entity's close, then, for an associative hatch outside a file's reading or saving: a new
  // hatch, or one whose erase state changed, puts itself among each source's persistent
  // reactors (a source that does not open for write ends the associativity and every source
  // id); another one changed in this open (not by undo) is handed to its evaluation watcher.
  void onClose() override;
  // A source changed: handed to the hatch's evaluation watcher (qvScheduleRecomputeOnChange).
  void geometryNotice(const QvDbObject* object) override;

  bool liesInPlane() const override { return true; }
  // The pattern's dashes or the solid fill (hatch_drawing.h).
  bool drawWorld(QvGiWorldDraw* draw) const override;
  // Lines for the pattern's dashes (the outline's segments when the piece limit is reached)
  // and 2D solids for a fill's triangles, with the hatch's properties; 0, or 153 (cannot
  // explode) when nothing came out.
  QvResultCode explode(QvArray<QvRxObjectPtr>& pieces) const override;
  // The same pieces as explode.
  QvResultCode explodeGeometry(QvArray<QvRxObjectPtr>& pieces) const override { return explode(pieces); }
  // A matrix that is not a uniform scale: 137, nothing changes.
  QvResultCode applyTransform(const QvGeTransform3d& matrix) override;
  // A copy outside any database moved by any matrix: under a stretch its circular arc edges
  // become elliptic arcs and its polyline loops with bulges edge loops; 0.
  QvResultCode transformedCopy(const QvGeTransform3d& matrix, QvSmartPtr<QvDbEntity>& copy) const override;
};
