#include "frontend/pdf/pdf_api.h"
#include "frontend/pdf/pdf_writer.h"

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "pdf_test_support.h"

namespace {

using pdftest::TempFolder;

using pdftest::kA4Height;
using pdftest::kA4Width;
using pdftest::kPointsPerMillimetre;

// Names in folder, sorted.
// The sizes of the files this process has open in folder that have no name there (a document
// being written), found through the process's descriptors.
std::vector<uint64_t> UnnamedFileSizes(const std::filesystem::path& folder) {
  std::vector<uint64_t> sizes;
  const std::string lead = std::filesystem::canonical(folder).string() + "/#";
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", error)) {
    std::error_code linkError;
    const std::string target = std::filesystem::read_symlink(entry.path(), linkError).string();
    if (linkError || !target.starts_with(lead) || !target.ends_with(" (deleted)")) continue;
    struct stat status {};
    if (::stat(entry.path().c_str(), &status) == 0) sizes.push_back(uint64_t(status.st_size));
  }
  return sizes;
}

std::vector<std::string> Entries(const std::filesystem::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    names.insert(entry.path().filename().string());
  return {names.begin(), names.end()};
}

// Owns a PDF handle, deleting it (and so any unfinished file) at the end.
struct Handle {
  explicit Handle(std::vector<std::string>* warnings = nullptr)
      : pdf(PDF_new_with_warnings([warnings](const std::string& message) {
          if (warnings) warnings->push_back(message);
        })) {}
  ~Handle() { PDF_delete(pdf); }
  PDF* pdf;
};

// Brings a fresh writer writing `path` into `scope`.
void Reach(PDF* pdf, PdfScope scope, const std::filesystem::path& path) {
  if (scope == PdfScope::Object) return;
  ASSERT_EQ(PDF_open_file(pdf, path.c_str()), 1);
  if (scope == PdfScope::Document) return;
  PDF_begin_page(pdf, 200, 100);
  if (scope == PdfScope::Page) return;
  PDF_moveto(pdf, 1, 2);
}

struct ScopeCase {
  const char* call;
  std::function<void(PDF*)> run;
  std::set<PdfScope> allowed;
};

TEST(PdfWriter, CallsFollowTheScopeRules) {
  using enum PdfScope;
  const std::vector<ScopeCase> cases = {
      {"begin_page", [](PDF* p) { PDF_begin_page(p, 100, 100); }, {Document}},
      {"end_page", [](PDF* p) { PDF_end_page(p); }, {Page}},
      {"translate", [](PDF* p) { PDF_translate(p, 5, 5); }, {Page}},
      {"setlinewidth", [](PDF* p) { PDF_setlinewidth(p, 2); }, {Page}},
      {"setlinecap", [](PDF* p) { PDF_setlinecap(p, 1); }, {Page}},
      {"setcolor", [](PDF* p) { PDF_setcolor(p, "fill", "rgb", 1, 0, 0, 0); }, {Document, Page}},
      {"setcolor_rgb", [](PDF* p) { PDF_setcolor_rgb(p, PdfColourTarget::Both, {1, 0, 0}); }, {Document, Page}},
      {"moveto", [](PDF* p) { PDF_moveto(p, 3, 4); }, {Page, Path}},
      {"lineto", [](PDF* p) { PDF_lineto(p, 3, 4); }, {Path}},
      {"lineto_points", [](PDF* p) { PDF_lineto_points(p, std::vector<DevicePoint>{{3, 4}}, 0.5f); }, {Path}},
      {"rect", [](PDF* p) { PDF_rect(p, 0, 0, 5, 5); }, {Page, Path}},
      {"fill", [](PDF* p) { PDF_fill(p); }, {Path}},
      {"fill_stroke", [](PDF* p) { PDF_fill_stroke(p); }, {Path}},
      {"stroke", [](PDF* p) { PDF_stroke(p); }, {Path}},
      {"add_bookmark", [](PDF* p) { PDF_add_bookmark(p, "b", 0, 1); }, {Page}},
      {"set_info", [](PDF* p) { PDF_set_info(p, "Title", "t"); }, {Object, Document, Page}},
  };
  for (const ScopeCase& c : cases) {
    for (PdfScope scope : {Object, Document, Page, Path}) {
      SCOPED_TRACE(std::string(c.call) + " in " + PdfScopeName(scope));
      TempFolder folder;
      Handle h;
      Reach(h.pdf, scope, folder.file("scope.pdf"));
      EXPECT_STREQ(PDF_get_text_parameter(h.pdf, "scope", 0), PdfScopeName(scope));
      EXPECT_EQ(PDF_get_scope(h.pdf), scope);
      if (c.allowed.count(scope) != 0) {
        EXPECT_NO_THROW(c.run(h.pdf));
        continue;
      }
      try {
        c.run(h.pdf);
        ADD_FAILURE() << "no error";
      } catch (const PdfError& error) {
        EXPECT_EQ(error.errorClass(), PdfErrorClass::Runtime) << error.what();
      }
      // After an error the writer refuses everything but deletion and the scope question.
      EXPECT_STREQ(PDF_get_text_parameter(h.pdf, "scope", 0), PdfScopeName(scope));
      EXPECT_EQ(PDF_get_scope(h.pdf), scope);
      EXPECT_THROW(PDF_set_info(h.pdf, "Title", "t"), PdfError);
    }
  }
}

