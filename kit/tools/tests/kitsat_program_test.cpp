// The kitsat program on the corpus: every body of the sample drawings reads into a model that
// writes back the same records (SAB bodies also as SAT text), and the record counts agree with
// the toolkit's SAT parser.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "kit/modeler/acis/acis_file.h"
#include "kit/modeler/acis/acis_record_tokens.h"
#include "kit/rx/memory_stream.h"
#include "kit/tools/tests/kittool_run.h"
#include "tests/support/test_paths.h"
#include "tests/support/test_scratch.h"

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

// The program's ACIS data: its tests' solids and its parser's fuzz seeds, read as data.
std::vector<std::filesystem::path> toolkitSatFiles() {
  std::vector<std::filesystem::path> files;
  for (const char* folder : {"/toolkit/solids/tests/data", "/toolkit/solids/fuzz/sat_seeds"})
    for (const auto& entry : std::filesystem::directory_iterator(std::string(testSourceDir()) + folder))
      if (entry.path().extension() == ".sat") files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  return files;
}

QvMemoryStreamPtr streamOfFile(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  QvMemoryStreamPtr stream = QvMemoryStream::newStream();
  if (!bytes.empty()) stream->putBytes(bytes.data(), std::uint32_t(bytes.size()));
  stream->rewind();
  return stream;
}

std::string textOf(QvStreamBuf& stream) {
  std::string bytes(std::size_t(stream.length()), '\0');
  stream.rewind();
  if (!bytes.empty()) stream.getBytes(bytes.data(), std::uint32_t(bytes.size()));
  return bytes;
}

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

// What kitsat's walk through the B-rep handles met, by kind, from a body's verdict.
Counts walkedCounts(const std::string& verdict) {
  static const std::regex walked(R"(; walked \(([^)]*)\)$)");
  std::smatch match;
  Counts met;
  if (!std::regex_search(verdict, match, walked)) {
    ADD_FAILURE() << "no walk in " << verdict;
    return met;
  }
  std::istringstream counts(match[1].str());
  for (std::string entry; std::getline(counts, entry, ',');) {
    std::istringstream parts(entry);
    std::string kind;
    parts >> kind >> met[kind];
  }
  return met;
}

// The elements a walk through the B-rep handles meets are the model's records: every body of
// the corpus, SAT and SAB of every version.
TEST(KittoolKitsat, WalksThroughTheBrepHandlesMeetEveryTopologyRecord) {
  int bodies = 0;
  for (const char* name : {"r2000-sample.dwg", "r14-sample.dwg", "r13-example.dwg", "r14-example.dwg",
                           "r2004-sample.dwg", "r2007-sample.dwg", "r2010-sample.dwg", "dxf/3dsolids.dxf"}) {
    SCOPED_TRACE(name);
    const KittoolRun kit = kittoolRun("kitsat", "--brep " + drawing(name), false);
    ASSERT_EQ(kit.status, 0) << kit.out;
    for (const auto& [handle, body] : kitsatBodies(kit.out)) {
      const Counts met = walkedCounts(body.verdict);
      ASSERT_FALSE(met.empty()) << handle;
      for (const auto& [kind, count] : met) EXPECT_EQ(count, body.counts.count(kind) ? body.counts.at(kind) : 0) << handle << " " << kind;
      ++bodies;
    }
  }
  EXPECT_EQ(bodies, 26);
}

// The SAB bodies of the 2004 to 2010 samples reach their R2000 copies as SAT 400, which the
// toolkit's parser reads with the lumps, shells, faces, loops, coedges, edges and vertices the
// walk through the B-rep handles meets in the original body.
TEST(KittoolKitsat, SabBodiesCopiedAt400ParseWithTheCountsTheirWalkMeets) {
  int bodies = 0;
  for (const char* name : {"r2004-sample.dwg", "r2007-sample.dwg", "r2010-sample.dwg"}) {
    SCOPED_TRACE(name);
    const std::string copy = testScratchPath(std::string("at400_") + name);
    ASSERT_EQ(kittoolRun("kitresave", drawing(name) + " " + copy).status, 0);
    const KittoolRun parsed = kittoolRun("hctsat", copy, false);
    ASSERT_EQ(parsed.status, 0) << parsed.out;
    const std::map<std::string, Counts> toolkit = hctsatCounts(parsed.out);
    const KittoolRun kit = kittoolRun("kitsat", "--brep " + drawing(name), false);
    ASSERT_EQ(kit.status, 0) << kit.out;
    for (const auto& [handle, body] : kitsatBodies(kit.out)) {
      ASSERT_EQ(body.form.substr(0, 3), "SAB") << handle;
      ASSERT_TRUE(toolkit.count(handle)) << handle << "\n" << parsed.out;
      for (const auto& [kind, count] : walkedCounts(body.verdict)) {
        const Counts& copied = toolkit.at(handle);
        EXPECT_EQ(copied.count(kind) ? copied.at(kind) : 0, count) << handle << " " << kind;
      }
      ++bodies;
    }
    std::size_t at400 = 0;
    for (std::size_t at = parsed.out.find(" version 400 result 4 "); at != std::string::npos;
         at = parsed.out.find(" version 400 result 4 ", at + 1))
      ++at400;
    EXPECT_EQ(at400, toolkit.size());
  }
  EXPECT_EQ(bodies, 9);
}

// A record's name as the toolkit's parser prints it: an attribute's whole, another's first
// component ("intcurve" for "intcurve-curve").
std::string parserName(const std::string& name) {
  const bool attribute = name.size() > 7 && name.compare(name.size() - 7, 7, "-attrib") == 0;
  return attribute ? name : name.substr(0, name.find('-'));
}

