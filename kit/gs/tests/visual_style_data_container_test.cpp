// The visual style container: its parts' defaults, and a style copied in part by part arriving
// with exactly its own values and flag words.
#include "kit/gs/visual_style_data_container.h"

#include <gtest/gtest.h>

#include "kit/gs/tests/gs_fixture.h"

namespace {

using VisualStyleDataContainerTest = GsTest;

TEST_F(VisualStyleDataContainerTest, PartsStartAtTheirDefaults) {
  QvGsVisualStyleDataContainer style;
  const QvGiFaceStyle& face = style.faceStyle();
  EXPECT_EQ(face.lightingModel(), 1);
  EXPECT_EQ(face.lightingQuality(), 0);
  EXPECT_EQ(face.faceColorMode(), 1);
  EXPECT_EQ(face.faceModifiers(), 0u);
  // Opacity and specular are held as negative numbers while the modifier word is 0; the test below
  // shows that setOpacity(0.5, true) comes with bit 1.
  EXPECT_EQ(face.opacity(), -0.6);
  EXPECT_EQ(face.specular(), -30.0);

  const QvGiEdgeStyle& edge = style.edgeStyle();
  EXPECT_EQ(edge.edgeModel(), 0);
  EXPECT_EQ(edge.edgeStyles(), 4u);
  EXPECT_EQ(edge.obscuredLinetype(), 1);
  EXPECT_EQ(edge.creaseAngle(), 1.0);
  EXPECT_EQ(edge.edgeModifiers(), 8u);
  EXPECT_EQ(edge.edgeOpacity(), 1.0);
  EXPECT_EQ(edge.edgeWidth(), 1);
  EXPECT_EQ(edge.overhang(), 6);
  EXPECT_EQ(edge.jitter(), 2);
  EXPECT_EQ(edge.silhouetteWidth(), 5);
  EXPECT_EQ(edge.haloGap(), 0);

  const QvGiDisplayStyle& display = style.displayStyle();
  EXPECT_EQ(display.displaySettings(), 1u);
  EXPECT_EQ(display.displayValue(), 1);
  EXPECT_EQ(display.brightness(), 0.0);
  EXPECT_EQ(display.shadowType(), 0);
  // Taking the three part references above adds no count, so the container still counts one.
  EXPECT_EQ(style.referenceCount(), 1);
}

TEST_F(VisualStyleDataContainerTest, CopiedStyleArrivesWithItsOwnFlags) {
  QvStaticRxObject<QvGiVisualStyleRecord> source;
  source.faceStyle().setLightingModel(2);
  source.faceStyle().setOpacity(0.5, true);
  source.edgeStyle().setEdgeWidth(3, true);
  // This call follows setEdgeWidth, and the word expected below is exactly 4, so nothing the width
  // call may have left in the word can stay.
  source.edgeStyle().setEdgeModifiers(4);
  // Zero differs from the default of 1, so the check below fails if a copy passes over zero
  // values.
  source.displayStyle().setDisplaySettings(0);
  source.displayStyle().setBrightness(20.0);

  QvGsVisualStyleDataContainer style;
  // The target still holds its defaults here. A copy that merged flag words instead of replacing
  // them would give 8 | 4 = 12 for the edge modifiers.
  style.copyFrom(source);
  EXPECT_EQ(style.faceStyle().lightingModel(), 2);
  EXPECT_EQ(style.faceStyle().opacity(), 0.5);
  EXPECT_EQ(style.faceStyle().faceModifiers(), 1u);  // opacity only
  EXPECT_EQ(style.edgeStyle().edgeWidth(), 3);
  EXPECT_EQ(style.edgeStyle().edgeModifiers(), 4u);  // the default colour flag gone
  EXPECT_EQ(style.displayStyle().displaySettings(), 0u);
  EXPECT_EQ(style.displayStyle().brightness(), 20.0);
}

}  // namespace
