/*
 * Turns renderer callbacks into one ordered log and renders that log as text or as a small PDF.
 * Drawing calls arrive through Trace, while the free procedures in the first unnamed namespace
 * reach the log through the file-wide gDevice pointer and record. Both paths append to the same
 * calls_ vector, so the order between the two kinds of call is kept. Install must run before the
 * free procedures can log anything, because it sets gDevice. The output methods are const and only
 * read the log, so they can be repeated.
 */
#include "toolkit/render/tests/recording_device.h"

#include <charconv>
#include <cstdio>

#include "toolkit/render/render_state.h"

namespace {

// Not owned. The last device to call Install holds it; while it is null the procedures below drop
// their calls.
RecordingDevice* gDevice = nullptr;

void log(const char* name, std::vector<int32_t> values, const void* user) {
  if (gDevice) gDevice->record(name, std::move(values), user);
}

void onViewProgress(int16_t percent, void* u) { log("viewProgress", {percent}, u); }
void onTick(void* u) { log("tick", {}, u); }
void onXrefFailed(const char*, void* u) { log("xrefFailed", {}, u); }
void onFindRText(char*, char* path, void* u) {
  // Empties the caller's buffer, so it holds a valid string with no path in it.
  path[0] = '\0';
  log("findRTextFile", {}, u);
}
void onFindXref(char*, char* path, void* u) {
  path[0] = '\0';
  log("findXrefFile", {}, u);
}
void onXrefInsert(const char*, const void*, void* u) { log("xrefInsert", {}, u); }
void onXrefBegin(HctDrawing*, void* u) { log("xrefBegin", {}, u); }
void onXrefEnd(HctDrawing*, void* u) { log("xrefEnd", {}, u); }
void onEntityFilter(HctEntityHeader*, void*, void* u) { log("entityFilter", {}, u); }
void onEntityDraw(HctEntityHeader*, void*, int16_t colour, HctLinetypeRecord*, HctPlotStyle*,
                  void* u) {
  log("entityDraw", {colour}, u);
}
void onImageLoad(const char*, void**, void* u) { log("imageLoad", {}, u); }
void onImageStrip(const uint8_t*, uint16_t length, void* u) { log("imageStrip", {length}, u); }
void onOleFrame(HctOleFrame*, void* u) { log("oleFrame", {}, u); }
void onImageFrame(HctImageFrame*, void* u) { log("imageFrame", {}, u); }
void onImageOpen(const char*, void**, void* u) { log("imageOpen", {}, u); }
void onOleConvert(const void*, void*, void* u) { log("oleConvert", {}, u); }
int32_t onGlyphOutline(uint32_t code, HctTextFrame*, HctFontRequest*, int32_t, HctGlyphShape*, void* u) {
  log("glyphOutline", {code}, u);
  return 1;
}
void onFindPlotStyle(char*, char* path, void* u) {
  path[0] = '\0';
  log("findPlotStyleFile", {}, u);
}
// This slot carries no user value, so the device's own is passed and the call can't count as a
// wrong one.
int32_t onSolid(HctSolidRequest*, int32_t*) {
  if (gDevice) gDevice->record("drawSolid", {}, gDevice->userValue());
  return 0;
}

// to_chars writes no terminator, hence the append up to result.ptr. The longest value,
// -2147483648, takes 11 of the 16 characters.
void appendNumber(std::string* out, int32_t value) {
  char buffer[16];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  out->append(buffer, result.ptr);
}

}  // namespace

RecordingDevice::RecordingDevice() = default;

RecordingDevice::~RecordingDevice() {
  // The procedures stay registered after this, so the pointer must not outlive the device. A
  // device that was installed later keeps its place.
  if (gDevice == this) gDevice = nullptr;
}

void RecordingDevice::Install() {
  gDevice = this;
  hctInstallDeviceProcs();
  hctSetViewProgressProc(onViewProgress);
  hctSetTickProc(onTick);
  hctSetXrefFailProc(onXrefFailed);
  hctSetRTextFileProc(onFindRText);
  hctSetXrefSearchProc(onFindXref);
  hctSetXrefInsertProc(onXrefInsert);
  hctSetXrefBeginProc(onXrefBegin);
  hctSetXrefEndProc(onXrefEnd);
  hctSetEntityFilterProc(onEntityFilter);
  hctSetEntityDrawProc(onEntityDraw);
  hctSetImageLoadProc(onImageLoad);
  hctSetImageStripProc(onImageStrip);
  hctSetOleFrameProc(onOleFrame);
  hctSetImageFrameProc(onImageFrame);
  hctSetImageOpenProc(onImageOpen);
  hctSetOleConvertProc(onOleConvert);
  hctSetGlyphOutlineProc(onGlyphOutline);
  hctSetPlotStyleFileProc(onFindPlotStyle);
  hctSetSolidProc(onSolid);
}

void RecordingDevice::record(const char* name, std::vector<int32_t> values, const void* user) {
  // A mismatch is only counted; the call is still logged.
  if (user != userValue()) ++wrongUserValues_;
  calls_.push_back(RecordedCall{name, std::move(values)});
}

void RecordingDevice::Trace(const char* name, std::span<const int32_t> values) {
  // Copies the span's values, so the log doesn't depend on the caller's storage.
  calls_.push_back(RecordedCall{name, {values.begin(), values.end()}});
}

std::vector<RecordedCall> RecordingDevice::callsNamed(const std::string& name) const {
  std::vector<RecordedCall> out;
  for (const RecordedCall& call : calls_) {
    if (call.name == name) out.push_back(call);
  }
  return out;
}