// A SAT file read as a model writes back the same records in its own version (SAT, and SAB
// from version 200: below, SAT keeps whether a logical was spelled as a word, which SAB does not
// hold); written at version 400 the toolkit's parser reads it (result 4) with the same records
// by name. The model keeps its bodies first (behind a header record): a file that puts its body
// last, every pointer of it null, is compared with the body moved first. Answers the text written at 400.
std::string checkWritesBackAndParsesAt400(const std::filesystem::path& path, bool keptWhole) {
  const std::string name = path.filename().string();
  QvMemoryStreamPtr data = streamOfFile(path);
  ACIS::TokenModel read = ACIS::readTokenModel(*data);
  std::stable_partition(read.records.begin(), read.records.end(),
                        [](const ACIS::TokenRecord& record) { return record.name == "asmheader" || record.name == "body"; });
  data->rewind();
  ACIS::File model;
  std::uint32_t word = 0;
  EXPECT_TRUE(model.readFromStream(data.get(), &word, true, false));
  EXPECT_EQ(model.keepsUnreadRecords(), keptWhole);
  QvMemoryStreamPtr own = QvMemoryStream::newStream();
  EXPECT_TRUE(model.exportSat(*own, word, true));
  own->rewind();
  EXPECT_EQ(ACIS::firstDifference(read, ACIS::readTokenModel(*own)), -1) << textOf(*own);
  if (qvAcisVersionOf(word) >= 200) {
    QvMemoryStreamPtr sab = QvMemoryStream::newStream(), again = QvMemoryStream::newStream();
    EXPECT_TRUE(model.exportSat(*sab, kQvAcisSab | qvAcisVersionOf(word), true));
    sab->rewind();
    ACIS::File binary;
    EXPECT_TRUE(binary.readFromStream(sab.get(), nullptr, true, false));
    EXPECT_TRUE(binary.exportSat(*again, word, true));
    again->rewind();
    EXPECT_EQ(ACIS::firstDifference(read, ACIS::readTokenModel(*again)), -1) << textOf(*again);
  }

  QvMemoryStreamPtr at400 = QvMemoryStream::newStream();
  EXPECT_TRUE(model.exportSat(*at400, kQvAcisSat | 400u, true));
  const std::string text = textOf(*at400);
  const std::string written = testScratchPath("at400_" + name);
  std::ofstream(written, std::ios::binary) << text;
  const KittoolRun parsed = kittoolRun("hctsat", written, false);
  EXPECT_EQ(parsed.status, 0) << parsed.out;
  EXPECT_NE(parsed.out.find(" version 400 result 4 "), std::string::npos) << parsed.out;
  Counts kit, toolkit;
  for (const ACIS::TokenRecord& record : read.records)
    if (record.name != "asmheader") ++kit[parserName(record.name)];  // a newer version's header record
  std::istringstream lines(parsed.out);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    std::string number, record;
    if (line.rfind("  -", 0) == 0 && words >> number >> record) ++toolkit[record];
  }
  EXPECT_EQ(toolkit, kit) << parsed.out;
  return text;
}

// Every record of the program's SAT files reads as its class, writes back the same and parses
// at 400.
TEST(KittoolKitsat, ToolkitSatFilesReadAsTheirClassesAndParseAt400) {
  const std::set<std::string> keptWhole = {
      // A summary's closure word ("x") that is none of the closures, and a blend whose radius
      // is a number and a curve where a blend holds a radius record and its cross section.
      "blend_summary_500.sat",
  };
  const std::set<std::string> damaged = {"subtypes_and_bad_pointers.sat"};
  std::size_t files = 0;
  for (const std::filesystem::path& path : toolkitSatFiles()) {
    const std::string name = path.filename().string();
    SCOPED_TRACE(name);
    if (damaged.count(name) > 0) {
      QvMemoryStreamPtr data = streamOfFile(path);
      ACIS::File model;
      EXPECT_FALSE(model.readFromStream(data.get(), nullptr, true, false));
      continue;
    }
    checkWritesBackAndParsesAt400(path, keptWhole.count(name) > 0);
    ++files;
  }
  EXPECT_GT(files, 0u);  // the folders were found
}

// Helices (one with its radius growing, one reversed about an axis along x) written at 400 are
// the law curves of their formulas, which the toolkit's parser reads.
TEST(KittoolKitsat, HelicesWrittenAt400AreLawCurvesTheToolkitParses) {
  const std::string text = checkWritesBackAndParsesAt400(
      std::string(testSourceDir()) + "/kit/modeler/acis/fuzz/stream_seeds/helix_21500.sat", false);
  EXPECT_EQ(text.find("helix"), std::string::npos) << text;
  for (const char* law :
       {"(VEC(2.000000,0.000000,0.000000)*COS(X)+VEC(0.000000,2.000000,0.000000)*SIN(X))*(1+X*0.000000)+"
        "X*VEC(0.000000,0.000000,0.159155)+VEC(0.000000,0.000000,0.000000)",
        "(VEC(0.000000,0.000000,1.500000)*COS(X)+VEC(0.000000,1.500000,0.000000)*SIN(X))*(1+X*0.039789)+"
        "X*VEC(-0.318310,0.000000,0.000000)+VEC(1.000000,2.000000,3.000000)"})
    EXPECT_NE(text.find(law), std::string::npos) << text;
}

TEST(KittoolKitsat, UsageAndUnreadableDrawingsFail) {
  EXPECT_EQ(kittoolRun("kitsat", "").status, 2);
  const KittoolRun missing = kittoolRun("kitsat", "/nonexistent/drawing.dwg");
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.out.find("kitsat: /nonexistent/drawing.dwg: "), std::string::npos) << missing.out;
}

}  // namespace
