/*
 * Copies, compares and presets visual styles purely through the abstract accessors, so the code
 * works with any implementation of the parts. A whole style is handled as its face, edge and
 * display parts in turn. Presets come from a constant table indexed by style type, and
 * configureForType writes one row into the style's own parts in place. Throughout, values are
 * stored with their enable flags false, so that modifier bits and the face colour mode come only
 * from the setters that name them.
 */
#include "kit/gi/visual_style.h"

#include <iterator>

#include "kit/gi/core_class_members.h"

QV_GI_CORE_CLASS_MEMBERS(QvGiFaceStyle, QvGiFaceStyle, QvRxObject)
QV_GI_CORE_CLASS_MEMBERS(QvGiEdgeStyle, QvGiEdgeStyle, QvRxObject)
QV_GI_CORE_CLASS_MEMBERS(QvGiDisplayStyle, QvGiDisplayStyle, QvRxObject)
QV_GI_CORE_CLASS_MEMBERS(QvGiVisualStyle, QvGiVisualStyle, QvRxObject)

namespace {

// Equal unless one is less or greater than the other (two NaNs are equal).
bool sameReal(double a, double b) { return !(a < b) && !(a > b); }

// Colour and book names travel with a copy but do not count here, so styles that differ only in a
// name are equal.
bool sameColor(const QvGiStyleColor& a, const QvGiStyleColor& b) { return a.entityColor() == b.entityColor(); }

}  // namespace

// ---- copies and comparisons

void qvCopyFaceStyle(QvGiFaceStyle& target, const QvGiFaceStyle& source) {
  // The mode and bits setters carry the source's switches; the value setters between them must not
  // touch either.
  target.setLightingModel(source.lightingModel());
  target.setLightingQuality(source.lightingQuality());
  target.setFaceColorMode(source.faceColorMode());
  target.setOpacity(source.opacity(), false);
  target.setSpecular(source.specular(), false);
  // The colour mode is already in place. A true flag here or on the next line would replace it
  // with 4 (tint) or 3 (mono), and nothing later would restore it.
  target.setTintColor(source.tintColor(), false);
  target.setMonoColor(source.monoColor(), false);
  target.setFaceModifiers(source.faceModifiers());
}

void qvCopyEdgeStyle(QvGiEdgeStyle& target, const QvGiEdgeStyle& source) {
  target.setEdgeModel(source.edgeModel());
  target.setEdgeStyles(source.edgeStyles());
  target.setIntersectionColor(source.intersectionColor());
  target.setObscuredColor(source.obscuredColor());
  target.setObscuredLinetype(source.obscuredLinetype());
  target.setCreaseAngle(source.creaseAngle());
  // From here a true flag would switch a modifier on for a value the source may hold with its bit
  // off.
  target.setEdgeColor(source.edgeColor(), false);
  target.setEdgeOpacity(source.edgeOpacity(), false);
  target.setEdgeWidth(source.edgeWidth(), false);
  target.setOverhang(source.overhang(), false);
  target.setJitter(source.jitter(), false);
  target.setSilhouetteColor(source.silhouetteColor());
  target.setSilhouetteWidth(source.silhouetteWidth());
  target.setHaloGap(source.haloGap(), false);
  target.setIsolineCount(source.isolineCount());
  target.setHidePrecision(source.hidePrecision());
  target.setEdgeStyleApply(source.edgeStyleApply());
  target.setIntersectionLinetype(source.intersectionLinetype());
  // Kept last so that the source's word settles the bits whatever the setters above did.
  target.setEdgeModifiers(source.edgeModifiers());
}

void qvCopyDisplayStyle(QvGiDisplayStyle& target, const QvGiDisplayStyle& source) {
  target.setDisplaySettings(source.displaySettings());
  target.setDisplayValue(source.displayValue());
  target.setBrightness(source.brightness());
  target.setShadowType(source.shadowType());
}

// Reals are compared without a tolerance: opacities of 0.5 and 0.5000001 make the styles differ.
bool QvGiFaceStyle::isEqualTo(const QvGiFaceStyle& other) const {
  return lightingModel() == other.lightingModel() && lightingQuality() == other.lightingQuality() &&
         faceColorMode() == other.faceColorMode() && sameReal(opacity(), other.opacity()) &&
         sameReal(specular(), other.specular()) && sameColor(tintColor(), other.tintColor()) &&
         sameColor(monoColor(), other.monoColor()) && faceModifiers() == other.faceModifiers();
}

