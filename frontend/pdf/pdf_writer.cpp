/*
 * Turns drawing calls into the objects of a PDF 1.4 file, written front to back. Operators gather
 * in contentBuffer_ and leave it as stream segments; endPage writes the last segment, the new
 * forms and the page object, and close adds the page tree, outlines, information, catalog and
 * cross-reference table. The scope enforces the order openFile, beginPage, drawing, endPage,
 * close. Object numbers are handed out early and their offsets filled in when each object is
 * begun, so objects can refer to ones that come later. The first error thrown inside guarded shuts
 * the document for good.
 */
#include "frontend/pdf/pdf_writer.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <new>

#include "frontend/pdf/pdf_format.h"

namespace {

// Fixed numbers, so that pages can name their parent before the page tree is written by close.
constexpr uint32_t kCatalogObject = 1;
constexpr uint32_t kPagesObject = 2;
constexpr uint32_t kInfoObject = 3;
// openFile fills the offset list with this many entries, so the first number newObject returns is
// 4.
constexpr uint32_t kReservedObjects = 3;

constexpr int kCoordinateDecimals = 3;
constexpr int kColourDecimals = 4;
// A form's matrix scales its units to points: its scale parts get more fraction digits than
// coordinates, so that a small glyph keeps its shape.
constexpr int kFormScaleDecimals = 8;
// Room for the operator that takes a page's gathered operators past a stream's size.
constexpr size_t kMostOperatorBytes = 4096;
// Sides outside these two limits only bring a warning in beginPage; the page is still made.
constexpr float kMinPageSide = 3;
constexpr float kMaxPageSide = 14400;
// The largest offset that fits the ten digits of a cross-reference entry.
constexpr uint64_t kMaxXrefOffset = 9999999999ULL;

std::string FloatText(double v) {
  std::string text;
  AppendPdfNumber(text, v, kCoordinateDecimals);
  return text;
}

void AppendObjectRef(std::string& out, uint32_t number) {
  char buffer[16];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, number);
  out.append(buffer, result.ptr);
  out.append(" 0 R");
}

// Text is a std::string or a PdfContentBuffer; both take a string_view in append. The longest
// int64_t has 20 characters with its sign, so 24 are enough.
template <typename Text>
void AppendInteger(Text& out, int64_t value) {
  char buffer[24];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  out.append(std::string_view(buffer, static_cast<size_t>(result.ptr - buffer)));
}

// Checks the characters, not the calendar: "D:" and four year digits are required, and what
// follows may be digits, Z, signs and apostrophes in any order. "D:2024" and "D:20249999" pass,
// "D:202" is too short.
bool IsPdfDate(std::string_view value) {
  if (value.size() < 6 || value.substr(0, 2) != "D:") return false;
  for (char c : value.substr(2, 4)) {
    if (c < '0' || c > '9') return false;
  }
  for (char c : value.substr(6)) {
    const bool allowed = (c >= '0' && c <= '9') || c == 'Z' || c == '+' || c == '-' || c == '\'';
    if (!allowed) return false;
  }
  return true;
}

}  // namespace

const char* PdfScopeName(PdfScope scope) {
  switch (scope) {
    case PdfScope::Object: return "object";
    case PdfScope::Document: return "document";
    case PdfScope::Page: return "page";
    case PdfScope::Path: return "path";
  }
  return "object";
}

// contentBuffer_ is sized from contentSegmentBytes_, so that member has to be declared before it
// in the class: members are initialized in declaration order, not in the order of this list.
PdfWriter::PdfWriter(PdfWarningHandler warningHandler, size_t contentSegmentBytes)
    : warningHandler_(std::move(warningHandler)),
      contentSegmentBytes_(std::max<size_t>(contentSegmentBytes, 1)),
      contentBuffer_(contentSegmentBytes_ + kMostOperatorBytes) {}

// Without a completed close the temporary file is removed, and the final name keeps what it held.
PdfWriter::~PdfWriter() {
  if (!closed_) file_.discard();
}

// Runs one call's work and sets failed_ when it throws a PdfError or runs out of memory, which
// leaves as a PdfError too. Calls made in the wrong scope and refused values count as failures as
// well, because their checks run inside the step. From then on each guarded call throws before its
// step starts, so nothing is added to a half-written document.
template <typename Step>
void PdfWriter::guarded(Step&& step) {
  if (failed_) {
    throw PdfError(PdfErrorClass::Runtime, "the document failed earlier; only deletion is allowed");
  }
  try {
    step();
  } catch (const PdfError&) {
    failed_ = true;
    throw;
  } catch (const std::bad_alloc&) {
    failed_ = true;
    throw PdfError(PdfErrorClass::Memory, "out of memory");
  }
}

