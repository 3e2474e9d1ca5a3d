/*
 * Implements the hatch entity: the public class checks read or write access and works on
 * QvDbHatchImpl, which holds the pattern, the boundary loops and the gradient. Pattern setters
 * empty the placed line families and call ensurePatternLines to build them again from kind, name,
 * angle and scale, so those inputs must be stored first. Loops own their geometry and are
 * deep-copied. A gradient is kept as a solid predefined fill with extra colour data, so code that
 * tests solidFill treats it as solid too. Saving and loading pass through prepareForSave and
 * convertForVersion, which carry the gradient across older versions.
 */
#include "kit/db/hatch/hatch.h"

#include <cmath>

#include "kit/db/core/database/database.h"
#include "kit/db/core/database/database_impl.h"
#include "kit/db/core/filers/filer.h"
#include "kit/db/core/object/object_with_impl.h"
#include "kit/db/hatch/hatch_block_substitute.h"
#include "kit/db/hatch/hatch_messages.h"
#include "kit/db/hatch/hatch_pattern_manager.h"
#include "kit/db/symtab/round_trip_xrecord.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/host_app_services.h"
#include "kit/rx/raise.h"

QV_RX_DEFINE_MEMBERS(QvDbHatch, QvDbEntity, QvDbHatch::constructInstance)
QV_DB_DEFINE_CONSTRUCT_INSTANCE(QvDbHatch, QvDbHatchImpl)

namespace {

const char16_t kSolidName[] = u"SOLID";
const char16_t kUnderscoreSolidName[] = u"_SOLID";
const char16_t kOuterSuffix[] = u",_O";
// This suffix selects kNormal in assignPattern, not kIgnore, despite its letter.
const char16_t kNormalSuffix[] = u",_I";
// Both suffixes must keep this length, since endsWith compares exactly this many characters.
constexpr int kSuffixLength = 3;
constexpr double kZeroScale = 1e-10;
constexpr double kRightAngle = 1.5707963267948966;

// Takes its argument by value, so the caller's string keeps its letter case.
QvString upper(QvString text) {
  text.makeUpper();
  return text;
}

bool isSolidName(const QvString& name) {
  const QvString key = upper(name);
  return key.compare(kSolidName) == 0 || key.compare(kUnderscoreSolidName) == 0;
}

// Whether name ends in suffix, in any letter case.
bool endsWith(const QvString& name, const char16_t* suffix) {
  // Guards rightChars against a name shorter than the suffix.
  if (name.length() < kSuffixLength) return false;
  return upper(name.rightChars(kSuffixLength)).compare(suffix) == 0;
}

}  // namespace

// ---- loops

QvDbHatchImpl::Loop::Loop(const Loop& other) : sourceIds(other.sourceIds), loopFlags(other.loopFlags) {
  // The geometry is cloned because both copies delete their curves when destroyed; sharing them
  // would free each curve twice.
  if (other.polyline) polyline = std::make_unique<QvGePolyline2d>(*other.polyline);
  if (other.edges) {
    auto list = std::make_unique<QvHatchEdgeList>();
    list->reserve(other.edges->length());
    for (const QvGeCurve2d* edge : *other.edges) list->append(static_cast<QvGeCurve2d*>(edge->clone()));
    edges = std::move(list);
  }
}

QvDbHatchImpl::Loop& QvDbHatchImpl::Loop::operator=(const Loop& other) {
  if (this != &other) {
    Loop copy(other);
    *this = std::move(copy);
  }
  return *this;
}

// The list holds raw pointers, so the curves are deleted one by one before the list goes. Flags
// and source ids stay, and a loop without geometry is left as it is.
void QvDbHatchImpl::Loop::releaseGeometry() {
  polyline.reset();
  if (edges) {
    for (QvGeCurve2d* edge : *edges) delete edge;
    edges.reset();
  }
}

// Any former geometry goes first, a polyline included, so a loop never holds both kinds. The flags
// are not touched: the caller keeps kPolyline in step with the geometry.
void QvDbHatchImpl::Loop::takeEdges(std::unique_ptr<QvHatchEdgeList> list) {
  releaseGeometry();
  edges = std::move(list);
}

void QvDbHatchImpl::Loop::takePolyline(std::unique_ptr<QvGePolyline2d> line) {
  releaseGeometry();
  polyline = std::move(line);
}

