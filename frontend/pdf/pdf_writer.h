// Our own streaming PDF 1.4 writer: pages of vector paths, document information and
// two-level outlines. Each page's content goes to disk while it is drawn, Flate-compressed in
// streams of a bounded size (a short one as it is), so a document of thousands of pages never
// holds them in memory.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "frontend/pdf/pdf_colour.h"
#include "frontend/pdf/pdf_error.h"
#include "frontend/pdf/device_point.h"
#include "frontend/pdf/pdf_output.h"
#include "frontend/pdf/pdf_scope.h"
#include "frontend/pdf/text_keyed_map.h"

// One document written to one file. Every method throws PdfError on failure; a call in a scope
// that forbids it is a "runtime error". After any error only destruction is allowed.
// Destroying a writer whose document was not closed removes the partial file, never a file of
// the same name written before.
class PdfWriter {
 public:
  // Producer written into every document's information.
  static constexpr std::string_view kProducer = "Mireval PDF writer";
  // A page's operators are cut into streams of this many bytes (and the rest of one operator):
  // a page below it is one stream, compressed whole.
  static constexpr size_t kContentSegmentBytes = size_t{2} << 20;
  // Streams shorter than this are written as they are, without a filter: deflating one (a
  // glyph's form of a few points, a page of a few lines) costs more in setting up the
  // compressor's tables than in compressing, and saves fewer bytes than the filter's name and
  // the compressed stream's header and check take, or a few more.
  static constexpr size_t kShortestDeflatedStream = 136;

  // contentSegmentBytes: the size the page's streams are cut at (above 0).
  explicit PdfWriter(PdfWarningHandler warningHandler = PdfWarnToStderr,
                     size_t contentSegmentBytes = kContentSegmentBytes);
  PdfWriter(const PdfWriter&) = delete;
  PdfWriter& operator=(const PdfWriter&) = delete;
  ~PdfWriter();

  // Starts the output file ("object" scope only); false, and still "object", when it cannot
  // be created (openError() tells why). The file appears under its name only when close()
  // succeeds; until then a previous file of that name stays as it was.
  bool openFile(const std::string& path);
  // The system's reason the last openFile failed ("" when it did not).
  const std::string& openError() const { return file_.openError(); }
  // Sets an information entry ("object", "document" or "page"). An empty value or the key
  // "Producer" only warns; "Trapped" takes "True", "False" or "Unknown"; "CreationDate" and
  // "ModDate" take a PDF date "D:YYYY..." (anything else warns). Setting a key again replaces it.
  void setInfo(std::string_view key, std::string_view value);
  // Begins a page of width x height points ("document"); sides must be finite and above 0,
  // sides outside 3 to 14400 points warn.
  void beginPage(float width, float height);
  // Moves the origin of the page ("page").
  void translate(float dx, float dy);
  // Line width in points, 0 or more ("page").
  void setLineWidth(float width);
  // Line cap 0 butt, 1 round, 2 square ("page").
  void setLineCap(int32_t cap);
  // Colour for "fill", "stroke" or "both" in colour space "rgb", components 0 to 1
  // ("document" or "page"; in "document" it has no effect, as every page starts afresh).
  // Colours are written in front of the next path that is not moves alone or form placed, and
  // not at all when set again before that.
  void setColor(std::string_view fstype, std::string_view colorspace, float c1, float c2,
                float c3, float c4);
  // The same for an "rgb" colour and its target as such.
  void setColor(PdfColourTarget target, const std::array<float, 3>& rgb);
  // Path construction ("page" or "path" for moveTo and rect, "path" for lineTo). A move is
  // written when a line or a box follows it: a move after a move replaces it, and a path
  // that is moves alone is painted as nothing (no operator at all), as PDF paints it.
  void moveTo(float x, float y);
  void lineTo(float x, float y);
  // lineTo each point in turn, at (x * factor, y * factor) computed in float ("path"); the
  // same operators as those calls, written in one.
  void lineThrough(std::span<const DevicePoint> points, float factor);
  void rect(float x, float y, float width, float height);
  // Paint and end the path ("path").
  void fill();
  void fillStroke();
  void stroke();
  // Forms: drawing operators written once and painted wherever they are placed (a glyph's
  // outline). The id of the form made under key before (1, 2, ...), 0 when there is none;
  // the id tried (the one key was found under last, or 0) is looked at first.
  int32_t findForm(std::string_view key, int32_t tried = 0) const;
  // Makes a form under key ("page"): content is its operators in its own units, bbox (x0,
  // y0, x1, y1) their box there. Returns its id. The form is written out when the page ends.
  int32_t addForm(std::string_view key, std::string_view content, const std::array<float, 4>& bbox);
  // Paints form id placed by matrix (a b c d e f, as the cm operator takes it) in a saved
  // graphics state, so that nothing the form sets stays ("page"). The form sees the fill
  // colour set before.
  void placeForm(int32_t form, const std::array<double, 6>& matrix);
  // Ends the page ("page") and writes it out, with the forms made on it.
  void endPage();
  // Adds an outline entry pointing at the current page ("page"); parent 0 is the top level,
  // otherwise an id returned before. Returns the new id (1, 2, ...).
  int32_t addBookmark(std::string_view text, int32_t parent, bool open);
  // Finishes the document ("document", at least one page) and closes the file.
  void close();