std::string RecordingDevice::text() const {
  std::string out;
  for (const RecordedCall& call : calls_) hctAppendTraceLine(out, call.name.c_str(), call.values);
  return out;
}

namespace {

// The page content: strokes as m / l / S, polygons and polyPolygons as f*; colour indexes
// become greys.
std::string pageContent(const std::vector<RecordedCall>& calls) {
  std::string s = "0 w\n";
  bool open = false;
  auto point = [&s](int32_t x, int32_t y, const char* op) {
    appendNumber(&s, x);
    s += ' ';
    appendNumber(&s, y);
    s += op;
  };
  // Strokes the pending path, if there is one. It must run before a colour change or a new shape,
  // since PDF allows no colour operator inside a path.
  auto finish = [&] {
    if (open) s += "S\n";
    open = false;
  };
  for (const RecordedCall& call : calls) {
    if (call.name == "moveTo" && call.values.size() == 2) {
      finish();
      point(call.values[0], call.values[1], " m\n");
      open = true;
    } else if (call.name == "lineTo" && call.values.size() == 2 && open) {
      // Needs an open path, because a PDF line starts from a current point. After a colour or a
      // fill, lines are skipped until the next moveTo.
      point(call.values[0], call.values[1], " l\n");
    } else if (call.name == "color" && call.values.size() == 1) {
      finish();
      // Index 7 becomes black; the others are spread over hundredths, so 3 gives 111 % 100 = 11,
      // written 0.11.
      const int grey = call.values[0] == 7 ? 0 : (call.values[0] * 37) % 100;
      s += "0.";
      // Two separate digits keep the leading zero: index 19 gives 3, written 0.03.
      appendNumber(&s, grey / 10);
      appendNumber(&s, grey % 10);
      s += " G\n";
    } else if (call.name == "polygon" && call.values.size() >= 6) {
      finish();
      for (size_t k = 0; k + 1 < call.values.size(); k += 2) {
        point(call.values[k], call.values[k + 1], k == 0 ? " m\n" : " l\n");
      }
      s += "h f*\n";
    } else if (call.name == "polyPolygon" && !call.values.empty()) {
      // Ring count, then per ring its point count and points; one even-odd fill.
      finish();
      const std::vector<int32_t>& v = call.values;
      // Slot 0 holds the ring count. For {1, 3, 0, 0, 10, 0, 0, 10}, n is 3 and the points are
      // read from index 2 until at reaches 8. The bounds checks end the loops early if the values
      // run short.
      size_t at = 1;
      for (int32_t r = 0; r < v[0] && at < v.size(); ++r) {
        const int32_t n = v[at++];
        for (int32_t k = 0; k < n && at + 1 < v.size(); ++k, at += 2) {
          point(v[at], v[at + 1], k == 0 ? " m\n" : " l\n");
        }
        s += "h\n";
      }
      // One fill after the last ring, so that an inner ring becomes a hole under the even-odd
      // rule.
      s += "f*\n";
    }
  }
  // Strokes a path that was still open when the log ended.
  finish();
  return s;
}

}  // namespace

bool RecordingDevice::WritePdf(const std::string& path, int32_t width, int32_t height) const {
  const std::string content = pageContent(calls_);
  // The position here fixes the object number (index + 1), and the texts refer to each other as 2
  // 0 R, 3 0 R and 4 0 R, so the order must not change.
  std::vector<std::string> objects;
  objects.push_back("<< /Type /Catalog /Pages 2 0 R >>");
  objects.push_back("<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
  std::string box;
  appendNumber(&box, width);
  box += ' ';
  appendNumber(&box, height);
  objects.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + box +
                    "] /Contents 4 0 R /Resources << >> >>");
  std::string length;
  appendNumber(&length, static_cast<int32_t>(content.size()));
  objects.push_back("<< /Length " + length + " >>\nstream\n" + content + "endstream");
  std::string pdf = "%PDF-1.4\n";
  std::vector<size_t> offsets;
  for (size_t k = 0; k < objects.size(); ++k) {
    // Byte position of the object, taken before its text is appended, as the xref table needs it.
    offsets.push_back(pdf.size());
    std::string number;
    appendNumber(&number, static_cast<int32_t>(k + 1));
    pdf += number + " 0 obj\n" + objects[k] + "\nendobj\n";
  }
  const size_t xref = pdf.size();
  std::string count;
  // One more than the objects, for the free entry 0: four objects give 5.
  appendNumber(&count, static_cast<int32_t>(objects.size() + 1));
  pdf += "xref\n0 " + count + "\n0000000000 65535 f \n";
  for (size_t offset : offsets) {
    char line[24];
    // PDF requires xref entries of exactly 20 bytes, which is why there is a space before the
    // newline.
    std::snprintf(line, sizeof line, "%010zu 00000 n \n", offset);
    pdf += line;
  }
  std::string start;
  appendNumber(&start, static_cast<int32_t>(xref));
  pdf += "trailer\n<< /Size " + count + " /Root 1 0 R >>\nstartxref\n" + start + "\n%%EOF\n";
  // Binary mode prevents newline translation, which would shift the recorded offsets.
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  const bool ok = std::fwrite(pdf.data(), 1, pdf.size(), file) == pdf.size();
  // fclose comes first so that the file is closed even after a short write; its result also
  // reports a failed flush.
  return std::fclose(file) == 0 && ok;
}