bool QvDbHatchImpl::hasDerivedLoop() const {
  for (const Loop& loop : boundaryLoops)
    if ((loop.loopFlags & kDerived) != 0) return true;
  return false;
}

void QvDbHatchImpl::prepareForSave(QvDbObject* object, int fileKind, int version) {
  // An object already prepared is passed over, so a lost colour is not counted twice.
  if (preparedForSave()) return;
  if (version <= kQvDwgVersionR2000 && gradientFill && !gradientColors.isEmpty()) {
    // The index nearest to the first colour: the gradient's true colours travel in its
    // round-trip xrecord, so the entity's colour needs no round-trip items of its own.
    QvCmColor first;
    first.setColorIndex(gradientColors[0].colorIndex());
    // A hatch of a colour of its own loses it: the preparation tells how many did.
    if (!(qvEntityColor(*this) == first) && database() != nullptr) ++database()->databaseImpl()->hatchColoursLeftOut;
    // Stored after the comparison above, which needs the hatch's former colour.
    storeColor(first, false);
  }
  // Made before the object base prepares the extension dictionary, so the xrecord is
  // prepared with it.
  writeRoundTripData(object, version);
  QvDbEntityImpl::prepareForSave(object, fileKind, version);
  // R13 and older files know no hatch: a block reference to what it draws takes its place.
  if (version <= kQvDwgVersionR13c3)
    qvSaveHatchAsBlockReference(static_cast<QvDbHatch&>(*object), qvKeepsRoundTripData(database()));
}

void QvDbHatchImpl::convertForVersion(QvDbObject* object, int context, int version) {
  QvDbEntityImpl::convertForVersion(object, context, version);
  // The base conversion runs for saves as well; what follows applies to a load only.
  if (isBeingSaved()) return;
  restoreRoundTripData(object);
  // Tested after the restore, so solidFill has the value the restore left.
  if (version < kQvDwgVersionR2004Early && solidFill) markDuplicateLoops();
}

// ---- pattern lines

void qvScaleRotatePatternLines(QvArray<QvHatchPatternLine>& lines, const QvGePoint2d& origin, double scale,
                               double rotation) {
  const double cr = std::cos(rotation), sr = std::sin(rotation);
  for (std::uint32_t i = 0; i < lines.length(); ++i) {
    QvHatchPatternLine& line = lines.at(i);
    line.angle += rotation;
    // Taken after the rotation is added: the offset is in the line's own frame, so it turns by the
    // line's full angle, while the base point turns by the rotation alone. With angle 0, offset
    // (0, 1), base (1, 0), scale 2, rotation of a right angle and origin (0, 0), the offset
    // becomes (-2, 0) and the base point (0, 2).
    const double ca = std::cos(line.angle), sa = std::sin(line.angle);
    const QvGeVector2d along = line.offset;
    line.offset = QvGeVector2d(along.x * ca - along.y * sa, along.x * sa + along.y * ca) * scale;
    const QvGePoint2d base = line.basePoint;
    line.basePoint = QvGePoint2d(origin.x + scale * (base.x * cr - base.y * sr), origin.y + scale * (base.x * sr + base.y * cr));
    // Scaled into a new array; the old one is only read, so another line holding the same dashes
    // keeps its values.
    QvArray<double> dashes;
    for (const double dash : line.dashes) dashes.append(dash * scale);
    line.dashes = dashes;
  }
}