void PdfWriter::fail(PdfErrorClass errorClass, const std::string& message) {
  throw PdfError(errorClass, message);
}

void PdfWriter::warn(const std::string& message) const {
  if (warningHandler_) warningHandler_(message);
}

void PdfWriter::require(PdfScope a, const char* call) const {
  if (scope_ != a) {
    throw PdfError(PdfErrorClass::Runtime, std::string("function '") + call +
                                               "' must not be called in '" +
                                               PdfScopeName(scope_) + "' scope");
  }
}

// Only a scope that is not b goes on to the check for a, which throws with the name of the actual
// scope.
void PdfWriter::require(PdfScope a, PdfScope b, const char* call) const {
  if (scope_ != b) require(a, call);
}

void PdfWriter::refuseNumber(const char* call) {
  throw PdfError(PdfErrorClass::Value, std::string("non-finite number passed to '") + call + "'");
}

// A path that cannot be opened gives false without setting failed_, so the caller may try another
// one; a call in the wrong scope throws.
bool PdfWriter::openFile(const std::string& path) {
  bool opened = false;
  guarded([&] {
    require(PdfScope::Object, "PDF_open_file");
    // close returns the scope to Object, so the scope check alone would let a finished writer open
    // a second file.
    if (closed_) fail(PdfErrorClass::Runtime, "the document is already closed");
    if (!file_.open(path)) return;
    objectOffsets_.assign(kReservedObjects, 0);
    // The second line is a comment of bytes above 127, by which other programs recognize the file
    // as binary.
    writeText("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n");
    scope_ = PdfScope::Document;
    opened = true;
  });
  return opened;
}

// An unsuitable value brings a warning and leaves an earlier value of the key in place; an
// unusable key is an error.
void PdfWriter::setInfo(std::string_view key, std::string_view value) {
  guarded([&] {
    // The inner check is certain to fail here: it is called for its message, which names the
    // "path" scope.
    if (scope_ == PdfScope::Path) require(PdfScope::Page, "PDF_set_info");
    if (key.empty() || key.find('\0') != std::string_view::npos) {
      fail(PdfErrorClass::Value, "empty information key or key with a NUL byte");
    }
    if (value.empty()) return warn("empty value for information key '" + std::string(key) + "'");
    // writeInfo adds this key itself, and a dictionary must not hold a key twice.
    if (key == "Producer") return warn("the information key 'Producer' cannot be set");
    if (key == "Trapped" && value != "True" && value != "False" && value != "Unknown") {
      return warn("'Trapped' must be True, False or Unknown");
    }
    if ((key == "CreationDate" || key == "ModDate") && !IsPdfDate(value)) {
      return warn("'" + std::string(key) + "' is not a PDF date");
    }
    // Each key is kept once: a later value replaces the earlier one and keeps its place in the
    // list.
    for (auto& entry : info_) {
      if (entry.first == key) {
        entry.second = value;
        return;
      }
    }
    info_.emplace_back(key, value);
  });
}

void PdfWriter::beginPage(float width, float height) {
  guarded([&] {
    require(PdfScope::Document, "PDF_begin_page");
    checkedNumber(width, "PDF_begin_page");
    checkedNumber(height, "PDF_begin_page");
    if (width <= 0 || height <= 0) fail(PdfErrorClass::Value, "page side must be above 0");
    if (width < kMinPageSide || width > kMaxPageSide || height < kMinPageSide ||
        height > kMaxPageSide) {
      warn("page size " + FloatText(width) + " x " + FloatText(height) +
           " is outside 3 to 14400 points");
    }
    // Both numbers are taken before anything is drawn: bookmarks and placed forms record
    // pageObject_ while the page is still open, though endPage writes that object after the page's
    // content.
    pageObject_ = newObject();
    contentObject_ = newObject();
    pageWidth_ = width;
    pageHeight_ = height;
    // A page's content starts from PDF's initial graphics state, whatever the page before it set,
    // so the record of written state starts afresh. With wanted_ equal to it, no colour is written
    // until one differs.
    state_ = GraphicsState{};
    wanted_ = state_.colours;
    fillChangedLast_ = false;
    movePending_ = false;
    pathWritten_ = false;
    contentBuffer_.clear();
    contentSegments_.clear();
    scope_ = PdfScope::Page;
  });
}