TEST(PdfWriter, WritesInformationPagesAndTwoLevelOutlines) {
  TempFolder folder;
  const auto path = folder.file("combined.pdf");
  std::vector<std::string> warnings;
  {
    Handle h(&warnings);
    ASSERT_EQ(PDF_open_file(h.pdf, path.c_str()), 1);
    PDF_set_info(h.pdf, "Keywords", "cad, pdf");
    PDF_set_info(h.pdf, "Subject", "Floor plans");
    PDF_set_info(h.pdf, "Title", "Plans (draft)");
    PDF_set_info(h.pdf, "Author", "J\xC3\xBCrgen M\xC3\xBCller");
    PDF_set_info(h.pdf, "Application", "Mireval");
    PDF_set_info(h.pdf, "Creator", "Mireval");
    PDF_set_info(h.pdf, "Producer", "Mireval");
    const struct {
      const char* drawing;
      std::vector<const char*> layouts;
    } drawings[] = {{"plan.dwg", {"Model", "Layout1"}},
                    {"\xE5\x9B\xB3\xE9\x9D\xA2 \xC3\xA9t\xC3\xA9.dxf", {"Model"}}};
    for (const auto& d : drawings) {
      int32_t parent = 0;
      for (const char* layout : d.layouts) {
        PDF_begin_page(h.pdf, kA4Width, kA4Height);
        PDF_translate(h.pdf, 28, 28);
        PDF_setlinewidth(h.pdf, 0.5f);
        if (parent == 0) parent = PDF_add_bookmark(h.pdf, d.drawing, 0, 1);
        PDF_add_bookmark(h.pdf, layout, parent, 0);
        PDF_moveto(h.pdf, 0, 0);
        PDF_lineto(h.pdf, 100, 100);
        PDF_stroke(h.pdf);
        PDF_end_page(h.pdf);
      }
    }
    PDF_close(h.pdf);
  }
  // Only the attempt to set "Producer" warned.
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("Producer"), std::string::npos);

  pdftest::ExpectQpdfClean(path);
  auto info = pdftest::PdfInfo(path);
  if (!info.empty()) {
    EXPECT_EQ(info["Pages"], "3");
    EXPECT_EQ(info["Page size"].substr(0, 21), "595.238 x 841.837 pts");
    EXPECT_EQ(info["Title"], "Plans (draft)");
    EXPECT_EQ(info["Author"], "J\xC3\xBCrgen M\xC3\xBCller");
    EXPECT_EQ(info["Subject"], "Floor plans");
    EXPECT_EQ(info["Keywords"], "cad, pdf");
    EXPECT_EQ(info["Creator"], "Mireval");
    EXPECT_EQ(info["Application"], "Mireval");
    EXPECT_EQ(info["Producer"], std::string(PdfWriter::kProducer));
    EXPECT_EQ(info.count("CreationDate"), 0u);  // no time stamp unless asked
  }
  // The outline tree as qpdf sees it: one open entry per drawing, its layouts beneath, each
  // pointing at its page.
  EXPECT_EQ(pdftest::OutlineTree(path),
            "0 open p1 plan.dwg\n"
            "1 open p1 Model\n"
            "1 open p2 Layout1\n"
            "0 open p3 \xE5\x9B\xB3\xE9\x9D\xA2 \xC3\xA9t\xC3\xA9.dxf\n"
            "1 open p3 Model\n");
}

TEST(PdfWriter, ClosedEntriesHideTheirChildren) {
  TempFolder folder;
  const auto path = folder.file("outline.pdf");
  {
    Handle h;
    ASSERT_EQ(PDF_open_file(h.pdf, path.c_str()), 1);
    PDF_begin_page(h.pdf, 100, 100);
    const int32_t a = PDF_add_bookmark(h.pdf, "a", 0, 0);
    const int32_t b = PDF_add_bookmark(h.pdf, "b", a, 1);
    PDF_add_bookmark(h.pdf, "c", b, 0);
    PDF_end_page(h.pdf);
    PDF_begin_page(h.pdf, 100, 100);
    PDF_add_bookmark(h.pdf, "d", a, 0);
    PDF_add_bookmark(h.pdf, "e", 0, 1);
    EXPECT_THROW(PDF_add_bookmark(h.pdf, "f", 9, 1), PdfError);  // no such parent
    // The failed call leaves the document unusable; deleting it removes the file.
  }
  EXPECT_FALSE(std::filesystem::exists(path));
  {
    Handle h;
    ASSERT_EQ(PDF_open_file(h.pdf, path.c_str()), 1);
    PDF_begin_page(h.pdf, 100, 100);
    const int32_t a = PDF_add_bookmark(h.pdf, "a", 0, 0);
    const int32_t b = PDF_add_bookmark(h.pdf, "b", a, 1);
    EXPECT_EQ(PDF_add_bookmark(h.pdf, "c", b, 0), 3);
    PDF_end_page(h.pdf);
    PDF_begin_page(h.pdf, 100, 100);
    PDF_add_bookmark(h.pdf, "d", a, 0);
    PDF_add_bookmark(h.pdf, "e", 0, 1);
    PDF_end_page(h.pdf);
    PDF_close(h.pdf);
  }
  pdftest::ExpectQpdfClean(path);
  const std::string tree = pdftest::OutlineTree(path);
  if (!tree.empty()) {
    EXPECT_EQ(tree, "0 closed p1 a\n1 open p1 b\n2 open p1 c\n1 open p2 d\n0 open p2 e\n");
  }
  // Counts: root sees a and e; a (closed) would show b, c and d; b (open) shows c.
  const std::string bytes = pdftest::ReadFile(path);
  EXPECT_NE(bytes.find("/Type /Outlines /First"), std::string::npos);
  EXPECT_NE(bytes.find("/Count 2 >>"), std::string::npos);
  EXPECT_NE(bytes.find("/Count -3 /Dest"), std::string::npos);
  EXPECT_NE(bytes.find("/Count 1 /Dest"), std::string::npos);
}

TEST(PdfWriter, WarningsNeverStopTheDocument) {
  TempFolder folder;
  const auto path = folder.file("warned.pdf");
  std::vector<std::string> warnings;
  {
    Handle h(&warnings);
    ASSERT_EQ(PDF_open_file(h.pdf, path.c_str()), 1);
    PDF_set_info(h.pdf, "Title", "");                     // empty value
    PDF_set_info(h.pdf, "Producer", "someone else");      // fixed key
    PDF_set_info(h.pdf, "Trapped", "Maybe");              // not a Trapped value
    PDF_set_info(h.pdf, "CreationDate", "yesterday");     // not a PDF date
    PDF_set_info(h.pdf, "ModDate", "D:20260102030405Z");  // accepted
    PDF_set_info(h.pdf, "Subject", "first");
    PDF_set_info(h.pdf, "Subject", "second");  // replaces
    PDF_begin_page(h.pdf, 2, 20000);           // outside 3 to 14400
    PDF_end_page(h.pdf);
    PDF_close(h.pdf);
  }
  EXPECT_EQ(warnings.size(), 5u);
  pdftest::ExpectQpdfClean(path);
  const std::string bytes = pdftest::ReadFile(path);
  EXPECT_NE(bytes.find("<< /ModDate (D:20260102030405Z) /Subject (second) /Producer ("),
            std::string::npos);
  EXPECT_EQ(bytes.find("someone else"), std::string::npos);
}

