// Test support: a DXF whose STYLE table holds one style twice by name ("Standard", then
// "STANDARD") and the unnamed styles of two shape files, and what a reading of it keeps.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "toolkit/core/handle.h"
#include "toolkit/core/table_access.h"
#include "toolkit/core/table_records.h"

inline std::string shapeFileStylesDxf() {
  return "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1015\n0\nENDSEC\n"
         "0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nSTYLE\n5\n3\n70\n4\n"
         "0\nSTYLE\n5\n11\n2\nStandard\n70\n0\n3\ntxt\n"
         "0\nSTYLE\n5\n27F\n2\n\n70\n1\n3\nltypeshp.shx\n"
         "0\nSTYLE\n5\n399\n2\n\n70\n1\n3\nother.shx\n"
         "0\nSTYLE\n5\n12\n2\nSTANDARD\n70\n0\n3\nromans\n0\nENDTAB\n0\nENDSEC\n"
         "0\nSECTION\n2\nENTITIES\n0\nENDSEC\n0\nEOF\n";
}

// The styles of one name merged into the first one's handle; the unnamed styles of the shape
// files apart, each found by its own handle with its own font, as a linetype's shape finds it.
inline void expectShapeFileStylesApart(HctDrawing* drawing) {
  EXPECT_EQ(hctTextStyleCount(drawing), 3);
  const struct {
    uint64_t handle;
    const char* fontFile;
  } cases[] = {{0x11, "romans"}, {0x27F, "ltypeshp.shx"}, {0x399, "other.shx"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fontFile);
    HctTextStyleRecord style;
    ASSERT_EQ(hctGetTextStyleByHandle(drawing, hctHandleFromU64(c.handle), &style), 1);
    EXPECT_STREQ(style.fontFile, c.fontFile);
  }
}