void PdfWriter::translate(float dx, float dy) {
  guarded([&] {
    require(PdfScope::Page, "PDF_translate");
    checkedNumber(dx, "PDF_translate");
    checkedNumber(dy, "PDF_translate");
    // A move by zero would add an operator without effect.
    if (dx == 0 && dy == 0) return;
    contentBuffer_.append("1 0 0 1 ");
    contentBuffer_.appendNumber(dx, kCoordinateDecimals);
    contentBuffer_.append(" ");
    contentBuffer_.appendNumber(dy, kCoordinateDecimals);
    // appendContent takes the last piece of an operator, so that endOperator runs only once the
    // operator is whole.
    appendContent(" cm\n");
  });
}

void PdfWriter::setLineWidth(float width) {
  guarded([&] {
    require(PdfScope::Page, "PDF_setlinewidth");
    checkedNumber(width, "PDF_setlinewidth");
    if (width < 0) fail(PdfErrorClass::Value, "line width must not be negative");
    // state_ mirrors what the content written so far has set, so a repeated width writes nothing.
    if (width == state_.lineWidth) return;
    state_.lineWidth = width;
    contentBuffer_.appendNumber(width, kCoordinateDecimals);
    appendContent(" w\n");
  });
}

void PdfWriter::setLineCap(int32_t cap) {
  guarded([&] {
    require(PdfScope::Page, "PDF_setlinecap");
    if (cap < 0 || cap > 2) fail(PdfErrorClass::Value, "line cap must be 0, 1 or 2");
    // As with the line width, only a change reaches the content.
    if (cap == state_.lineCap) return;
    state_.lineCap = cap;
    AppendInteger(contentBuffer_, cap);
    appendContent(" J\n");
  });
}

void PdfWriter::setColor(std::string_view fstype, std::string_view colorspace, float c1,
                         float c2, float c3, float c4) {
  guarded([&] {
    require(PdfScope::Page, PdfScope::Document, "PDF_setcolor");
    const bool fillToo = fstype == "fill" || fstype == "both" || fstype == "fillstroke";
    const bool strokeToo = fstype == "stroke" || fstype == "both" || fstype == "fillstroke";
    if (!fillToo && !strokeToo) {
      fail(PdfErrorClass::Value, "unknown colour target '" + std::string(fstype) + "'");
    }
    if (colorspace != "rgb") {
      fail(PdfErrorClass::Value, "unknown colour space '" + std::string(colorspace) + "'");
    }
    // The nested choice reads: no stroke asked for gives Fill, no fill gives Stroke, and "both" or
    // "fillstroke" gives Both.
    wantColour(!strokeToo ? PdfColourTarget::Fill : !fillToo ? PdfColourTarget::Stroke : PdfColourTarget::Both,
               {c1, c2, c3});
  });
}

void PdfWriter::setColor(PdfColourTarget target, const std::array<float, 3>& rgb) {
  guarded([&] {
    require(PdfScope::Page, PdfScope::Document, "PDF_setcolor");
    wantColour(target, rgb);
  });
}

// The colour's checks, then it is the one wanted for target (in "page" scope).
void PdfWriter::wantColour(PdfColourTarget target, const std::array<float, 3>& colour) {
  for (float component : colour) {
    checkedNumber(component, "PDF_setcolor");
    if (component < 0 || component > 1) {
      fail(PdfErrorClass::Value, "colour component outside 0 to 1");
    }
  }
  // Between pages a colour is checked but not kept, as beginPage resets the colours anyway.
  if (scope_ == PdfScope::Document) return;
  // The colour is only noted here; writeColours puts it out before the next path or form. Only a
  // real change moves fillChangedLast_: setting a new fill and then a new stroke leaves it false,
  // and the fill is written first.
  if (target != PdfColourTarget::Stroke && wanted_.fill != colour) {
    wanted_.fill = colour;
    fillChangedLast_ = true;
  }
  if (target != PdfColourTarget::Fill && wanted_.stroke != colour) {
    wanted_.stroke = colour;
    fillChangedLast_ = false;
  }
}

// Writes the colours set that differ from those the operators written so far leave, in the
// order they were set (each where it was written when colours were written at once).
void PdfWriter::writeColours() {
  const auto put = [&](std::array<float, 3>& current, const std::array<float, 3>& colour, const char* op) {
    // Compared with the colour last written, not the one last asked for: changing black to red and
    // back to black between two paths writes nothing.
    if (current == colour) return;
    current = colour;
    // Three numbers with a space after each, and the three bytes of the operator.
    contentBuffer_.makeRoom(3 * (kMostPdfNumberChars + 1) + 3);
    char* end = contentBuffer_.cursor();
    for (float component : colour) {
      end = PutPdfNumber(end, component, kColourDecimals);
      *end++ = ' ';
    }
    contentBuffer_.advance(std::copy_n(op, 3, end));
    endOperator();
  };
  // When the fill changed last, the stroke goes out first; the last line then finds the stroke
  // already current and writes nothing. Otherwise this line is skipped and the order is fill,
  // stroke.
  if (fillChangedLast_) put(state_.colours.stroke, wanted_.stroke, "RG\n");
  put(state_.colours.fill, wanted_.fill, "rg\n");
  put(state_.colours.stroke, wanted_.stroke, "RG\n");
}

