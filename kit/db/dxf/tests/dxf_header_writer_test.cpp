// The HEADER section written for a version: presence of variables by version code, and the
// values whose form depends on the version or on other variables.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "kit/db/core/database/database.h"
#include "kit/db/core/database/database_impl.h"
#include "kit/db/core/tests/recording_services.h"
#include "kit/db/dxf/dxf_header_writer.h"
#include "kit/db/dxf/dxf_text_filer.h"
#include "kit/db/dxf/dxf_writer.h"
#include "kit/db/dxf/tests/dxf_filer_test_support.h"
#include "kit/db/module/tests/started_module_fixture.h"
#include "kit/rx/memory_stream.h"

namespace {

// A variable as written: its name and its value items.
struct Variable {
  std::string name;
  // Group code and value text in file order, so a point is three entries, such as 10, 20 and 30.
  // Values stay text, which lets tests check the written form, "0.0" rather than 0.
  std::vector<std::pair<int, std::string>> values;
};

// Splits the text at CR LF and takes the lines two by two as code and value. Code 9 opens a
// variable and the items after it become its values; items before the first code 9 and any of code
// 0 are dropped, so the section's own framing never shows up as a value.
std::vector<Variable> variablesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find("\r\n", start);
    // A last line without CR LF runs to the end of the text; start then passes the size and the
    // loop ends.
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    // Codes may be padded with spaces. Values lose their leading spaces too, and a line of nothing
    // but spaces becomes empty.
    line.erase(0, line.find_first_not_of(' '));
    lines.push_back(line);
    start = end + 2;
  }
  std::vector<Variable> variables;
  // An odd line at the end has no partner and is left out.
  for (std::size_t i = 0; i + 1 < lines.size(); i += 2) {
    // Throws when the line is no number, so a pairing that slipped by one line fails the test
    // instead of giving wrong variables.
    const int code = std::stoi(lines[i]);
    if (code == 9) variables.push_back({lines[i + 1], {}});
    else if (code != 0 && !variables.empty()) variables.back().values.emplace_back(code, lines[i + 1]);
  }
  return variables;
}

class DxfHeaderWriterTest : public StartedDwgModule {
 protected:
  // Writes only the header section into memory and parses it back. The version is handed to the
  // writer alone, while qvWriteDxfHeader gets just the filer and the database, so the writer has
  // to be built over the filer first and stay alive through the call.
  std::vector<Variable> header(QvDbDatabase& database, int version) {
    QvMemoryStreamPtr stream = QvMemoryStream::newStream(1024);
    auto filer = QvSmartPtr<QvDbDxfFiler>::adopt(new QvRxObjectImpl<QvDbAsciiDxfFiler>(stream.get()));
    QvDbFilerControllerPtr writer = QvDbFilerControllerPtr::adopt(new QvRxObjectImpl<QvDbDxfWriter>(filer.get(), version));
    qvWriteDxfHeader(*filer, database);
    std::string text(std::size_t(stream->length()), '\0');
    // Writing left the position at the end; without going back there would be nothing to read.
    stream->seek(0, kQvSeekFromStart);
    stream->getBytes(text.data(), std::uint32_t(text.size()));
    return variablesOf(text);
  }
  // Returns a copy, as callers pass the temporary that header() returns and look at the result
  // after it is gone.
  static std::optional<Variable> find(const std::vector<Variable>& variables, const std::string& name) {
    const auto at = std::find_if(variables.begin(), variables.end(), [&](const Variable& v) { return v.name == name; });
    if (at == variables.end()) return std::nullopt;
    return *at;
  }
  QvDbDatabasePtr newDrawing() { return qvCreateDatabase(&services_, true, 0); }
  QvStaticRxObject<RecordingServices> services_;
};

TEST_F(DxfHeaderWriterTest, VariablesArePresentByVersion) {
  const int versions[] = {16, 21, 23, 25};
  struct Case {
    const char* name;
    // Same order as versions: $DELOBJ, with only its second flag true, is expected at 21 alone.
    bool present[4];  // at the versions above
  };
  const Case cases[] = {
      {"$ACADMAINTVER", {false, true, true, true}}, {"$DWGCODEPAGE", {true, true, true, true}},
      {"$DRAGMODE", {true, true, false, false}},    {"$CELTSCALE", {false, true, true, true}},
      {"$DELOBJ", {false, true, false, false}},     {"$DIMSTYLE", {true, true, true, true}},
      {"$DIMFIT", {false, true, false, false}},     {"$DIMADEC", {false, false, true, true}},
      {"$DIMFXL", {false, false, false, false}},    {"$PELEVATION", {true, true, true, true}},
      {"$TDUCREATE", {false, false, true, true}},   {"$HANDLING", {true, true, false, false}},
      {"$HANDSEED", {true, true, true, true}},      {"$UCSBASE", {false, false, true, true}},
      {"$PUCSNAME", {true, true, true, true}},      {"$PINSBASE", {false, true, true, true}},
      {"$PICKSTYLE", {false, true, false, false}},  {"$PROXYGRAPHICS", {false, true, true, true}},
      {"$SORTENTS", {false, false, false, true}},   {"$XCLIPFRAME", {false, false, false, true}},
  };
  QvDbDatabasePtr database = newDrawing();
  for (int v = 0; v < 4; ++v) {
    const std::vector<Variable> variables = header(*database, versions[v]);
    // Stops here on an empty list, since front() below needs an element.
    ASSERT_FALSE(variables.empty());
    EXPECT_EQ(variables.front().name, "$ACADVER");
    for (const Case& c : cases)
      EXPECT_EQ(find(variables, c.name).has_value(), c.present[v]) << c.name << " at " << versions[v];
  }
}