void QvDbHatchImpl::ensurePatternLines(QvDbObject* hatch) {
  // Existing lines are kept, so a caller that wants new ones empties patternLines first. A scale
  // within 1e-10 of zero would collapse the lines onto each other; the finite test also stops NaN,
  // which passes the first comparison.
  if (solidFill || !patternLines.isEmpty() || std::fabs(patternScale) <= kZeroScale || !std::isfinite(patternScale))
    return;
  QvArray<QvHatchPatternLine> lines;
  if (patternKind == kUserDefined) {
    QvHatchPatternLine line;
    // A unit offset makes patternScale the spacing. With scale 3 and angle 0 the line's offset
    // becomes (0, 3), and that of the crossed line (-3, 0).
    line.offset = QvGeVector2d(0.0, 1.0);
    lines.append(line);
    if (patternCrossed) {
      line.angle = kRightAngle;
      lines.append(line);
    }
  } else {
    QvDbDatabase* database = hatch->database();
    QvDbHostAppServices* services = database != nullptr ? database->appServices() : nullptr;
    if (services == nullptr) return;
    QvString name = patternName;
    // Only the local name is cut, for the lookup. A custom pattern keeps its suffix in
    // patternName, because assignPattern strips it from predefined names alone.
    if (endsWith(name, kOuterSuffix) || endsWith(name, kNormalSuffix)) name = name.leftChars(name.length() - kSuffixLength);
    // No manager, or one of another type, gives null and ends in the same warning as an unknown
    // name.
    auto* manager = dynamic_cast<QvHatchPatterns*>(services->hatchPatternManager());
    const QvResultCode code = manager != nullptr
                                  ? manager->patternLines(patternKind, name, database->valueMEASUREMENT(), lines)
                                  : eQvBadPatternName;
    if (code != eQvOk) {
      // A warning rather than a raise: the hatch keeps its name and no lines, and a later call
      // tries the lookup again.
      services->warnText(QvString().format(u"%ls: %ls", name.c_str(), services->messageText(eQvBadPatternName).c_str()));
      return;
    }
  }
  qvScaleRotatePatternLines(lines, QvGePoint2d(0.0, 0.0), patternScale, patternAngle);
  // The stored lines already include angle and scale, so a change of either has to rebuild them.
  patternLines = lines;
}

// ---- the public class

QvGeVector3d QvDbHatch::normal() const {
  requireReadAccess();
  return hatchImpl()->planeNormal;
}
double QvDbHatch::elevation() const {
  requireReadAccess();
  return hatchImpl()->planeElevation;
}
void QvDbHatch::assignNormal(const QvGeVector3d& normal) {
  requireWriteAccess();
  // Stored as given, without normalising, so the caller must pass a unit vector.
  hatchImpl()->planeNormal = normal;
}
void QvDbHatch::assignElevation(double elevation) {
  requireWriteAccess();
  hatchImpl()->planeElevation = elevation;
}

QvString QvDbHatch::patternName() const {
  requireReadAccess();
  return hatchImpl()->patternName;
}
std::int32_t QvDbHatch::patternKind() const {
  requireReadAccess();
  return hatchImpl()->patternKind;
}
double QvDbHatch::patternAngle() const {
  requireReadAccess();
  return hatchImpl()->patternAngle;
}
double QvDbHatch::patternScale() const {
  requireReadAccess();
  return hatchImpl()->patternScale;
}
bool QvDbHatch::patternCrossed() const {
  requireReadAccess();
  return hatchImpl()->patternCrossed;
}
bool QvDbHatch::isSolidFill() const {
  requireReadAccess();
  return hatchImpl()->solidFill;
}
bool QvDbHatch::isGradient() const {
  requireReadAccess();
  return hatchImpl()->gradientFill;
}
std::int32_t QvDbHatch::islandStyle() const {
  requireReadAccess();
  return hatchImpl()->islandStyle;
}
bool QvDbHatch::isAssociative() const {
  requireReadAccess();
  return hatchImpl()->associative;
}

void QvDbHatchImpl::assignPattern(std::int32_t kind, const QvString& name, QvDbObject* owner) {
  QvString stored = name;
  std::int32_t style = islandStyle;
  if (kind == kPredefined && endsWith(stored, kOuterSuffix)) {
    stored = stored.leftChars(stored.length() - kSuffixLength);
    style = kOuter;
  } else if (kind == kPredefined && endsWith(stored, kNormalSuffix)) {
    stored = stored.leftChars(stored.length() - kSuffixLength);
    style = kNormal;
  }
  // Tested on the name without its suffix: "solid,_o" of the predefined kind is stored as "solid",
  // a solid fill with island style kOuter.
  const bool solid = isSolidName(stored);
  // Raised before any member is changed.
  if (solid && kind != kPredefined) qvRaise(eQvInvalidInput);
  resetDrawingCache();
  islandStyle = style;
  // Needed only when the fill turns solid, and done before kind, name and fill are replaced, so a
  // loop that cannot close raises while these still hold the old pattern.
  if (solid && !solidFill) closeAllLoops();
  patternKind = kind;
  patternName = stored;
  solidFill = solid;
  // A line pattern ends a gradient; assigning SOLID to a gradient hatch leaves the gradient on.
  if (!solid) gradientFill = false;
  // Emptied because ensurePatternLines returns at once when lines exist.
  patternLines = QvArray<QvHatchPatternLine>();
  ensurePatternLines(owner);
}