// Writes "x y" and then the text `then` (a literal: its bytes are copied with its NUL, and
// the NUL is left out of the content).
template <size_t N>
void PdfWriter::appendPoint(float x, float y, const char* call, const char (&then)[N]) {
  checkedNumber(x, call);
  checkedNumber(y, call);
  // Two numbers, the space between them and the N bytes of then. For " l\n" N is 4: memcpy writes
  // all four, and the buffer advances past three, leaving the NUL to be overwritten.
  contentBuffer_.makeRoom(2 * kMostPdfNumberChars + 1 + N);
  static_assert(kCoordinateDecimals == 3, "PutPdfCoordinate writes three decimals");
  char* end = PutPdfCoordinate(contentBuffer_.cursor(), x);
  *end++ = ' ';
  end = PutPdfCoordinate(end, y);
  std::memcpy(end, then, N);
  contentBuffer_.advance(end + (N - 1));
}

// Only remembers the point. Of several moves in a row the last one counts, and beginPathOperator
// writes it when a line or box follows.
void PdfWriter::moveTo(float x, float y) {
  guarded([&] {
    require(PdfScope::Page, PdfScope::Path, "PDF_moveto");
    moveX_ = checkedNumber(x, "PDF_moveto");
    moveY_ = checkedNumber(y, "PDF_moveto");
    movePending_ = true;
    scope_ = PdfScope::Path;
  });
}

// Before a line or a box of the path: the colours asked for when it is the path's first, and
// the move it waits on.
void PdfWriter::beginPathOperator() {
  // PDF allows no colour operators between the start of a path and its painting, so the colours
  // have to be out before the first path operator.
  if (!pathWritten_) {
    pathWritten_ = true;
    writeColours();
  }
  // Later lines go on from the current point and need no move of their own.
  if (!movePending_) return;
  movePending_ = false;
  appendPoint(moveX_, moveY_, "PDF_moveto", " m\n");
  endOperator();
}

void PdfWriter::lineTo(float x, float y) {
  guarded([&] {
    // The "path" scope guarantees that a moveTo or rect came first, so the line has a point to
    // start from.
    require(PdfScope::Path, "PDF_lineto");
    beginPathOperator();
    appendPoint(x, y, "PDF_lineto", " l\n");
    endOperator();
  });
}

// Does the work of one lineTo for each point under a single guard. Factor scales the device
// coordinates: with 0.5 the point (25, 40) is written as "12.5 20 l".
void PdfWriter::lineThrough(std::span<const DevicePoint> points, float factor) {
  guarded([&] {
    require(PdfScope::Path, "PDF_lineto");
    // An empty span must leave the path unwritten, so that paintPath can still drop a path of
    // moves alone.
    if (!points.empty()) beginPathOperator();
    for (const DevicePoint& p : points) {
      appendPoint(static_cast<float>(p.x) * factor, static_cast<float>(p.y) * factor, "PDF_lineto", " l\n");
      endOperator();
    }
  });
}

void PdfWriter::rect(float x, float y, float width, float height) {
  guarded([&] {
    require(PdfScope::Page, PdfScope::Path, "PDF_rect");
    checkedNumber(x, "PDF_rect");
    checkedNumber(y, "PDF_rect");
    beginPathOperator();
    // The operator needs both pairs: rect(1, 2, 30, 40) writes "1 2 30 40 re". endOperator waits
    // for the second, since the first alone is no whole operator.
    appendPoint(x, y, "PDF_rect", " ");
    appendPoint(width, height, "PDF_rect", " re\n");
    endOperator();
    scope_ = PdfScope::Path;
  });
}

void PdfWriter::fill() {
  guarded([&] {
    require(PdfScope::Path, "PDF_fill");
    // "f" fills by the nonzero winding rule and closes open subpaths for the filling.
    paintPath("f\n");
  });
}

void PdfWriter::fillStroke() {
  guarded([&] {
    require(PdfScope::Path, "PDF_fill_stroke");
    // "B" fills by the nonzero winding rule and then strokes over the fill.
    paintPath("B\n");
  });
}