// Calls that fail with an error of a given class; none of them ends the process.
struct ErrorCase {
  const char* what;
  std::function<void(PDF*)> run;
  PdfErrorClass expected;
};

TEST(PdfWriter, ErrorsAreThrownAndTheHalfWrittenFileIsRemoved) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Begins a page, then makes the failing call.
  const auto onPage = [](std::function<void(PDF*)> call) {
    return [call](PDF* p) {
      PDF_begin_page(p, 9, 9);
      call(p);
    };
  };
  using enum PdfErrorClass;
  const std::vector<ErrorCase> cases = {
      {"close without a page", [](PDF* p) { PDF_close(p); }, Runtime},
      {"zero page width", [](PDF* p) { PDF_begin_page(p, 0, 100); }, Value},
      {"infinite coordinate", onPage([&](PDF* p) { PDF_moveto(p, inf, 0); }), Value},
      {"NaN line width", onPage([&](PDF* p) { PDF_setlinewidth(p, nan); }), Value},
      {"negative line width", onPage([](PDF* p) { PDF_setlinewidth(p, -1); }), Value},
      {"line cap 3", onPage([](PDF* p) { PDF_setlinecap(p, 3); }), Value},
      {"colour above 1", onPage([](PDF* p) { PDF_setcolor(p, "fill", "rgb", 1.5f, 0, 0, 0); }), Value},
      {"unknown colour space", [](PDF* p) { PDF_setcolor(p, "fill", "cmyk", 0, 0, 0, 0); }, Value},
      {"unknown colour target", [](PDF* p) { PDF_setcolor(p, "text", "rgb", 0, 0, 0, 0); }, Value},
      {"empty info key", [](PDF* p) { PDF_set_info(p, "", "x"); }, Value},
      {"null text", [](PDF* p) { PDF_set_info(p, "Title", nullptr); }, Value},
      {"unknown parameter", [](PDF* p) { PDF_get_text_parameter(p, "fontname", 0); }, Value},
      {"page left open", onPage([](PDF* p) { PDF_close(p); }), Runtime},
  };

  for (const ErrorCase& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder folder;
    const auto path = folder.file("failed.pdf");
    {
      Handle h;
      ASSERT_EQ(PDF_open_file(h.pdf, path.c_str()), 1);
      try {
        c.run(h.pdf);
        ADD_FAILURE() << "no error";
      } catch (const PdfError& error) {
        EXPECT_EQ(error.errorClass(), c.expected) << error.what();
      }
      // Nothing is in the folder while the document is being written: its file has no name
      // until the document is closed.
      EXPECT_TRUE(Entries(path.parent_path()).empty());
      EXPECT_EQ(UnnamedFileSizes(path.parent_path()).size(), 1u);
    }
    EXPECT_TRUE(UnnamedFileSizes(path.parent_path()).empty());
    EXPECT_TRUE(Entries(path.parent_path()).empty());
  }
}

TEST(PdfWriter, OpenFailsWithMinusOneAndTheWriterStaysUsable) {
  TempFolder folder;
  Handle h;
  EXPECT_EQ(PDF_open_file(h.pdf, folder.file("missing/out.pdf").c_str()), -1);
  EXPECT_STREQ(PDF_get_errmsg(h.pdf), "No such file or directory");
  EXPECT_EQ(PDF_open_file(h.pdf, ""), -1);
  EXPECT_EQ(PDF_open_file(h.pdf, folder.file("").c_str()), -1);  // a folder
  EXPECT_STREQ(PDF_get_errmsg(h.pdf), "Is a directory");
  const auto fifo = folder.file("fifo");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_EQ(PDF_open_file(h.pdf, fifo.c_str()), -1);  // never waits for a reader
  EXPECT_STREQ(PDF_get_errmsg(h.pdf), "Invalid argument");
  EXPECT_TRUE(std::filesystem::exists(fifo));
  EXPECT_STREQ(PDF_get_text_parameter(h.pdf, "scope", 0), "object");
  EXPECT_EQ(PDF_open_file(h.pdf, folder.file("out.pdf").c_str()), 1);
  EXPECT_STREQ(PDF_get_errmsg(h.pdf), "");
  EXPECT_THROW(PDF_begin_page(nullptr, 10, 10), PdfError);
  PDF_delete(nullptr);
}

TEST(PdfWriter, AFullDiskIsAnIoErrorAndKeepsTheEarlierFile) {
  TempFolder folder;
  const auto path = folder.file("full.pdf");
  std::ofstream(path) << "earlier";
  // A file size limit stands in for a full disk.
  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  const auto savedSignal = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = saved;
  small.rlim_cur = 64 * 1024;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  PdfErrorClass errorClass = PdfErrorClass::Unknown;
  std::string message;
  {
    Handle h;
    ASSERT_EQ(PDF_open_file(h.pdf, path.c_str()), 1);
    try {
      PDF_begin_page(h.pdf, 595, 842);
      PDF_moveto(h.pdf, 0, 0);
      for (int64_t i = 0; i < 400000; ++i) {
        PDF_lineto(h.pdf, static_cast<float>(i * 7919 % 595), static_cast<float>(i * 104729 % 842));
      }
      PDF_stroke(h.pdf);
      PDF_end_page(h.pdf);
      PDF_close(h.pdf);
    } catch (const PdfError& error) {
      errorClass = error.errorClass();
      message = error.message();
    }
  }
  ::setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, savedSignal);
  EXPECT_EQ(errorClass, PdfErrorClass::IO);
  EXPECT_EQ(message, "could not write '" + path.string() + "' (File too large)");
  EXPECT_EQ(Entries(folder.file("")), std::vector<std::string>{"full.pdf"});
  EXPECT_EQ(pdftest::ReadFile(path), "earlier");
}