TEST_F(DxfHeaderWriterTest, ValuesShapedByVersionAndOtherVariables) {
  QvDbDatabasePtr database = newDrawing();
  QvDbDatabaseImpl& impl = *database->databaseImpl();
  // Not 0 or 1, so the two forms differ: the cases expect 290 with "0" at version 28 and 280 with
  // "2" at 29.
  impl.header.xclipframe = 2;
  // A null id: the $DIMSTYLE case still expects a name, ISO-25.
  impl.header.dimstyle = QvDbObjectId();
  impl.header.measurement = 1;
  // Together with dimfrac below, expected at version 21 as the single value 8 of $DIMUNIT, a
  // number neither field holds.
  impl.dimlunit = 4;
  impl.dimfrac = 2;
  using Values = std::vector<std::pair<int, std::string>>;
  struct Case {
    int version;
    const char* name;
    Values values;  // empty: absent; a value "*" is any value
  };
  const Case cases[] = {
      {16, "$INSBASE", {{10, "0.0"}, {20, "0.0"}, {30, "0.0"}}},
      {11, "$INSBASE", {{10, "0.0"}, {20, "0.0"}}},
      {11, "$HANDSEED", {}},
      {13, "$EXTMIN", {{10, "*"}, {20, "*"}}},
      {14, "$EXTMIN", {{10, "*"}, {20, "*"}, {30, "*"}}},
      {28, "$XCLIPFRAME", {{290, "0"}}},
      {29, "$XCLIPFRAME", {{280, "2"}}},
      {23, "$DIMSTYLE", {{2, "ISO-25"}}},
      {21, "$DIMUNIT", {{70, "8"}}},
      {23, "$CEPSNID", {}},
  };
  for (const Case& c : cases) {
    const std::optional<Variable> found = find(header(*database, c.version), c.name);
    if (c.values.empty()) {
      EXPECT_FALSE(found) << c.name << " at " << c.version;
    } else {
      ASSERT_TRUE(found) << c.name << " at " << c.version;
      Values written = found->values;
      // Only values marked "*" are masked, codes are not. The loop stops at the shorter list, so a
      // missing or extra item still fails the comparison below.
      for (std::size_t i = 0; i < written.size() && i < c.values.size(); ++i)
        if (c.values[i].second == "*") written[i].second = "*";
      EXPECT_EQ(written, c.values) << c.name << " at " << c.version;
    }
  }
}

// A variable whose text is longer than a line holds is written cut to fit, and told by its name,
// each such variable once; the variables between them tell nothing.
TEST_F(DxfHeaderWriterTest, AVariableCutToFitALineIsToldByName) {
  QvDbDatabasePtr database = newDrawing();
  QvDbDatabaseImpl& impl = *database->databaseImpl();
  impl.header.menuname = QvString(std::u16string(3000, u'm').c_str());
  impl.header.hyperlinkbase = QvString(std::u16string(2500, u'p').c_str());
  // Drops whatever creating the drawing may have reported, as the whole list is compared below.
  services_.warnings.clear();
  const std::vector<Variable> variables = header(*database, 23);
  for (const char* name : {"$MENU", "$HYPERLINKBASE"}) {
    const std::optional<Variable> found = find(variables, name);
    ASSERT_TRUE(found) << name;
    ASSERT_EQ(found->values.size(), 1u) << name;
    EXPECT_EQ(found->values[0].second.size(), kQvDxfLongestValueLine) << name;
  }
  const std::u16string holder = u"units (a DXF line holds at most 2049 bytes), \"";
  // Compares order as well: $MENU has to be told before $HYPERLINKBASE. Each message quotes the
  // first 32 units of its text.
  EXPECT_EQ(services_.warnings,
            (std::vector<std::u16string>{
                u"String too long: a text of 3000 " + holder + std::u16string(32, u'm') +
                    u"...\", in header variable $MENU, cut to 2049 units",
                u"String too long: a text of 2500 " + holder + std::u16string(32, u'p') +
                    u"...\", in header variable $HYPERLINKBASE, cut to 2049 units"}));
}

// A host setting on: written as 1 where the version carries it.
TEST_F(DxfHeaderWriterTest, BlipModeFollowsTheHost) {
  QvDbDatabasePtr database = newDrawing();
  EXPECT_FALSE(find(header(*database, 21), "$BLIPMODE"));
  // Set on the host services, not in the database, so the same drawing written again at version 21
  // now carries the variable.
  services_.writeBLIPMODE(true);
  const std::optional<Variable> on = find(header(*database, 21), "$BLIPMODE");
  ASSERT_TRUE(on);
  EXPECT_EQ(on->values, (std::vector<std::pair<int, std::string>>{{70, "1"}}));
  // Still on, yet absent: the version decides before the setting does.
  EXPECT_FALSE(find(header(*database, 23), "$BLIPMODE"));
}

}  // namespace