void PdfWriter::stroke() {
  guarded([&] {
    require(PdfScope::Path, "PDF_stroke");
    // "S" strokes the path as it stands, without joining its end to its start.
    paintPath("S\n");
  });
}

// Ends the path with the painting operator op; a path with nothing written (moves alone)
// paints nothing and is dropped whole.
void PdfWriter::paintPath(std::string_view op) {
  // A move still waiting after the last line is dropped too, as it would paint nothing and must
  // not leak into the next path.
  movePending_ = false;
  scope_ = PdfScope::Page;
  if (!pathWritten_) return;
  pathWritten_ = false;
  appendContent(op);
}

void PdfWriter::appendContent(std::string_view text) {
  contentBuffer_.append(text);
  endOperator();
}

void PdfWriter::writeContentSegment() {
  // The first segment takes the number reserved by beginPage, the following ones new numbers.
  // endPage lists them in this order, and a PDF reader joins them into one content.
  const uint32_t object = contentSegments_.empty() ? contentObject_ : newObject();
  writeStreamObject(object, "<<", contentBuffer_.text());
  contentSegments_.push_back(object);
  contentBuffer_.clear();
}

// Returns 0 for an unknown key, as ids start at 1. A caller that remembers an id passes it as
// tried and is spared the map lookup when it fits; a wrong or out-of-range one costs only that
// lookup.
int32_t PdfWriter::findForm(std::string_view key, int32_t tried) const {
  // Keys are kept once: the form under id tried is the one under key when its key is.
  if (tried >= 1 && static_cast<size_t>(tried) <= forms_.size() && forms_[static_cast<size_t>(tried) - 1].key == key)
    return tried;
  const auto found = formIds_.find(key);
  return found != formIds_.end() ? found->second : 0;
}

int32_t PdfWriter::addForm(std::string_view key, std::string_view content,
                           const std::array<float, 4>& bbox) {
  int32_t id = 0;
  guarded([&] {
    require(PdfScope::Page, "PDF_add_form");
    for (float v : bbox) checkedNumber(v, "PDF_add_form");
    // Callers ask findForm first: a second form under the same key is an error, not a replacement.
    if (formIds_.contains(key)) fail(PdfErrorClass::Value, "form made twice");
    // The object number is needed at once for the pages' resources, while the content waits in
    // memory for writeNewForms. The id is the form's position in forms_ plus one.
    forms_.push_back(Form{std::string(key), newObject(), bbox, std::string(content), 0});
    id = static_cast<int32_t>(forms_.size());
    formIds_.emplace(std::string(key), id);
  });
  return id;
}

void PdfWriter::placeForm(int32_t form, const std::array<double, 6>& matrix) {
  guarded([&] {
    require(PdfScope::Page, "PDF_place_form");
    if (form < 1 || form > static_cast<int32_t>(forms_.size())) {
      fail(PdfErrorClass::Value, "form " + std::to_string(form) + " does not exist");
    }
    for (double v : matrix) {
      if (!std::isfinite(v) || std::fabs(v) > 1e15) fail(PdfErrorClass::Value, "form matrix out of range");
    }
    Form& placed = forms_[static_cast<size_t>(form - 1)];
    // Lists the form once in the page's resources, however often it is placed. Remembering the
    // last page is enough, because pages are built one after another.
    if (placed.page != pageObject_) {
      placed.page = pageObject_;
      pageForms_.push_back(form);
    }
    // The form is painted with the colours current at "Do", so the wanted ones go out first. They
    // must also stand before the "q": set inside it, they would be undone by "Q" while state_
    // still counted them as written.
    writeColours();
    // "q a b c d e f cm /Gn Do Q", made in place at once.
    const auto put = [](char* at, std::string_view text) { return std::copy(text.begin(), text.end(), at); };
    // Each number has a space after it. The fixed text takes 13 bytes and the id at most 10
    // digits, which fit into the 32.
    contentBuffer_.makeRoom(matrix.size() * (kMostPdfNumberChars + 1) + 32);
    char* end = put(contentBuffer_.cursor(), "q ");
    for (size_t i = 0; i < matrix.size(); ++i) {
      // The first four values scale, the last two move. A scale of 0.01234 keeps its digits here,
      // where three decimals would leave 0.012.
      end = PutPdfNumber(end, matrix[i], i < 4 ? kFormScaleDecimals : kCoordinateDecimals);
      *end++ = ' ';
    }
    end = put(end, "cm /G");
    end = std::to_chars(end, end + 16, form).ptr;
    contentBuffer_.advance(put(end, " Do Q\n"));
    endOperator();
  });
}