// Modifier bits count as well as values, so two styles with the same edge width differ if only one
// has the width switched on.
bool QvGiEdgeStyle::isEqualTo(const QvGiEdgeStyle& other) const {
  return edgeModel() == other.edgeModel() && edgeStyles() == other.edgeStyles() &&
         sameColor(intersectionColor(), other.intersectionColor()) &&
         sameColor(obscuredColor(), other.obscuredColor()) && obscuredLinetype() == other.obscuredLinetype() &&
         sameReal(creaseAngle(), other.creaseAngle()) && sameColor(edgeColor(), other.edgeColor()) &&
         sameReal(edgeOpacity(), other.edgeOpacity()) && edgeWidth() == other.edgeWidth() &&
         overhang() == other.overhang() && jitter() == other.jitter() &&
         sameColor(silhouetteColor(), other.silhouetteColor()) && silhouetteWidth() == other.silhouetteWidth() &&
         haloGap() == other.haloGap() && isolineCount() == other.isolineCount() &&
         hidePrecision() == other.hidePrecision() && edgeStyleApply() == other.edgeStyleApply() &&
         intersectionLinetype() == other.intersectionLinetype() && edgeModifiers() == other.edgeModifiers();
}

bool QvGiDisplayStyle::isEqualTo(const QvGiDisplayStyle& other) const {
  return displaySettings() == other.displaySettings() && displayValue() == other.displayValue() &&
         sameReal(brightness(), other.brightness()) && shadowType() == other.shadowType();
}

// The parts stay this style's own objects and only their properties are overwritten, so references
// to them held by callers see the new values.
QvGiVisualStyle& QvGiVisualStyle::copyFrom(const QvGiVisualStyle& other) {
  setFaceStyle(other.faceStyle());
  setEdgeStyle(other.edgeStyle());
  setDisplayStyle(other.displayStyle());
  return *this;
}

// Stops at the first part that differs, the face part being asked first.
bool QvGiVisualStyle::isEqualTo(const QvGiVisualStyle& other) const {
  return faceStyle().isEqualTo(other.faceStyle()) && edgeStyle().isEqualTo(other.edgeStyle()) &&
         displayStyle().isEqualTo(other.displayStyle());
}

// ---- presets