void QvDbHatchImpl::assignPatternAngle(double angle, QvDbObject* owner) {
  // A gradient is let through although it is solid, since patternAngle is also the gradient's
  // angle.
  if (solidFill && !gradientFill) qvRaise(eQvNotApplicable);
  resetDrawingCache();
  patternAngle = angle;
  patternLines = QvArray<QvHatchPatternLine>();
  ensurePatternLines(owner);
}

void QvDbHatchImpl::assignPatternScale(double scale, QvDbObject* owner) {
  // Refuses gradients too, as they have solidFill set. A scale of 0 is accepted below, but leaves
  // the hatch without line families.
  if (solidFill) qvRaise(eQvNotApplicable);
  if (!std::isfinite(scale)) qvRaise(eQvInvalidInput);
  resetDrawingCache();
  patternScale = scale;
  patternLines = QvArray<QvHatchPatternLine>();
  ensurePatternLines(owner);
}

void QvDbHatchImpl::assignPatternCrossed(bool crossed, QvDbObject* owner) {
  // Only the user-defined branch of ensurePatternLines reads the flag.
  if (patternKind != kUserDefined) qvRaise(eQvInvalidInput);
  resetDrawingCache();
  patternCrossed = crossed;
  patternLines = QvArray<QvHatchPatternLine>();
  ensurePatternLines(owner);
}

void QvDbHatch::assignPattern(std::int32_t kind, const QvString& name) {
  requireWriteAccess();
  hatchImpl()->assignPattern(kind, name, this);
}
void QvDbHatch::assignPatternAngle(double angle) {
  requireWriteAccess();
  hatchImpl()->assignPatternAngle(angle, this);
}
void QvDbHatch::assignPatternScale(double scale) {
  requireWriteAccess();
  hatchImpl()->assignPatternScale(scale, this);
}
void QvDbHatch::assignPatternCrossed(bool crossed) {
  requireWriteAccess();
  hatchImpl()->assignPatternCrossed(crossed, this);
}
void QvDbHatch::assignIslandStyle(std::int32_t style) {
  requireWriteAccess();
  // The range test relies on kNormal and kIgnore being the first and last of consecutive values.
  if (style < QvDbHatchImpl::kNormal || style > QvDbHatchImpl::kIgnore) qvRaise(eQvInvalidInput);
  hatchImpl()->resetDrawingCache();
  hatchImpl()->islandStyle = style;
}
void QvDbHatch::assignAssociative(bool associative) {
  requireWriteAccess();
  hatchImpl()->associative = associative;
}
QvArray<QvHatchPatternLine> QvDbHatch::patternLines() const {
  requireReadAccess();
  return hatchImpl()->patternLines;
}
void QvDbHatch::assignPatternLines(const QvArray<QvHatchPatternLine>& lines) {
  requireWriteAccess();
  if (hatchImpl()->solidFill) qvRaise(eQvNotApplicable);
  hatchImpl()->resetDrawingCache();
  // Taken as already placed: neither scale nor angle is applied. A later change of pattern, angle,
  // scale or crossing discards these lines and builds others.
  hatchImpl()->patternLines = lines;
}

int QvDbHatch::loopCount() const {
  requireReadAccess();
  return int(hatchImpl()->boundaryLoops.length());
}
QvDbHatchImpl::Loop QvDbHatch::loopAt(int index) const {
  requireReadAccess();
  // Caught before the cast, which would turn -1 into 4294967295. The loop returned is a deep copy,
  // so changing it does not affect the hatch.
  if (index < 0) qvRaise(eQvInvalidIndex);
  return hatchImpl()->boundaryLoops[std::uint32_t(index)];
}