// Takes a dictionary that is opened but not closed, such as "<<", and adds the length, the filter
// and the closing ">>". Content below kShortestDeflatedStream bytes is stored as it is.
void PdfWriter::writeStreamObject(uint32_t object, std::string_view dictionary, std::string_view content) {
  const bool deflated = content.size() >= kShortestDeflatedStream;
  // Compressed data lies in the deflater's own room and lasts until its next call, so it is
  // written out before another stream is made.
  const std::string_view data = deflated ? deflater_.deflate(content) : content;
  // The dictionary and the most the rest of the header takes, in one piece of room.
  std::string header;
  header.reserve(dictionary.size() + 64);
  header.append(dictionary);
  header.append(" /Length ");
  // The length of the bytes as stored, after compression; the newline ahead of "endstream" is not
  // counted.
  AppendInteger(header, static_cast<int64_t>(data.size()));
  header.append(deflated ? " /Filter /FlateDecode >>\nstream\n" : " >>\nstream\n");
  beginObject(object);
  writeText(header);
  writeText(data);
  writeText("\nendstream\nendobj\n");
}

// Writes each form once, at the end of the page during which it was added; formsWritten_ marks how
// far that has gone. Later pages refer to the form by its object number.
void PdfWriter::writeNewForms() {
  std::string dictionary;  // one room for every form's
  for (; formsWritten_ < forms_.size(); ++formsWritten_) {
    Form& form = forms_[formsWritten_];
    dictionary.assign("<< /Subtype /Form /BBox [");
    for (size_t i = 0; i < form.bbox.size(); ++i) {
      if (i > 0) dictionary.push_back(' ');
      AppendPdfNumber(dictionary, form.bbox[i], kCoordinateDecimals);
    }
    dictionary.append("]");
    writeStreamObject(form.object, dictionary, form.content);
    // The content is not needed again, but the entry stays: later pages look up its key and
    // object.
    form.content = std::string();
  }
}

void PdfWriter::appendResources(std::string& text) const {
  text.append("/Resources << /ProcSet [/PDF]");
  if (!pageForms_.empty()) {
    text.append(" /XObject <<");
    for (int32_t id : pageForms_) {
      // The name has to match the one placeForm writes: form 2 in object 9 gives "/G2 9 0 R" here
      // and "/G2 Do" in the content.
      text.append(" /G");
      AppendInteger(text, id);
      text.push_back(' ');
      AppendObjectRef(text, forms_[static_cast<size_t>(id - 1)].object);
    }
    text.append(" >>");
  }
  text.append(" >>");
}

void PdfWriter::endPage() {
  guarded([&] {
    require(PdfScope::Page, "PDF_end_page");
    // A page without any drawing still gets one empty stream, since the page object refers to
    // contentObject_. After earlier segments an empty buffer adds nothing.
    if (contentSegments_.empty() || contentBuffer_.size() > 0) writeContentSegment();
    contentBuffer_.release();
    writeNewForms();

    std::string text = "<< /Type /Page /Parent ";
    AppendObjectRef(text, kPagesObject);
    text.append(" /MediaBox [0 0 ");
    AppendPdfNumber(text, pageWidth_, kCoordinateDecimals);
    text.push_back(' ');
    AppendPdfNumber(text, pageHeight_, kCoordinateDecimals);
    text.append("] ");
    appendResources(text);
    text.append(" /Contents ");
    // A single segment is always contentObject_ and is named directly; several become an array in
    // drawing order.
    if (contentSegments_.size() == 1) {
      AppendObjectRef(text, contentObject_);
    } else {
      text.push_back('[');
      for (size_t i = 0; i < contentSegments_.size(); ++i) {
        if (i > 0) text.push_back(' ');
        AppendObjectRef(text, contentSegments_[i]);
      }
      text.push_back(']');
    }
    text.append(" >>\nendobj\n");
    beginObject(pageObject_);
    writeText(text);

    // The order of this list is the order of the pages in the document.
    pageObjects_.push_back(pageObject_);
    // The next page collects its own list of placed forms.
    pageForms_.clear();
    scope_ = PdfScope::Document;
  });
}

// Ids count from 1 and parent 0 stands for the top level. A parent has to exist already, so a
// child's id is greater than its parent's, which linkOutlines relies on. The bookmark leads to the
// page being drawn.
int32_t PdfWriter::addBookmark(std::string_view text, int32_t parent, bool open) {
  int32_t id = 0;
  guarded([&] {
    require(PdfScope::Page, "PDF_add_bookmark");
    if (parent < 0 || parent > static_cast<int32_t>(bookmarks_.size())) {
      fail(PdfErrorClass::Value, "bookmark parent " + std::to_string(parent) + " does not exist");
    }
    bookmarks_.push_back(Bookmark{std::string(text), parent, open, pageObject_});
    id = static_cast<int32_t>(bookmarks_.size());
  });
  return id;
}