// Writes a one-page document to path through a new writer; closes it when close is set.
void WriteOnePage(const std::filesystem::path& path, bool close) {
  Handle h;
  ASSERT_EQ(PDF_open_file(h.pdf, path.c_str()), 1);
  PDF_begin_page(h.pdf, 100, 100);
  PDF_end_page(h.pdf);
  if (close) PDF_close(h.pdf);
}

// The document is written under a hidden temporary name beside its own (created with the
// umask's mode) and replaces an earlier file of its name only when closed; a link to a file
// is followed, so the file it points to is replaced and the link stays.
TEST(PdfWriter, TheFileIsReplacedOnlyWhenTheDocumentIsClosed) {
  TempFolder folder;
  const auto path = folder.file("out.pdf");
  std::ofstream(path) << "earlier";
  const mode_t savedMask = ::umask(022);
  {
    Handle h;
    ASSERT_EQ(PDF_open_file(h.pdf, path.c_str()), 1);
    PDF_begin_page(h.pdf, 100, 100);
    PDF_end_page(h.pdf);
    EXPECT_EQ(Entries(folder.file("")), std::vector<std::string>{"out.pdf"});
    EXPECT_EQ(UnnamedFileSizes(folder.file("")).size(), 1u);
    EXPECT_EQ(pdftest::ReadFile(path), "earlier");
    PDF_close(h.pdf);
  }
  ::umask(savedMask);
  EXPECT_EQ(Entries(folder.file("")), std::vector<std::string>{"out.pdf"});
  struct stat status {};
  ASSERT_EQ(::stat(path.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0644u);
  pdftest::ExpectQpdfClean(path);

  WriteOnePage(path, false);  // deleted unfinished: the closed document stays
  EXPECT_EQ(Entries(folder.file("")), std::vector<std::string>{"out.pdf"});
  pdftest::ExpectQpdfClean(path);

  const auto link = folder.file("link.pdf");
  std::filesystem::create_directories(folder.file("real"));
  std::ofstream(folder.file("real/target.pdf")) << "earlier";
  std::filesystem::create_symlink(folder.file("real/target.pdf"), link);
  WriteOnePage(link, true);
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  pdftest::ExpectQpdfClean(folder.file("real/target.pdf"));
  EXPECT_EQ(Entries(folder.file("real")), std::vector<std::string>{"target.pdf"});
}

// The decompressed content of the only page of a one-page document drawn by `draw`.
std::string PageContent(const std::function<void(PDF*)>& draw) {
  TempFolder folder;
  const auto path = folder.file("page.pdf");
  {
    Handle h;
    EXPECT_EQ(PDF_open_file(h.pdf, path.c_str()), 1);
    PDF_begin_page(h.pdf, 300, 200);
    draw(h.pdf);
    PDF_end_page(h.pdf);
    PDF_close(h.pdf);
  }
  pdftest::ExpectQpdfClean(path);
  const auto pages = pdftest::PagesContents(path);
  EXPECT_EQ(pages.size(), 1u);
  if (pages.empty()) return "";
  EXPECT_FALSE(pages[0].array);
  EXPECT_EQ(pages[0].streams.size(), 1u);
  return pages[0].joined();
}

TEST(PdfWriter, UnchangedStateIsNotRepeated) {
  const std::string content = PageContent([](PDF* p) {
    PDF_translate(p, 28.5f, 28.5f);
    PDF_setlinewidth(p, 1);  // the default: nothing written
    PDF_setlinewidth(p, 0.25f);
    PDF_setlinewidth(p, 0.25f);
    PDF_setlinecap(p, 1);
    PDF_setlinecap(p, 1);
    PDF_setcolor(p, "stroke", "rgb", 0, 0, 0, 0);  // the default black: nothing written
    PDF_setcolor(p, "stroke", "rgb", 1, 0, 0, 0);
    PDF_setcolor(p, "stroke", "rgb", 1, 0, 0, 0);
    PDF_setcolor(p, "fill", "rgb", 1, 0, 0, 0);
    PDF_setcolor(p, "both", "rgb", 1, 0, 0, 0);
    PDF_moveto(p, 0, 0);
    PDF_lineto(p, 10.125f, -3.5f);
    PDF_stroke(p);
    PDF_rect(p, 1, 2, 3, 4);
    PDF_fill_stroke(p);
    PDF_moveto(p, 5, 5);
    PDF_lineto(p, 6, 5);
    PDF_lineto(p, 6, 6);
    PDF_fill(p);
  });
  EXPECT_EQ(content,
            "1 0 0 1 28.5 28.5 cm\n0.25 w\n1 J\n1 0 0 RG\n1 0 0 rg\n"
            "0 0 m\n10.125 -3.5 l\nS\n1 2 3 4 re\nB\n5 5 m\n6 5 l\n6 6 l\nf\n");
}

// A form is found by its key alone: the id tried first (that of a key found before) gives
// the answer only when its form is the one under the key.
TEST(PdfWriter, AFormIsFoundByItsKeyWhicheverIdIsTried) {
  TempFolder folder;
  PdfWriter writer([](const std::string&) {});
  ASSERT_TRUE(writer.openFile(folder.file("forms.pdf")));
  writer.beginPage(100, 100);
  const int32_t a = writer.addForm("a", "0 0 1 1 re\nf\n", {0, 0, 1, 1});
  const int32_t b = writer.addForm("b", "0 0 2 2 re\nf\n", {0, 0, 2, 2});
  ASSERT_NE(a, b);
  struct Case {
    const char* key;
    int32_t tried;
    int32_t id;
  };
  const Case cases[] = {
      {"a", 0, a}, {"b", 0, b}, {"a", a, a}, {"b", a, b}, {"a", b, a},
      {"c", a, 0}, {"a", b + 1, a}, {"b", -1, b}, {"", a, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(writer.findForm(c.key, c.tried), c.id) << c.key << " trying " << c.tried;
  }
  writer.endPage();
  writer.close();
  // Each form's object has a dictionary of its own, with its box.
  const std::string file = pdftest::ReadFile(folder.file("forms.pdf"));
  for (const char* dictionary : {"<< /Subtype /Form /BBox [0 0 1 1] /Length ", "<< /Subtype /Form /BBox [0 0 2 2] /Length "}) {
    const size_t at = file.find(dictionary);
    EXPECT_NE(at, std::string::npos) << dictionary;
    EXPECT_EQ(file.find(dictionary, at + 1), std::string::npos) << dictionary;
  }
  EXPECT_EQ(file.find("]<<"), std::string::npos) << "a dictionary ran on into another";
}

// A placed form's matrix: its scale parts with eight decimals (the last one rounded half
// away from zero, zeros of either sign as "0"), its move with three, and the form's name by
// its id, however many digits it has.
TEST(PdfWriter, APlacedFormsMatrixIsWrittenWithItsDecimals) {
  const std::string content = PageContent([](PDF* p) {
    int32_t id = 0;
    for (int i = 0; i < 12; ++i) id = PDF_add_form(p, "form " + std::to_string(i), "0 0 1 1 re\nf\n", {0, 0, 1, 1});
    PDF_place_form(p, id, {0.0123456789, -1.5, 5e-9, 123.45678912, -0.0004, 1234.5});
    PDF_place_form(p, 1, {-0.0, 4.9e-9, -1e-8, 12345678.87654321, 0, -0.0015});
  });
  EXPECT_EQ(content,
            "q 0.01234568 -1.5 0.00000001 123.45678912 0 1234.5 cm /G12 Do Q\n"
            "q 0 0 -0.00000001 12345678.87654321 0 -0.002 cm /G1 Do Q\n");
}

// A colour set for its target as such is the colour set by the target's name: the page
// written after runs of colours for fill, stroke and both (set again, set back), and the
// error of a component out of range or not finite.
TEST(PdfWriter, ColoursSetByTargetAreThoseSetByName) {
  using enum PdfColourTarget;
  struct Set {
    PdfColourTarget target;
    std::array<float, 3> rgb;
  };
  const auto name = [](PdfColourTarget target) { return target == Fill ? "fill" : target == Stroke ? "stroke" : "both"; };
  const std::vector<std::vector<Set>> runs = {
      {{Fill, {1, 0, 0}}},
      {{Stroke, {0, 0.5f, 1}}, {Fill, {0.25f, 0.25f, 0.25f}}},
      {{Both, {0, 1, 0}}, {Stroke, {0, 1, 0}}, {Fill, {1, 1, 1}}},
      {{Fill, {1, 0, 0}}, {Fill, {0, 0, 0}}, {Both, {0.2f, 0.4f, 0.6f}}, {Stroke, {0, 0, 0}}},
  };
  const auto page = [&](const std::vector<Set>& run, bool byName) {
    return PageContent([&](PDF* p) {
      for (const Set& set : run) {
        if (byName) {
          PDF_setcolor(p, name(set.target), "rgb", set.rgb[0], set.rgb[1], set.rgb[2], 0);
        } else {
          PDF_setcolor_rgb(p, set.target, set.rgb);
        }
        PDF_rect(p, 1, 2, 3, 4);
        PDF_fill_stroke(p);
      }
    });
  };
  for (const auto& run : runs) EXPECT_EQ(page(run, false), page(run, true));

  const float wrong[] = {1.5f, -0.25f, std::numeric_limits<float>::quiet_NaN(),
                         std::numeric_limits<float>::infinity()};
  for (const float component : wrong) {
    std::string messages[2];
    for (int byName = 0; byName < 2; ++byName) {
      TempFolder folder;
      Handle h;
      Reach(h.pdf, PdfScope::Page, folder.file("colour.pdf"));
      try {
        if (byName == 1) {
          PDF_setcolor(h.pdf, "stroke", "rgb", 0, component, 0, 0);
        } else {
          PDF_setcolor_rgb(h.pdf, Stroke, {0, component, 0});
        }
        ADD_FAILURE() << "no error for " << component;
      } catch (const PdfError& error) {
        EXPECT_EQ(error.errorClass(), PdfErrorClass::Value);
        messages[byName] = error.what();
      }
    }
    EXPECT_EQ(messages[0], messages[1]);
  }
}

TEST(PdfWriter, StateStartsAfreshOnEveryPage) {
  TempFolder folder;
  const auto path = folder.file("two.pdf");
  {
    Handle h;
    ASSERT_EQ(PDF_open_file(h.pdf, path.c_str()), 1);
    for (int page = 0; page < 2; ++page) {
      PDF_begin_page(h.pdf, 100, 100);
      PDF_setlinewidth(h.pdf, 2);
      PDF_setcolor(h.pdf, "fill", "rgb", 0, 0, 1, 0);
      PDF_rect(h.pdf, 1, 2, 3, 4);
      PDF_fill(h.pdf);
      PDF_end_page(h.pdf);
    }
    PDF_close(h.pdf);
  }
  pdftest::ExpectQpdfClean(path);
  const auto streams = pdftest::InflatedStreams(path);
  ASSERT_EQ(streams.size(), 2u);
  EXPECT_EQ(streams[0], "2 w\n0 0 1 rg\n1 2 3 4 re\nf\n");
  EXPECT_EQ(streams[1], streams[0]);
}

// What the writer leaves out paints nothing: moves that no line or box follows (with their
// painting operator) and colours set again, or never used, before anything paints. Each case's
// calls are written as the writer writes them and as the operators the calls name (by hand),
// and poppler draws both alike; whether the calls paint anything at all is told too, so that a
// case cannot pass on a blank page alone.
TEST(PdfWriter, OperatorsLeftOutPaintNothing) {
  struct Case {
    const char* name;
    std::function<void(PdfWriter&, int32_t form)> calls;
    const char* written;  // by the writer
    const char* named;    // the operators the calls name, one by one
    bool paints;
  };
  const auto thick = [](PdfWriter& w) {
    w.setLineWidth(8);
    w.setLineCap(1);  // round caps: a path of two points at one place is a dot
  };
  const Case cases[] = {
      {"a lone move stroked", [&](PdfWriter& w, int32_t) {
         thick(w);
         w.setColor("stroke", "rgb", 1, 0, 0, 0);
         w.moveTo(50, 50);
         w.stroke();
       }, "8 w\n1 J\n", "8 w\n1 J\n1 0 0 RG\n50 50 m\nS\n", false},
      {"a line back to the move is a dot", [&](PdfWriter& w, int32_t) {
         thick(w);
         w.setColor("stroke", "rgb", 1, 0, 0, 0);
         w.moveTo(50, 50);
         w.lineTo(50, 50);
         w.stroke();
       }, "8 w\n1 J\n1 0 0 RG\n50 50 m\n50 50 l\nS\n", "8 w\n1 J\n1 0 0 RG\n50 50 m\n50 50 l\nS\n", true},
      {"a move after a move, a move at the end", [&](PdfWriter& w, int32_t) {
         thick(w);
         w.moveTo(10, 10);
         w.moveTo(20, 20);
         w.lineTo(80, 20);
         w.moveTo(50, 70);
         w.stroke();
       }, "8 w\n1 J\n20 20 m\n80 20 l\nS\n", "8 w\n1 J\n10 10 m\n20 20 m\n80 20 l\n50 70 m\nS\n", true},
      {"a lone move filled and filled and stroked", [&](PdfWriter& w, int32_t) {
         thick(w);
         w.setColor("both", "rgb", 0, 0, 1, 0);
         w.moveTo(50, 50);
         w.fill();
         w.moveTo(30, 30);
         w.fillStroke();
       }, "8 w\n1 J\n", "8 w\n1 J\n0 0 1 rg\n0 0 1 RG\n50 50 m\nf\n30 30 m\nB\n", false},
      {"colours set again before a fill", [&](PdfWriter& w, int32_t) {
         w.setColor("fill", "rgb", 1, 0, 0, 0);
         w.setColor("fill", "rgb", 0, 0, 1, 0);
         w.setColor("stroke", "rgb", 0, 1, 0, 0);
         w.setColor("stroke", "rgb", 0, 0, 0, 0);
         w.rect(10, 10, 30, 30);
         w.fill();
       }, "0 0 1 rg\n10 10 30 30 re\nf\n",
       "1 0 0 rg\n0 0 1 rg\n0 1 0 RG\n0 0 0 RG\n10 10 30 30 re\nf\n", true},
      {"a colour set back before anything paints", [&](PdfWriter& w, int32_t) {
         w.setColor("fill", "rgb", 1, 0, 0, 0);
         w.rect(10, 10, 30, 30);
         w.fill();
         w.setColor("fill", "rgb", 0, 0, 1, 0);
         w.setColor("fill", "rgb", 1, 0, 0, 0);
         w.rect(50, 50, 30, 30);
         w.fill();
       }, "1 0 0 rg\n10 10 30 30 re\nf\n50 50 30 30 re\nf\n",
       "1 0 0 rg\n10 10 30 30 re\nf\n0 0 1 rg\n1 0 0 rg\n50 50 30 30 re\nf\n", true},
      {"a stroke colour set before a fill strokes a later line", [&](PdfWriter& w, int32_t) {
         thick(w);
         w.setColor("stroke", "rgb", 1, 0, 0, 0);
         w.setColor("fill", "rgb", 0, 0, 1, 0);
         w.rect(10, 10, 30, 30);
         w.fill();
         w.moveTo(60, 60);
         w.lineTo(90, 90);
         w.stroke();
       }, "8 w\n1 J\n1 0 0 RG\n0 0 1 rg\n10 10 30 30 re\nf\n60 60 m\n90 90 l\nS\n",
       "8 w\n1 J\n1 0 0 RG\n0 0 1 rg\n10 10 30 30 re\nf\n60 60 m\n90 90 l\nS\n", true},
      {"colours around a form", [&](PdfWriter& w, int32_t form) {
         thick(w);
         w.setColor("fill", "rgb", 0, 0, 1, 0);
         w.setColor("fill", "rgb", 1, 0, 0, 0);
         w.setColor("stroke", "rgb", 0, 1, 0, 0);
         w.placeForm(form, {40, 0, 0, 40, 5, 5});
         w.rect(50, 50, 30, 30);  // red again after the form's own blue
         w.fill();
         w.moveTo(10, 90);
         w.lineTo(90, 90);
         w.stroke();
       }, "8 w\n1 J\n1 0 0 rg\n0 1 0 RG\nq 40 0 0 40 5 5 cm /G1 Do Q\n50 50 30 30 re\nf\n10 90 m\n90 90 l\nS\n",
       "8 w\n1 J\n0 0 1 rg\n1 0 0 rg\n0 1 0 RG\nq 40 0 0 40 5 5 cm /G1 Do Q\n50 50 30 30 re\nf\n10 90 m\n90 90 l\nS\n", true},
      {"colours the page ends on", [&](PdfWriter& w, int32_t) {
         w.setColor("both", "rgb", 1, 0, 0, 0);
       }, "", "1 0 0 rg\n1 0 0 RG\n", false},
  };
  const std::string formContent = "0 0 m\n1 0 l\n1 1 l\nf\n0 0 1 rg\n0.5 0 m\n1 0 l\n1 0.5 l\nf\n";
  TempFolder folder;
  const auto blankPath = folder.file("blank.pdf");
  pdftest::WriteOnePagePdf(blankPath, 100, 100, "");
  const std::vector<uint8_t> blank = pdftest::RenderPage(blankPath, 1, 72).rgb;
  ASSERT_FALSE(blank.empty());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto writtenPath = folder.file("written.pdf");
    const auto namedPath = folder.file("named.pdf");
    {
      PdfWriter writer([](const std::string&) {});
      ASSERT_TRUE(writer.openFile(writtenPath));
      writer.beginPage(100, 100);
      const int32_t form = writer.addForm("form", formContent, {0, 0, 1, 1});
      c.calls(writer, form);
      writer.endPage();
      writer.close();
    }
    const auto pages = pdftest::PagesContents(writtenPath);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0].joined(), c.written);
    pdftest::WriteOnePagePdf(namedPath, 100, 100, c.named, formContent);
    const std::vector<uint8_t> named = pdftest::RenderPage(namedPath, 1, 72).rgb;
    ASSERT_FALSE(named.empty());
    EXPECT_TRUE(pdftest::RenderPage(writtenPath, 1, 72).rgb == named);
    EXPECT_EQ(named != blank, c.paints);
  }
}