void QvDbHatch::addBoundaryLoop(std::int32_t flags, QvHatchEdgeList& edges, const QvArray<QvDbObjectId>& sources) {
  // Checked before any edge is touched, so the caller still owns them all after this raise.
  if ((flags & QvDbHatchImpl::kPolyline) != 0) qvRaise(eQvNotApplicable);
  // The edges handed in are the caller's until here, the hatch's clones afterwards.
  auto list = std::make_unique<QvHatchEdgeList>();
  for (QvGeCurve2d* edge : edges) {
    list->append(static_cast<QvGeCurve2d*>(edge->clone()));
    delete edge;
  }
  // The originals are deleted by now; emptying the caller's list keeps it from holding dangling
  // pointers.
  edges = QvHatchEdgeList();
  QvDbHatchImpl::Loop loop;
  loop.loopFlags = flags;
  loop.sourceIds = sources;
  loop.takeEdges(std::move(list));
  // A solid fill takes only a loop that closes, its edges in chain order.
  if (isSolidFill()) loop.chainEdges();
  requireWriteAccess();
  hatchImpl()->resetDrawingCache();
  hatchImpl()->boundaryLoops.append(loop);
}

void QvDbHatch::addBoundaryLoop(std::int32_t flags, const QvGePolyline2d& polyline,
                                const QvArray<QvDbObjectId>& sources) {
  requireWriteAccess();
  QvDbHatchImpl::Loop loop;
  // The flag is added whatever the caller passed, so that isPolyline agrees with the geometry:
  // 0x10 is stored as 0x12.
  loop.loopFlags = flags | QvDbHatchImpl::kPolyline;
  loop.sourceIds = sources;
  loop.takePolyline(std::make_unique<QvGePolyline2d>(polyline));
  hatchImpl()->resetDrawingCache();
  hatchImpl()->boundaryLoops.append(loop);
}

QvArray<QvGePoint2d> QvDbHatch::seedPoints() const {
  requireReadAccess();
  return hatchImpl()->seedPoints;
}
void QvDbHatch::assignSeedPoints(const QvArray<QvGePoint2d>& points) {
  requireWriteAccess();
  hatchImpl()->seedPoints = points;
}

void QvDbHatch::assignGradient(const QvString& name, const QvArray<QvCmColor>& colors,
                               const QvArray<double>& values) {
  requireWriteAccess();
  // Colours and values pair up by index. Two empty arrays pass, and prepareForSave then leaves the
  // entity's colour alone.
  if (colors.length() != values.length()) qvRaise(eQvInvalidInput);
  QvDbHatchImpl& impl = *hatchImpl();
  impl.resetDrawingCache();
  impl.gradientFill = true;
  // Set together with kind and name so that the gradient meets the rule of being a predefined
  // solid fill. Angle, shift, tint and the one-colour flag keep their earlier values.
  impl.solidFill = true;
  impl.patternKind = QvDbHatchImpl::kPredefined;
  impl.patternName = QvString(kSolidName);
  impl.patternLines = QvArray<QvHatchPatternLine>();
  impl.gradientName = name;
  impl.gradientColors = colors;
  impl.gradientValues = values;
}
void QvDbHatch::assignGradientShift(double shift) {
  requireWriteAccess();
  hatchImpl()->gradientShift = shift;
}
void QvDbHatch::assignGradientTint(double tint) {
  requireWriteAccess();
  hatchImpl()->gradientTint = tint;
}
void QvDbHatch::assignGradientOneColor(bool oneColor) {
  requireWriteAccess();
  // Changes the flag alone; the colours and values already stored remain.
  hatchImpl()->gradientOneColor = oneColor;
}
QvString QvDbHatch::gradientName() const {
  requireReadAccess();
  return hatchImpl()->gradientName;
}
QvArray<QvCmColor> QvDbHatch::gradientColors() const {
  requireReadAccess();
  return hatchImpl()->gradientColors;
}
QvArray<double> QvDbHatch::gradientValues() const {
  requireReadAccess();
  // The value at an index belongs to the colour at the same index in gradientColors.
  return hatchImpl()->gradientValues;
}
double QvDbHatch::gradientShift() const {
  requireReadAccess();
  return hatchImpl()->gradientShift;
}
double QvDbHatch::gradientTint() const {
  requireReadAccess();
  return hatchImpl()->gradientTint;
}
bool QvDbHatch::gradientOneColor() const {
  requireReadAccess();
  return hatchImpl()->gradientOneColor;
}