void PdfWriter::close() {
  guarded([&] {
    require(PdfScope::Document, "PDF_close");
    if (pageObjects_.empty()) fail(PdfErrorClass::Runtime, "document has no pages");
    // The outlines come before the catalog, which needs their object number, and the
    // cross-reference table comes last, when the offsets of the objects are known.
    writePagesTree();
    const uint32_t outlines = writeOutlines();
    writeInfo();
    writeCatalog(outlines);
    writeCrossReference();
    file_.finish();
    // Set only after finish succeeded: if it throws, the destructor still treats the document as
    // unfinished.
    closed_ = true;
    scope_ = PdfScope::Object;
  });
}

// The number is the entry's position plus one. The entry stays 0 until beginObject fills it, and
// each number handed out has to be written before close ends, because the table lists all of them
// as in use.
uint32_t PdfWriter::newObject() {
  objectOffsets_.push_back(0);
  return static_cast<uint32_t>(objectOffsets_.size());
}

void PdfWriter::beginObject(uint32_t number) {
  // Taken before the header is written, because the table must point at the object's number. The
  // offset includes buffered bytes, so no flush is needed.
  objectOffsets_[number - 1] = file_.offset();
  std::string text;
  AppendInteger(text, number);
  text.append(" 0 obj\n");
  writeText(text);
}

void PdfWriter::writeText(std::string_view text) { file_.write(text); }

// The tree is flat: each page is a direct child of the one node, whose count is therefore the
// number of pages.
void PdfWriter::writePagesTree() {
  std::string text = "<< /Type /Pages /Count ";
  AppendInteger(text, static_cast<int64_t>(pageObjects_.size()));
  text.append(" /Kids [");
  for (size_t i = 0; i < pageObjects_.size(); ++i) {
    // Starts a new line after every eight references to keep the lines short.
    text.append(i % 8 == 0 ? "\n" : " ");
    AppendObjectRef(text, pageObjects_[i]);
  }
  text.append("\n] >>\nendobj\n");
  beginObject(kPagesObject);
  writeText(text);
}

// Links of the outline tree: index 0 is the root, bookmark id i sits at index i.
struct PdfWriter::OutlineLinks {
  // 0 means no such entry: the root is nobody's child or sibling, so its index is free for this.
  std::vector<int32_t> first, last, prev, next;
  std::vector<int64_t> visible;  // entries shown below each one when it is open
};

PdfWriter::OutlineLinks PdfWriter::linkOutlines() const {
  const size_t n = bookmarks_.size();
  OutlineLinks links{std::vector<int32_t>(n + 1, 0), std::vector<int32_t>(n + 1, 0),
                     std::vector<int32_t>(n + 1, 0), std::vector<int32_t>(n + 1, 0),
                     std::vector<int64_t>(n + 1, 0)};
  // Appends each bookmark to its parent's children in the order of adding. With 1 and 3 at the top
  // level and 2 under 1, first[0] is 1, last[0] is 3, next[1] is 3, prev[3] is 1, and first[1] and
  // last[1] are 2.
  for (size_t id = 1; id <= n; ++id) {
    const auto parent = static_cast<size_t>(bookmarks_[id - 1].parent);
    if (links.first[parent] == 0) {
      links.first[parent] = static_cast<int32_t>(id);
    } else {
      links.next[static_cast<size_t>(links.last[parent])] = static_cast<int32_t>(id);
      links.prev[id] = links.last[parent];
    }
    links.last[parent] = static_cast<int32_t>(id);
  }
  // A child's id is always greater than its parent's: one backward pass sums the counts.
  for (size_t id = n; id >= 1; --id) {
    const Bookmark& mark = bookmarks_[id - 1];
    // An entry counts itself and, when open, what shows below it. For that same tree the root gets
    // 3 if bookmark 1 is open and 2 if it is closed.
    links.visible[static_cast<size_t>(mark.parent)] += 1 + (mark.open ? links.visible[id] : 0);
  }
  return links;
}

