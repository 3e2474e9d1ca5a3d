// What the font tests share: the kit's run time with the font classes registered, fonts
// compiled from the .shp text form by make_shx's writer, and a sink that records what a
// character draws.
#pragma once

#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/gi/conveyor/conveyor_geometry.h"
#include "kit/gi/font_services.h"
#include "kit/gi/fonts/font_classes.h"
#include "kit/gi/fonts/shx_font.h"
#include "kit/rx/flat_mem_stream.h"
#include "kit/rx/tests/kit_runtime_fixture.h"
#include "tools/make_shx/shx_writer.h"

// The file of the catalogue's face for family (empty when there is none).
inline std::string catalogueFace(const char* family) {
  FcConfig* config = FcInitLoadConfigAndFonts();
  FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(family));
  FcConfigSubstitute(config, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(config, pattern, &result);
  std::string path;
  FcChar8* file = nullptr;
  if (match != nullptr && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch)
    path = reinterpret_cast<const char*>(file);
  if (match != nullptr) FcPatternDestroy(match);
  FcPatternDestroy(pattern);
  FcConfigDestroy(config);
  return path;
}

// The file bytes of the font the .shp text describes.
inline std::vector<std::uint8_t> shxBytes(const std::string& shp,
                                          mireval::shx::ShxVersion version = mireval::shx::ShxVersion::V10) {
  return mireval::shx::writeShx(mireval::shx::parseShp(shp), version);
}

// The font read from bytes (null when they hold no shape file).
inline QvSmartPtr<QvFont> fontFromBytes(std::vector<std::uint8_t> bytes) {
  QvSmartPtr<QvFlatMemStream> stream = QvFlatMemStream::newStream(bytes.data(), bytes.size());
  return qvCreateShapeFontFromStream(stream.get());
}

inline QvSmartPtr<QvShxFont> shxFont(const std::string& shp,
                                     mireval::shx::ShxVersion version = mireval::shx::ShxVersion::V10) {
  return QvSmartPtr<QvShxFont>(fontFromBytes(shxBytes(shp, version)));
}

// Every drawn primitive as text, in the order drawn: "L x,y x,y ...", "A x,y x,y x,y",
// "C x,y r" with coordinates rounded to 1e-6.
class RecordingSink : public QvGiEmptyGeometry {
 public:
  void onPolyline(std::int32_t count, const QvGePoint3d* points, const QvGeVector3d*,
                  const QvGeVector3d*, std::int32_t) override {
    std::string line = "L";
    for (std::int32_t i = 0; i < count; ++i) line += " " + point(points[i]);
    drawn.push_back(line);
  }
  void onArc3Points(const QvGePoint3d& start, const QvGePoint3d& middle, const QvGePoint3d& end,
                    std::int32_t, const QvGeVector3d*) override {
    drawn.push_back("A " + point(start) + " " + point(middle) + " " + point(end));
  }
  void onCircle(const QvGePoint3d& center, double radius, const QvGeVector3d&,
                const QvGeVector3d*) override {
    drawn.push_back("C " + point(center) + " " + number(radius));
  }

  static std::string number(double value) {
    char text[32];
    const double rounded = std::round(value * 1e6) / 1e6;
    std::snprintf(text, sizeof text, "%g", rounded == 0.0 ? 0.0 : rounded);
    return text;
  }
  static std::string point(const QvGePoint3d& p) { return number(p.x) + "," + number(p.y); }

  std::vector<std::string> drawn;
};

class FontTest : public KitRunTime {
 protected:
  void SetUp() override {
    KitRunTime::SetUp();
    qvRegisterFontClasses();
  }
  void TearDown() override {
    qvUnregisterFontClasses();
    KitRunTime::TearDown();
  }
};
