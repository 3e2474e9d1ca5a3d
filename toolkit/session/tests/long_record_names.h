// What the drawings made by toolkit/dxf/tests/data/make_long_record_names.py must show once
// read (from the file itself or from a copy of it): layers, blocks and text styles alike in
// their first 640 bytes stay apart, each entity finding its own record, and extended data
// finds its application, however long its name.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "toolkit/core/drawing.h"
#include "toolkit/core/entity_access.h"
#include "toolkit/core/entity_records.h"
#include "toolkit/core/header.h"
#include "toolkit/core/table_access.h"
#include "toolkit/core/table_records.h"
#include "toolkit/core/text_utf8.h"
#include "toolkit/core/xdata_item.h"
#include "toolkit/core/tests/drawing_builder.h"
#include "toolkit/session/drawing_session.h"
#include "toolkit/session/device_host.h"
#include "toolkit/session/tests/segment_device.h"
#include "tests/support/test_paths.h"

inline std::string longRecordNamesDrawing() {
  return std::string(testSourceDir()) + "/toolkit/dxf/tests/data/long_record_names.dxf";
}
inline std::string longApplicationNamesDrawing() {
  return std::string(testSourceDir()) + "/toolkit/dxf/tests/data/long_application_names.dxf";
}

// Each kept name is its record's name cut at a whole character with "~N" after it, within the
// 511 bytes a record holds, and no two are alike.
inline void expectKeptApart(const std::vector<std::string>& names, int32_t codePage, size_t count) {
  const std::regex kept("L{500}(?:Ж)*~[0-9]+");  // whole characters only
  std::set<std::string> distinct;
  for (const std::string& name : names) {
    EXPECT_LE(name.size(), 511u);
    const std::string utf8 = hctDrawingTextToUtf8(name.c_str(), codePage);
    if (utf8.rfind("LLLL", 0) != 0) continue;  // a name of its own ("0", "Standard", ...)
    EXPECT_TRUE(std::regex_match(utf8, kept)) << utf8.substr(480);
    distinct.insert(utf8);
  }
  EXPECT_EQ(distinct.size(), count);
}

// The colour of each segment model space draws, in order; with runs, a run of one colour once.
inline std::vector<int32_t> drawnColours(HctSession& session, bool runs) {
  session.SetDeviceRect({0, 0, 2000, 1000});
  EXPECT_TRUE(session.SelectLayout(0));
  ColourSegmentDevice device;
  EXPECT_TRUE(hctDrawInto(session, device));
  std::vector<int32_t> colours;
  for (const ColouredSegment& segment : device.segments)
    if (!runs || colours.empty() || colours.back() != segment.colour) colours.push_back(segment.colour);
  return colours;
}

inline void expectLongRecordNamesKeptApart(HctSession& session) {
  HctDrawing* drawing = session.drawing();
  ASSERT_NE(drawing, nullptr);
  const int32_t codePage = drawing->header->dwgcodepage;
  std::vector<std::string> layers, blocks, styles;
  HctLayerRecord layer;
  for (hctRewindLayers(drawing); hctNextLayer(drawing, &layer);) layers.push_back(layer.name);
  HctBlockRecord block;
  std::vector<std::string> blockEntityNames;  // of each block's BLOCK entity
  for (hctRewindBlocks(drawing); hctNextBlock(drawing, &block);) {
    blocks.push_back(block.name);
    HctEntityHeader header{};
    HctEntityData data{};
    for (hctRewindEntities(block.entities); hctNextEntity(block.entities, &header, &data);) {
      if (header.type == kHctEntBlock) blockEntityNames.push_back(data.block.name);
      hctFreeEntityData(drawing, &header, &data);
    }
  }
  HctTextStyleRecord style;
  for (hctRewindTextStyles(drawing); hctNextTextStyle(drawing, &style);) styles.push_back(style.name);
  {
    SCOPED_TRACE("layers");
    expectKeptApart(layers, codePage, 3);
  }
  {
    SCOPED_TRACE("blocks");
    expectKeptApart(blocks, codePage, 2);
    // Each BLOCK entity names its block as the block's record does.
    std::vector<std::string> long_;
    std::copy_if(blocks.begin(), blocks.end(), std::back_inserter(long_), [](const std::string& name) { return name.size() > 500; });
    std::vector<std::string> entityLong;
    std::copy_if(blockEntityNames.begin(), blockEntityNames.end(), std::back_inserter(entityLong),
                 [](const std::string& name) { return name.size() > 500; });
    EXPECT_EQ(entityLong, long_);
  }
  {
    SCOPED_TRACE("text styles");
    expectKeptApart(styles, codePage, 2);
  }

  // Each TEXT finds its own style: the first "txt.shx", the second "romans.shx".
  std::vector<std::string> fonts;
  HctEntityHeader header{};
  HctEntityData data{};
  for (hctRewindEntities(drawing->modelSpace); hctNextEntity(drawing->modelSpace, &header, &data);) {
    if (header.type == kHctEntText && hctGetTextStyleByHandle(drawing, data.text.style, &style) == 1)
      fonts.push_back(style.fontFile);
    hctFreeEntityData(drawing, &header, &data);
  }
  EXPECT_EQ(fonts, (std::vector<std::string>{"txt.shx", "romans.shx"}));

  // Each line is drawn in its own layer's colour (the one on the layer that is off is not
  // drawn), then each block's line in its own colour; the texts come after, in colour 7.
  EXPECT_EQ(drawnColours(session, true), (std::vector<int32_t>{1, 3, 2, 4, 7}));
}

// Each LINE's extended data stands under an application record of its own (1, 2, 3 by the
// value the data holds), whose name is within what an extended-data item holds.
inline void expectApplicationsFound(HctDrawing* drawing) {
  ASSERT_NE(drawing, nullptr);
  std::vector<std::pair<int, std::string>> found;  // the value and its application's name
  HctEntityHeader header{};
  for (hctRewindEntities(drawing->modelSpace); hctNextEntity(drawing->modelSpace, &header, nullptr);) {
    const std::vector<HctXdataItem> items = xdataItems(header.xdata);
    HctAppIdRecord application{};
    if (items.size() == 2 && items[0].code == 1001 && items[1].code == 1070 &&
        hctGetAppIdByHandle(drawing, items[0].value.handle, &application) == 1)
      found.emplace_back(items[1].value.int16, application.name);
    else
      found.emplace_back(items.size() == 2 ? items[1].value.int16 : 0, "");
  }
  std::set<std::string> names;
  ASSERT_EQ(found.size(), 3u);
  for (int value = 1; value <= 3; ++value) {
    SCOPED_TRACE(value);
    EXPECT_EQ(found[value - 1].first, value);
    EXPECT_FALSE(found[value - 1].second.empty());
    EXPECT_LE(found[value - 1].second.size(), 255u);
    names.insert(found[value - 1].second);
  }
  EXPECT_EQ(names.size(), 3u);
}