uint32_t PdfWriter::writeOutlines() {
  // 0 is no object's number and tells writeCatalog to leave the outlines out.
  if (bookmarks_.empty()) return 0;
  const size_t n = bookmarks_.size();
  const OutlineLinks links = linkOutlines();
  std::vector<uint32_t> objects(n + 1);
  // The numbers are all taken before the first entry is written, as entries refer to siblings and
  // children that come after them.
  for (auto& object : objects) object = newObject();
  const auto ref = [&](std::string& text, const char* key, int32_t id) {
    // A link of 0 leaves its key out of the dictionary.
    if (id == 0) return;
    text.append(key);
    AppendObjectRef(text, objects[static_cast<size_t>(id)]);
  };
  std::string text = "<< /Type /Outlines";
  ref(text, " /First ", links.first[0]);
  ref(text, " /Last ", links.last[0]);
  text.append(" /Count ");
  AppendInteger(text, links.visible[0]);
  text.append(" >>\nendobj\n");
  beginObject(objects[0]);
  writeText(text);
  for (size_t id = 1; id <= n; ++id) {
    const Bookmark& mark = bookmarks_[id - 1];
    text = "<< /Title ";
    AppendPdfTextString(text, mark.title);
    text.append(" /Parent ");
    AppendObjectRef(text, objects[static_cast<size_t>(mark.parent)]);
    ref(text, " /Prev ", links.prev[id]);
    ref(text, " /Next ", links.next[id]);
    ref(text, " /First ", links.first[id]);
    ref(text, " /Last ", links.last[id]);
    if (links.first[id] != 0) {
      text.append(" /Count ");
      // A negative count marks a closed entry and tells how many would show if it were opened: a
      // closed bookmark with two childless children gets -2.
      AppendInteger(text, mark.open ? links.visible[id] : -links.visible[id]);
    }
    text.append(" /Dest [");
    AppendObjectRef(text, mark.pageObject);
    // "/Fit" shows the whole page in the window.
    text.append(" /Fit] >>\nendobj\n");
    beginObject(objects[id]);
    writeText(text);
  }
  return objects[0];
}

void PdfWriter::writeInfo() {
  std::string text = "<<";
  for (const auto& [key, value] : info_) {
    text.push_back(' ');
    AppendPdfName(text, key);
    text.push_back(' ');
    // PDF defines this value as a name, such as /True, where the other values are text strings.
    if (key == "Trapped") {
      AppendPdfName(text, value);
    } else {
      AppendPdfTextString(text, value);
    }
  }
  text.append(" /Producer ");
  AppendPdfTextString(text, kProducer);
  text.append(" >>\nendobj\n");
  beginObject(kInfoObject);
  writeText(text);
}

void PdfWriter::writeCatalog(uint32_t outlinesObject) {
  std::string text = "<< /Type /Catalog /Pages ";
  AppendObjectRef(text, kPagesObject);
  if (outlinesObject != 0) {
    text.append(" /Outlines ");
    AppendObjectRef(text, outlinesObject);
    // Asks the viewer to show the bookmarks when the document opens.
    text.append(" /PageMode /UseOutlines");
  }
  text.append(" >>\nendobj\n");
  beginObject(kCatalogObject);
  writeText(text);
}

void PdfWriter::writeCrossReference() {
  // Also the position "startxref" names, so it is taken before the table is written. The objects
  // lie before it, so this one check covers their offsets too.
  const uint64_t xrefOffset = file_.offset();
  if (xrefOffset > kMaxXrefOffset) {
    fail(PdfErrorClass::Overflow, "file too large for a PDF 1.4 cross-reference table");
  }
  std::string text = "xref\n0 ";
  // One more than the objects written, for entry 0, the head of the free list: five objects give
  // 6, here and in the trailer's "/Size".
  AppendInteger(text, static_cast<int64_t>(objectOffsets_.size() + 1));
  text.append("\n0000000000 65535 f \n");
  writeText(text);
  char entry[21];
  for (uint64_t offset : objectOffsets_) {
    // Ten-digit offset, generation 0, in use: exactly 20 bytes per entry.
    char digits[10];
    uint64_t rest = offset;
    for (int i = 9; i >= 0; --i) {
      // Fills the digits from the right and pads with zeros: offset 15 becomes "0000000015".
      digits[i] = static_cast<char>('0' + rest % 10);
      rest /= 10;
    }
    std::copy(digits, digits + 10, entry);
    // The space before the newline belongs to the line end, which the format wants two bytes long.
    std::copy_n(" 00000 n \n", 10, entry + 10);
    writeText(std::string_view(entry, 20));
  }
  text = "trailer\n<< /Size ";
  AppendInteger(text, static_cast<int64_t>(objectOffsets_.size() + 1));
  text.append(" /Root ");
  AppendObjectRef(text, kCatalogObject);
  text.append(" /Info ");
  AppendObjectRef(text, kInfoObject);
  text.append(" >>\nstartxref\n");
  AppendInteger(text, static_cast<int64_t>(xrefOffset));
  text.append("\n%%EOF\n");
  writeText(text);
}