namespace {

// Complete colour words in the form setEntityColor takes, method included, not bare RGB values.
constexpr std::uint32_t kIndex7 = 0xC3000007;
constexpr std::uint32_t kWhite = 0xC2FFFFFF;
// 0x78 is 120 in each of the three low bytes; the next constant has 0x80, which is 128.
constexpr std::uint32_t kGrey120 = 0xC2787878;
constexpr std::uint32_t kGrey128 = 0xC2808080;
constexpr std::uint32_t kNoColor = 0xC8000000;

// What differs between the presets.
struct Preset {
  // The rows below fill these fields by position, so a field added, removed or moved here means
  // changing each filled row with it. Face colour mode 3, the mono colour, appears only in type
  // 16, which pairs it with kGrey128.
  std::int32_t lightingModel, lightingQuality, faceColorMode;
  double specular;
  // Face modifiers are 2 (kQvGiFaceSpecular) in types 0 to 3, whose specular is 30.0. The other
  // presets have 0 and -30.0, a value that is stored but not switched on.
  std::uint32_t monoColor, faceModifiers;
  std::int32_t edgeModel;
  std::uint32_t edgeStyles;
  std::int32_t obscuredLinetype, intersectionLinetype;
  double creaseAngle;
  // Edge modifiers combine the kQvGiEdge bits: 8 switches the edge colour on, and 12 in type 13 is
  // 8 + 4, colour and width. With 0 the edge colour is stored but not enabled.
  std::uint32_t edgeModifiers, edgeColor;
  std::int16_t silhouetteWidth;
  std::uint32_t displaySettings;
  double brightness;
};

// Shared by types 4 and 5, so a change here alters both.
constexpr Preset kWireframe{0, 2, 0, -30.0, kWhite, 0, 1, 4, 1, 1, 1.0, 0, kNoColor, 5, 1, 0.0};
// Differs from the brighten row only in the sign of its brightness, -50.0 against 50.0.
constexpr Preset kDim{2, 2, 0, -30.0, kWhite, 0, 1, 4, 1, 1, 1.0, 8, kIndex7, 5, 1, -50.0};

// Indexed by type; type 10 has none.
constexpr const Preset kPresets[] = {
    {2, 1, 1, 30.0, kWhite, 2, 0, 4, 1, 1, 1.0, 8, kIndex7, 5, 13, 0.0},           // 0 flat
    {2, 1, 1, 30.0, kWhite, 2, 1, 4, 1, 1, 1.0, 0, kNoColor, 5, 13, 0.0},          // 1 flat with edges
    {2, 2, 1, 30.0, kWhite, 2, 0, 4, 1, 1, 1.0, 0, kIndex7, 5, 13, 0.0},           // 2 Gouraud
    {2, 2, 1, 30.0, kWhite, 2, 1, 4, 1, 1, 1.0, 0, kNoColor, 5, 13, 0.0},          // 3 Gouraud with edges
    kWireframe,                                                                    // 4
    kWireframe,                                                                    // 5
    {1, 2, 2, -30.0, kWhite, 0, 2, 2, 2, 1, 40.0, 0, kNoColor, 3, 1, 0.0},         // 6 hidden
    {1, 0, 1, -30.0, kWhite, 0, 0, 4, 1, 1, 1.0, 8, kIndex7, 5, 1, 0.0},           // 7 basic
    {2, 2, 0, -30.0, kWhite, 0, 1, 0, 1, 1, 1.0, 8, kGrey120, 5, 13, 0.0},         // 8 realistic
    {3, 2, 0, -30.0, kWhite, 0, 2, 2, 1, 1, 40.0, 8, kIndex7, 3, 1, 0.0},          // 9 conceptual
    {},                                                                            // 10 none
    kDim,                                                                          // 11 dim
    {2, 2, 0, -30.0, kWhite, 0, 1, 4, 1, 1, 1.0, 8, kIndex7, 5, 1, 50.0},          // 12 brighten
    {2, 2, 0, -30.0, kWhite, 0, 1, 4, 1, 1, 1.0, 12, kIndex7, 5, 1, 0.0},          // 13 thicken
    {2, 2, 0, -30.0, kWhite, 0, 1, 4, 7, 7, 1.0, 8, kIndex7, 5, 1, 0.0},           // 14 line pattern
    {2, 2, 0, -30.0, kWhite, 0, 1, 4, 1, 1, 1.0, 8, kIndex7, 5, 1, 0.0},           // 15 face pattern
    {2, 2, 3, -30.0, kGrey128, 0, 1, 4, 1, 1, 1.0, 8, kGrey128, 5, 1, 0.0},        // 16 colour change
};
// Row 10 is an all-zero placeholder that keeps types 11 to 16 at their own indexes. It must not be
// loaded, as it would write zero colour words and modes.
constexpr std::int32_t kTypeWithoutPreset = 10;

void configureFace(QvGiFaceStyle& face, const Preset& preset) {
  face.setLightingModel(preset.lightingModel);
  face.setLightingQuality(preset.lightingQuality);
  face.setFaceColorMode(preset.faceColorMode);
  // Stored but not in force: no preset's face modifiers contain kQvGiFaceOpacity.
  face.setOpacity(-0.6, false);
  face.setSpecular(preset.specular, false);
  // Writes the word in place. Unlike setMonoColor it leaves the stored names alone and cannot
  // change the colour mode set above.
  face.monoColor().setEntityColor(preset.monoColor);
  face.setFaceModifiers(preset.faceModifiers);
}

void configureEdge(QvGiEdgeStyle& edge, const Preset& preset) {
  edge.setEdgeModel(preset.edgeModel);
  edge.setEdgeStyles(preset.edgeStyles);
  edge.intersectionColor().setEntityColor(kIndex7);
  edge.obscuredColor().setEntityColor(kNoColor);
  edge.setObscuredLinetype(preset.obscuredLinetype);
  edge.setIntersectionLinetype(preset.intersectionLinetype);
  // 40.0 for hidden and conceptual, the two presets with edge model 2, and 1.0 for the others.
  edge.setCreaseAngle(preset.creaseAngle);
  // Set before the edge values, which works only because those calls pass false. A true flag on
  // setEdgeWidth, say, would add bit 4 to each preset, turning the 8 of type 8 into 12.
  edge.setEdgeModifiers(preset.edgeModifiers);
  edge.edgeColor().setEntityColor(preset.edgeColor);
  edge.setEdgeOpacity(1.0, false);
  edge.setEdgeWidth(1, false);
  edge.setOverhang(6, false);
  edge.setJitter(2, false);
  edge.silhouetteColor().setEntityColor(kIndex7);
  edge.setSilhouetteWidth(preset.silhouetteWidth);
  edge.setHaloGap(0, false);
  edge.setIsolineCount(0);
  edge.setHidePrecision(false);
  edge.setEdgeStyleApply(0);
}

void configureDisplay(QvGiDisplayStyle& display, const Preset& preset) {
  display.setDisplaySettings(preset.displaySettings);
  // Zero in all presets but dim and brighten.
  display.setBrightness(preset.brightness);
  display.setShadowType(0);
}

}  // namespace

void QvGiVisualStyle::configureForType(std::int32_t type) {
  // Taken from the table, now 17 rows, so a row appended for type 17 is accepted without a change
  // here.
  constexpr std::int32_t kTypes = std::int32_t(std::size(kPresets));
  // Returns before any setter runs, so -1, 10 or 17 leaves the style exactly as it was rather than
  // partly configured.
  if (type < 0 || type >= kTypes || type == kTypeWithoutPreset) return;
  const Preset& preset = kPresets[type];
  configureFace(faceStyle(), preset);
  configureEdge(edgeStyle(), preset);
  configureDisplay(displayStyle(), preset);
}