  PdfScope scope() const { return scope_; }
  int32_t pageCount() const { return static_cast<int32_t>(pageObjects_.size()); }

 private:
  struct Bookmark {
    std::string title;
    int32_t parent = 0;
    bool open = false;
    uint32_t pageObject = 0;
  };
  struct Colours {
    std::array<float, 3> fill{0, 0, 0};
    std::array<float, 3> stroke{0, 0, 0};
  };
  // The parts of the graphics state that are only written when they change.
  struct GraphicsState {
    Colours colours;
    float lineWidth = 1;
    int32_t lineCap = 0;
  };

  void require(PdfScope a, const char* call) const;
  void require(PdfScope a, PdfScope b, const char* call) const;
  void fail(PdfErrorClass errorClass, const std::string& message);
  void warn(const std::string& message) const;
  float checkedNumber(float v, const char* call) const {
    if (!std::isfinite(v)) [[unlikely]] refuseNumber(call);
    return v;
  }
  [[noreturn]] static void refuseNumber(const char* call);
  template <size_t N>
  void appendPoint(float x, float y, const char* call, const char (&then)[N]);
  void appendContent(std::string_view text);
  void wantColour(PdfColourTarget target, const std::array<float, 3>& colour);
  void writeColours();
  void beginPathOperator();
  void paintPath(std::string_view op);
  // The operators gathered go out as a stream of the page once they reach a stream's size: a
  // stream always ends after a whole operator.
  void endOperator() {
    if (contentBuffer_.size() >= contentSegmentBytes_) writeContentSegment();
  }
  void writeContentSegment();
  template <typename Step>
  void guarded(Step&& step);

  uint32_t newObject();
  void beginObject(uint32_t number);
  void writeText(std::string_view text);
  void writePagesTree();
  struct OutlineLinks;
  OutlineLinks linkOutlines() const;
  uint32_t writeOutlines();
  void writeInfo();
  void writeCatalog(uint32_t outlinesObject);
  void writeCrossReference();
  void writeStreamObject(uint32_t object, std::string_view dictionary, std::string_view content);
  void writeNewForms();
  void appendResources(std::string& text) const;

  PdfWarningHandler warningHandler_;
  PdfOutputFile file_;
  PdfScope scope_ = PdfScope::Object;
  bool failed_ = false;
  bool closed_ = false;

  std::vector<uint64_t> objectOffsets_;  // index = object number - 1; 0 = not yet written
  std::vector<uint32_t> pageObjects_;
  std::vector<Bookmark> bookmarks_;
  std::vector<std::pair<std::string, std::string>> info_;

  // Forms, by id - 1; those made on the page being drawn are written when it ends (one object
  // each, its length given directly).
  struct Form {
    std::string key;
    uint32_t object = 0;
    std::array<float, 4> bbox{};
    std::string content;  // until written
    uint32_t page = 0;  // the page object that last placed it
  };
  std::vector<Form> forms_;
  size_t formsWritten_ = 0;  // forms_ before it are in the file
  TextKeyedMap<int32_t> formIds_;
  std::vector<int32_t> pageForms_;  // the forms the page places, each once, in the order placed

  PdfDeflater deflater_;  // every stream's

  // The page being drawn: its operators not yet written and the streams they went into.
  size_t contentSegmentBytes_;
  PdfContentBuffer contentBuffer_;
  std::vector<uint32_t> contentSegments_;
  GraphicsState state_;  // as the operators written so far leave it
  // The colours set last: written in front of the next path that is written or form that is
  // placed, so that a colour set again before anything could paint with it is never written.
  Colours wanted_;
  bool fillChangedLast_ = false;  // the fill colour changed after the stroke colour
  // The path being built: its last move while nothing follows it (written once a line or a
  // box does; a path of moves alone paints nothing and is left out with its painting
  // operator), and whether any of its operators is written.
  bool movePending_ = false;
  float moveX_ = 0;
  float moveY_ = 0;
  bool pathWritten_ = false;
  uint32_t pageObject_ = 0;
  uint32_t contentObject_ = 0;  // the first stream's
  float pageWidth_ = 0;
  float pageHeight_ = 0;
};