// Writes a document of `pages` pages of `segments` line segments each, reporting the size of
// its file seen on disk just before the first page ends.
uint64_t WriteLines(const std::filesystem::path& path, int pages, int segments) {
  uint64_t sizeBeforeEnd = 0;
  Handle h;
  EXPECT_EQ(PDF_open_file(h.pdf, path.c_str()), 1);
  PDF_set_info(h.pdf, "Title", "lines");
  for (int page = 0; page < pages; ++page) {
    PDF_begin_page(h.pdf, 595, 842);
    PDF_add_bookmark(h.pdf, "page", 0, 0);
    PDF_moveto(h.pdf, 0, 0);
    for (int64_t i = 0; i < segments; ++i) {
      PDF_lineto(h.pdf, static_cast<float>(i * 7919 % 595), static_cast<float>(i * 104729 % 842) + 0.5f);
    }
    PDF_stroke(h.pdf);
    if (page == 0) {
      // The document is being written into its file without a name.
      for (const uint64_t size : UnnamedFileSizes(path.parent_path())) sizeBeforeEnd = size;
    }
    PDF_end_page(h.pdf);
  }
  PDF_close(h.pdf);
  return sizeBeforeEnd;
}

TEST(PdfWriter, PagesStreamToDiskAndOutputIsDeterministic) {
  TempFolder folder;
  const auto first = folder.file("first.pdf");
  const auto second = folder.file("second.pdf");
  // Content reaches the disk while the page is still being drawn (a page of 3 MB, past the
  // size its streams are cut at).
  EXPECT_GT(WriteLines(first, 2, 250000), 100000u);
  WriteLines(second, 2, 250000);
  pdftest::ExpectQpdfClean(first);
  EXPECT_EQ(pdftest::ReadFile(first), pdftest::ReadFile(second));
  const auto info = pdftest::PdfInfo(first);
  if (!info.empty()) {
    EXPECT_EQ(info.at("Pages"), "2");
  }
}

