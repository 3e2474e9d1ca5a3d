// Text drawn with glyphs from the glyph cache gives the very device calls of text whose
// glyphs are read afresh from their fonts: fonts, heights, slants, rotations, width
// factors, mirrored text and a character borrowed from a fallback font.
#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "frontend/convert/toolkit_bridge.h"
#include "frontend/fonts/glyph_device.h"
#include "frontend/convert/toolkit_device.h"
#include "toolkit/render/trace_device.h"
#include "toolkit/session/device_host.h"
#include "toolkit/session/drawing_session.h"
#include "tests/support/test_paths.h"

namespace {

namespace fs = std::filesystem;

// Written by data/make_text_transforms.py.
const fs::path kTexts = fs::path(testDataDir()) / "text_transforms.dxf";

// A process-wide glyph device over fontconfig's fonts with an empty cache bounded by limit.
GlyphDevice& FreshGlyphDevice(size_t limit) {
  SetGlyphDevice(std::make_unique<GlyphDevice>(FontCatalog::FromFontconfig(), HctSession::SystemCodePage()));
  CurrentGlyphDevice()->glyphs().SetLimit(limit);
  return *CurrentGlyphDevice();
}

// The calls of model space drawn twice from a newly opened drawing (its fonts resolved by
// the current glyph device); the second draw's calls in second.
std::string DrawTwice(std::string* second) {
  HctSession session;
  std::string reason;
  EXPECT_TRUE(session.Open(kTexts, reason)) << reason;
  std::string first;
  for (std::string* out : {&first, second}) {
    HctTraceText trace;
    session.SetDeviceRect(HctDeviceRect{0, 0, 10000, 7071});
    EXPECT_TRUE(session.SelectLayout(0));
    ConverterHost services;
    EXPECT_TRUE(hctDrawInto(session, trace, &services));
    *out = trace.text();
  }
  return first;
}

TEST(GlyphCacheDraw, CachedGlyphsDrawTheCallsOfGlyphsReadAfresh) {
  std::string reason;
  ASSERT_TRUE(InitToolkit(reason)) << reason;
  // Room for one glyph: every glyph but a repeat of the one before is read afresh.
  GlyphDevice& afresh = FreshGlyphDevice(1);
  std::string afreshAgain;
  const std::string expected = DrawTwice(&afreshAgain);
  EXPECT_GT(afresh.glyphs().misses(), 100u);
  ASSERT_NE(expected.find("polyPolygon"), std::string::npos) << "no glyph was filled";

  GlyphDevice& cached = FreshGlyphDevice(kDefaultGlyphCacheBytes);
  std::string warm;
  const std::string cold = DrawTwice(&warm);
  const uint64_t misses = cached.glyphs().misses();
  EXPECT_EQ(cold, expected);
  EXPECT_EQ(warm, expected);
  EXPECT_EQ(afreshAgain, expected);
  // The warm draw read no glyph from a font, and the cache holds each glyph once.
  EXPECT_EQ(misses, cached.glyphs().glyphCount());
  EXPECT_GT(cached.glyphs().hits(), misses);
  ReleaseGlyphDevice();
  InitGlyphDevice();  // the process-wide device for the other tests
}

}  // namespace
