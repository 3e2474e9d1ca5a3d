// The kitsat program on the corpus: every body of the sample drawings reads into a model that
// writes back the same records (SAB bodies also as SAT text), and the record counts agree with
// the toolkit's SAT parser.
#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <sstream>
#include <string>

#include "kit/tools/tests/kittool_run.h"
#include "tests/support/test_paths.h"

namespace {

using Counts = std::map<std::string, int>;

// A drawing of the shared folder: DWG by name, DXF under the name with its folder.
std::string drawing(const std::string& name) {
  return std::string(testDrawingsDir()) + (name.find('/') == std::string::npos ? "/dwg/" : "/") + name;
}

// kitsat's lines: handle -> (form and version, counts, verdict).
struct KitBody {
  std::string form;
  Counts counts;
  std::string verdict;
};

// The toolkit's names: the first component of a type name; an attribute it does not know is
// "IGNORED-attrib".
std::string toolkitName(const std::string& name) {
  const bool attribute = name.size() > 7 && name.compare(name.size() - 7, 7, "-attrib") == 0;
  return attribute ? "IGNORED-attrib" : name.substr(0, name.find('-'));
}

std::map<std::string, KitBody> kitsatBodies(const std::string& out) {
  static const std::regex line(R"((\w+) (\w+): (SA[TB] \d+): \d+ records \(([^)]*)\): (.*))");
  std::map<std::string, KitBody> bodies;
  std::istringstream lines(out);
  for (std::string text; std::getline(lines, text);) {
    std::smatch match;
    if (!std::regex_match(text, match, line)) {
      ADD_FAILURE() << "unexpected line: " << text;
      continue;
    }
    KitBody& body = bodies[match[2]];
    body.form = match[3];
    body.verdict = match[5];
    std::istringstream counts(match[4].str());
    for (std::string entry; std::getline(counts, entry, ',');) {
      std::istringstream parts(entry);
      std::string name;
      int count = 0;
      parts >> name >> count;
      body.counts[toolkitName(name)] += count;
    }
  }
  return bodies;
}

// hctsat's record names counted per entity handle.
std::map<std::string, Counts> hctsatCounts(const std::string& out) {
  std::map<std::string, Counts> counts;
  std::istringstream lines(out);
  Counts* current = nullptr;
  for (std::string text; std::getline(lines, text);) {
    std::istringstream words(text);
    std::string first, second;
    words >> first >> second;
    if (text.rfind("  -", 0) == 0) {
      if (current != nullptr) ++(*current)[second];
    } else if (!first.empty()) {
      current = &counts[second];
    }
  }
  return counts;
}

TEST(KittoolKitsat, EveryCorpusBodyWritesBackTheSameRecords) {
  std::map<std::string, int> forms;
  for (const char* name : {"r2000-sample.dwg", "r14-sample.dwg", "r13-example.dwg", "r14-example.dwg",
                           "r2004-sample.dwg", "r2007-sample.dwg", "r2010-sample.dwg", "dxf/3dsolids.dxf"}) {
    SCOPED_TRACE(name);
    const KittoolRun kit = kittoolRun("kitsat", drawing(name), false);
    ASSERT_EQ(kit.status, 0) << kit.out;
    for (const auto& [handle, body] : kitsatBodies(kit.out)) {
      EXPECT_EQ(body.verdict, body.form.substr(0, 3) == "SAB" ? "same; as SAT same" : "same") << handle;
      ++forms[body.form.substr(0, 3) == "SAB" ? "SAB" : body.form];
    }
  }
  EXPECT_EQ(forms, (std::map<std::string, int>{{"SAT 400", 3}, {"SAT 106", 9}, {"SAT 700", 5}, {"SAB", 9}}));
}

TEST(KittoolKitsat, RecordCountsAgreeWithTheToolkitsParser) {
  for (const char* name : {"r2000-sample.dwg", "r14-sample.dwg", "r13-example.dwg", "r14-example.dwg"}) {
    SCOPED_TRACE(name);
    const std::map<std::string, KitBody> kit = kitsatBodies(kittoolRun("kitsat", drawing(name), false).out);
    const std::map<std::string, Counts> toolkit = hctsatCounts(kittoolRun("hctsat", drawing(name), false).out);
    ASSERT_EQ(kit.size(), toolkit.size());
    for (const auto& [handle, body] : kit) {
      ASSERT_TRUE(toolkit.count(handle)) << handle;
      EXPECT_EQ(body.counts, toolkit.at(handle)) << handle;
    }
  }
}

// The elements a walk through the B-rep handles meets are the model's records: every body of
// the corpus, SAT and SAB of every version.
TEST(KittoolKitsat, WalksThroughTheBrepHandlesMeetEveryTopologyRecord) {
  static const std::regex walked(R"(; walked \(([^)]*)\)$)");
  int bodies = 0;
  for (const char* name : {"r2000-sample.dwg", "r14-sample.dwg", "r13-example.dwg", "r14-example.dwg",
                           "r2004-sample.dwg", "r2007-sample.dwg", "r2010-sample.dwg", "dxf/3dsolids.dxf"}) {
    SCOPED_TRACE(name);
    const KittoolRun kit = kittoolRun("kitsat", "--brep " + drawing(name), false);
    ASSERT_EQ(kit.status, 0) << kit.out;
    for (const auto& [handle, body] : kitsatBodies(kit.out)) {
      std::smatch match;
      ASSERT_TRUE(std::regex_search(body.verdict, match, walked)) << handle << ": " << body.verdict;
      Counts met;
      std::istringstream counts(match[1].str());
      for (std::string entry; std::getline(counts, entry, ',');) {
        std::istringstream parts(entry);
        std::string kind;
        parts >> kind >> met[kind];
      }
      for (const auto& [kind, count] : met) EXPECT_EQ(count, body.counts.count(kind) ? body.counts.at(kind) : 0) << handle << " " << kind;
      ++bodies;
    }
  }
  EXPECT_EQ(bodies, 26);
}

TEST(KittoolKitsat, UsageAndUnreadableDrawingsFail) {
  EXPECT_EQ(kittoolRun("kitsat", "").status, 2);
  const KittoolRun missing = kittoolRun("kitsat", "/nonexistent/drawing.dwg");
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.out.find("kitsat: /nonexistent/drawing.dwg: "), std::string::npos) << missing.out;
}

}  // namespace