// A document of three pages drawn through a writer that cuts page streams at segmentBytes:
// a page of lines whose operators the caller knows (returned), a page of every kind of
// operator, and an empty page.
std::string WriteThreePages(const std::filesystem::path& path, size_t segmentBytes) {
  std::string lines = "0 0 m\n";
  PdfWriter writer([](const std::string&) {}, segmentBytes);
  EXPECT_TRUE(writer.openFile(path));
  writer.beginPage(600, 400);
  writer.moveTo(0, 0);
  for (int i = 1; i <= 3000; ++i) {
    writer.lineTo(static_cast<float>(i % 600), static_cast<float>(i % 400));
    lines += std::to_string(i % 600) + " " + std::to_string(i % 400) + " l\n";
  }
  writer.stroke();
  lines += "S\n";
  writer.endPage();

  writer.beginPage(600, 400);
  const int32_t form = writer.addForm("square", "0 0 m\n1 0 l\n1 1 l\nf\n", {0, 0, 1, 1});
  std::vector<DevicePoint> points;
  for (int32_t i = 0; i < 400; ++i) points.push_back({i * 3 % 1200, i * 7 % 800});
  for (int round = 0; round < 40; ++round) {
    writer.translate(0.5f, 0.25f);
    writer.setLineWidth(static_cast<float>(round % 3) * 0.5f);
    writer.setLineCap(round % 3);
    writer.setColor("both", "rgb", static_cast<float>(round % 4) / 4, 0.5f, 1, 0);
    writer.moveTo(1, 2);
    writer.lineThrough(std::span(points).subspan(static_cast<size_t>(round)), 0.5f);
    writer.stroke();
    writer.rect(10, 20, static_cast<float>(round), 5);
    writer.fillStroke();
    writer.placeForm(form, {10, 0, 0, 10, static_cast<double>(round), 300});
  }
  writer.endPage();

  writer.beginPage(600, 400);
  writer.endPage();
  writer.close();
  return lines;
}

// Pages past the stream size are cut into streams, each ending after a whole operator, which
// together are the page's operators; a page within it is one stream, named alone.
TEST(PdfWriter, APageIsCutIntoStreamsOnlyBetweenOperators) {
  TempFolder folder;
  const auto whole = folder.file("whole.pdf");
  const std::string lines = WriteThreePages(whole, PdfWriter::kContentSegmentBytes);
  const auto reference = pdftest::PagesContents(whole);
  ASSERT_EQ(reference.size(), 3u);
  EXPECT_EQ(reference[0].joined(), lines);
  EXPECT_GT(reference[1].joined().size(), 20000u);
  EXPECT_EQ(reference[2].joined(), "");
  for (const auto& page : reference) {
    EXPECT_FALSE(page.array);
    EXPECT_EQ(page.streams.size(), 1u);
  }
  const auto rendered = [](const std::filesystem::path& path, int page) {
    return pdftest::RenderPage(path, page, 36).rgb;
  };
  const std::vector<uint8_t> wholePage2 = rendered(whole, 2);

  struct Case {
    size_t segmentBytes;
    size_t streamsOfPage1;  // 0: more than one, any number
  };
  const Case cases[] = {{1, 0}, {64, 0}, {1000, 0}, {lines.size() - 2, 2}, {lines.size() - 1, 1},
                        {lines.size(), 1}, {1u << 20, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE("streams of " + std::to_string(c.segmentBytes) + " bytes");
    const auto path = folder.file("cut-" + std::to_string(c.segmentBytes) + ".pdf");
    WriteThreePages(path, c.segmentBytes);
    pdftest::ExpectQpdfClean(path);
    const auto pages = pdftest::PagesContents(path);
    ASSERT_EQ(pages.size(), 3u);
    for (size_t p = 0; p < pages.size(); ++p) {
      SCOPED_TRACE("page " + std::to_string(p + 1));
      EXPECT_EQ(pages[p].joined(), reference[p].joined());
      EXPECT_EQ(pages[p].array, pages[p].streams.size() > 1);
      for (size_t i = 0; i + 1 < pages[p].streams.size(); ++i) {
        // Cut at the first end of an operator at or past the size.
        const std::string& stream = pages[p].streams[i];
        ASSERT_FALSE(stream.empty());
        EXPECT_EQ(stream.back(), '\n');
        EXPECT_GE(stream.size(), c.segmentBytes);
        const size_t lastOperator = stream.find_last_of('\n', stream.size() - 2);
        EXPECT_LT(lastOperator == std::string::npos ? 0 : lastOperator + 1, c.segmentBytes) << stream;
      }
    }
    if (c.streamsOfPage1 == 0) {
      EXPECT_GT(pages[0].streams.size(), 1u);
      EXPECT_GT(pages[1].streams.size(), 1u);
    } else {
      EXPECT_EQ(pages[0].streams.size(), c.streamsOfPage1);
    }
    EXPECT_EQ(pages[2].streams.size(), 1u) << "an empty page is one empty stream";
    EXPECT_EQ(rendered(path, 2), wholePage2);
  }
}

// A stream shorter than the deflated size is written as it is, its dictionary naming no
// filter, and one of that size or longer deflated: a form's content of sizes about the edge on
// a page that places it (a page shorter than the edge).
TEST(PdfWriter, StreamsBelowTheDeflatedSizeAreWrittenAsTheyAre) {
  constexpr size_t kEdge = PdfWriter::kShortestDeflatedStream;
  TempFolder folder;
  for (const size_t size : {size_t{13}, kEdge - 1, kEdge, 4 * kEdge}) {
    SCOPED_TRACE("a form of " + std::to_string(size) + " bytes");
    std::string content = "0 0 1 1 re\n";
    while (content.size() + 13 <= size) content += "0 0 1 1 re\n";
    content.append(size - 2 - content.size(), '\n');
    content += "f\n";
    const auto path = folder.file("form-" + std::to_string(size) + ".pdf");
    PdfWriter writer([](const std::string&) {});
    ASSERT_TRUE(writer.openFile(path));
    writer.beginPage(100, 100);
    writer.placeForm(writer.addForm("box", content, {0, 0, 1, 1}), {10, 0, 0, 10, 5, 5});
    writer.endPage();
    writer.close();
    pdftest::ExpectQpdfClean(path);
    const std::string bytes = pdftest::ReadFile(path);
    const size_t formObject = bytes.find("/Subtype /Form");
    ASSERT_NE(formObject, std::string::npos);
    const std::string formHead = bytes.substr(formObject, bytes.find("stream\n", formObject) - formObject);
    EXPECT_EQ(formHead.find("/Filter /FlateDecode") != std::string::npos, size >= kEdge) << formHead;
    EXPECT_EQ(bytes.find("/FlateDecode"), bytes.rfind("/FlateDecode")) << "the page is not deflated";
    const std::vector<std::string> streams = pdftest::InflatedStreams(path);
    ASSERT_EQ(streams.size(), 2u);
    EXPECT_NE(std::find(streams.begin(), streams.end(), content), streams.end());
    EXPECT_EQ(size < kEdge, bytes.find(content) != std::string::npos) << "the form's bytes as they are";
  }
}

// Lines through many device points written in one call and one call a point, on a page that
// passes its block size many times over.
TEST(PdfWriter, LinesThroughPointsAreTheLinesOneByOne) {
  std::vector<DevicePoint> points;
  uint32_t seed = 12345;  // a fixed sequence of coordinates of every size and sign
  for (int i = 0; i < 30000; ++i) {
    seed = seed * 1664525u + 1013904223u;
    const int32_t x = static_cast<int32_t>(seed >> 8) - (1 << 23);
    seed = seed * 1664525u + 1013904223u;
    points.push_back({x >> (seed % 24), static_cast<int32_t>(seed % 2001) - 1000});
  }
  points.push_back({std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::min()});
  struct FactorCase {
    float factor;
    const char* name;
  };
  const FactorCase factors[] = {{1.0f, "one"}, {1.0f / 7.0f, "a seventh"}, {0.0f, "zero"},
                                {-2.5f, "negative"}, {3e25f, "large"}};
  for (const FactorCase& c : factors) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    const auto write = [&](const std::filesystem::path& path, bool oneCall) {
      Handle h;
      ASSERT_EQ(PDF_open_file(h.pdf, path.c_str()), 1);
      PDF_begin_page(h.pdf, 595, 842);
      PDF_moveto(h.pdf, 0, 0);
      if (oneCall) {
        PDF_lineto_points(h.pdf, std::span(points).first(5), c.factor);
        PDF_lineto_points(h.pdf, {}, c.factor);
        PDF_lineto_points(h.pdf, std::span(points).subspan(5), c.factor);
      } else {
        for (const DevicePoint& p : points)
          PDF_lineto(h.pdf, static_cast<float>(p.x) * c.factor, static_cast<float>(p.y) * c.factor);
      }
      PDF_stroke(h.pdf);
      PDF_end_page(h.pdf);
      PDF_close(h.pdf);
    };
    write(folder.file("calls.pdf"), false);
    write(folder.file("one.pdf"), true);
    EXPECT_EQ(pdftest::ReadFile(folder.file("one.pdf")), pdftest::ReadFile(folder.file("calls.pdf")));
  }
}

// A factor that takes a point beyond the float range fails the document as the lone line does.
TEST(PdfWriter, LinesThroughPointsRefuseACoordinateOutOfRange) {
  TempFolder folder;
  Handle h;
  ASSERT_EQ(PDF_open_file(h.pdf, folder.file("range.pdf").c_str()), 1);
  PDF_begin_page(h.pdf, 595, 842);
  PDF_moveto(h.pdf, 0, 0);
  const std::vector<DevicePoint> points{{1, 1}, {2000000000, 1}};
  try {
    PDF_lineto_points(h.pdf, points, 1e30f);
    ADD_FAILURE() << "no error";
  } catch (const PdfError& error) {
    EXPECT_EQ(error.errorClass(), PdfErrorClass::Value);
  }
  EXPECT_THROW(PDF_lineto(h.pdf, 1, 1), PdfError);  // only deletion is left
}

}  // namespace
