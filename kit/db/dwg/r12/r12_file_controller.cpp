/*
 * Moves drawings of R12 or older between DWG streams and a database by way of DXF. On reading, the
 * whole stream becomes one string, that string becomes DXF text, and a DXF loader over a memory
 * stream fills the database; the file loader only keeps its stream until a database is attached.
 * On writing, the database is filed as DXF into memory, and the DWG bytes made from it go to the
 * target stream last. Callers' plain function pointers are wrapped in closures that carry the
 * database along.
 */
#include "kit/db/dwg/r12/r12_file_controller.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>

#include "kit/db/core/database/database.h"
#include "kit/db/core/filers/file_entry_points.h"
#include "kit/db/core/filers/filer.h"
#include "kit/db/dwg/r12/r12_drawing_reader.h"
#include "kit/db/dwg/r12/r12_drawing_writer.h"
#include "kit/db/dwg/r12/r12_messages.h"
#include "kit/gi/font.h"
#include "kit/gi/text_style.h"
#include "kit/rx/host_app_services.h"
#include "kit/rx/memory_stream.h"

namespace {

// Addresses in an R12 file are 32-bit; nothing past them can belong to the drawing.
constexpr std::uint64_t kLargestFile = 0x7FFFFFFF;
// Bounds each transfer, so its count fits the 32-bit argument: 2.5 MiB goes as 1048576, 1048576
// and 524288 bytes.
constexpr std::uint32_t kChunk = 1U << 20;

std::string wholeStream(QvStreamBuf& stream) {
  const std::uint64_t length = stream.length();
  // Tested before the string is allocated, so an oversized stream ends in an error instead of a
  // huge allocation. The DXF that the writer files in memory passes through the same limit.
  if (length > kLargestFile) qvRaise(eQvBadDwgFile);
  std::string bytes(length, '\0');
  stream.seek(0, kQvSeekFromStart);
  for (std::uint64_t done = 0; done < length;) {
    const auto count = std::uint32_t(std::min<std::uint64_t>(kChunk, length - done));
    stream.getBytes(bytes.data() + done, count);
    done += count;
  }
  return bytes;
}

// Writes from the stream's current position without seeking; empty bytes write nothing.
void putWhole(QvStreamBuf& stream, std::string_view bytes) {
  for (std::size_t done = 0; done < bytes.size();) {
    const auto count = std::uint32_t(std::min<std::size_t>(kChunk, bytes.size() - done));
    stream.putBytes(bytes.data() + done, count);
    done += count;
  }
}

// The number the shape file of a shape-file style record (DXF groups 3 and 70) gives name, the
// font loaded through the database's font services; 0 when there is none.
int shapeNumberIn(QvDbDatabase& database, const QvR12DxfRecord& style, const std::string& name) {
  constexpr std::int64_t kShapeFileStyle = 0x01;
  if ((style.integer(70) & kShapeFileStyle) == 0) return 0;
  // R12 names a shape file without its extension.
  std::string file = style.text(3);
  const std::size_t folder = file.find_last_of("/\\");
  // The search for a dot starts at the last folder separator, so a dot in a folder name is not
  // taken for an extension: "lib.v1/gears" becomes "lib.v1/gears.shx", while "gears.shx" stays as
  // it is.
  if (file.find('.', folder == std::string::npos ? 0 : folder) == std::string::npos) file += ".shx";
  QvGiTextStyle font;
  font.setFileName(QvString(file.c_str(), QvCodePageId(0)));
  font.setShapeFile(true);
  font.loadFonts(&database);
  const QvSmartPtr<QvFont> loaded = QvSmartPtr<QvFont>::cast(font.font().get());
  return loaded ? loaded->shapeCodeByName(QvString(name.c_str(), QvCodePageId(0))) : 0;
}

// The DXF loader of an R12 DWG file's records, given file as R12 DXF text.
QvDbFilerControllerPtr dxfLoaderOf(const std::string& text) {
  QvMemoryStreamPtr memory = QvMemoryStream::newStream(kChunk);
  // Writing leaves the position at the end of the text; the loader needs the rewind that follows
  // to see any of it.
  putWhole(*memory, text);
  memory->seek(0, kQvSeekFromStart);
  return qvCreateFileController(memory.get(), false);
}

// Reads the file when the database is known (its host services say whether check values are
// tested) and hands the database on to the DXF loader of its records, which then stands as
// the database's controller.
class QvDwgR12FileLoader : public QvDbFilerController {
 public:
  // checkValues is kept as a bare pointer, so what it points to must live until attachDatabase has
  // run.
  QvDwgR12FileLoader(QvStreamBuf* stream, int version, const QvR12CheckValueTest* checkValues)
      : stream_(stream), version_(version), checkValues_(checkValues) {}

  void attachDatabase(QvDbDatabase* database, QvDbHostAppProgressMeter* meter) override {
    if (database == nullptr) qvRaise(eQvInvalidInput);
    const QvDbHostAppServices* services = database->appServices();
    // A database without host services counts as one that wants the test.
    const bool verify = services == nullptr || services->verifyCheckValues();
    qvDwgR12ReadDatabase(*stream_, *database, meter, auditRecord(), verify ? checkValues_ : nullptr, nullptr);
  }
  // The whole file is read at once.
  bool isReady() const override { return false; }
  int dwgVersion(int* maintenanceRelease = nullptr) const override {
    if (maintenanceRelease != nullptr) *maintenanceRelease = 0;
    return version_;
  }

 private:
  QvStreamBufPtr stream_;
  int version_;
  const QvR12CheckValueTest* checkValues_;
};

}  // namespace

void qvDwgR12ReadDatabase(QvStreamBuf& stream, QvDbDatabase& database, QvDbHostAppProgressMeter* meter,
                          QvAuditInfo* audit, const QvR12CheckValueTest* checkValues, QvR12Findings* findings) {
  // The conversion ends before the database is touched, so a file that fails here leaves it as it
  // was.
  const std::string text = qvR12DwgToDxfText(wholeStream(stream), checkValues, findings);
  QvDbFilerControllerPtr records = dxfLoaderOf(text);
  // Set before attaching, so the audit is in place when the records meet the database.
  records->setAuditRecord(audit);
  records->attachDatabase(&database, meter);
}

QvDbFilerControllerPtr qvDwgR12CreateFileController(QvStreamBuf* stream, QvDbFileVersion version,
                                                    const QvR12CheckValueTest* checkValues) {
  // Refused here because the stream is not used until much later, in attachDatabase.
  if (stream == nullptr) qvRaise(eQvInvalidInput);
  return QvDbFilerControllerPtr::adopt(new QvRxObjectImpl<QvDwgR12FileLoader>(stream, int(version), checkValues));
}

QvR12ShapeStyleTest& qvR12ShapeStyleTest() {
  static QvR12ShapeStyleTest test = nullptr;
  return test;
}

void qvDwgR12WriteDatabase(QvDbDatabase& database, QvStreamBuf& stream,
                           std::uint16_t (*fold)(std::uint16_t value, const void* bytes, std::uint32_t count),
                           void (*leftOutShape)(QvDbDatabase& database, const std::string& name),
                           void (*cutText)(QvDbDatabase& database, const QvR12CutText& cut),
                           void (*renamed)(QvDbDatabase& database, const std::string& table, int count)) {
  constexpr int kBinaryDxf = 2;
  QvMemoryStreamPtr memory = QvMemoryStream::newStream(kChunk);
  {
    // The inner braces end this scope object as soon as the DXF is filed, before the conversion to
    // DWG begins.
    const QvDxfFormOfAnotherFileScope form;
    qvWriteDxfStream(&database, memory.get(), kQvDwgVersionR12, kBinaryDxf, false, -1);
  }
  QvR12ShapeNumbers shapeNumbers;
  // The closures hold the database by reference and are meant for the conversion below only.
  shapeNumbers.numberIn = [&database](const QvR12DxfRecord& style, const std::string& name) {
    return shapeNumberIn(database, style, name);
  };
  if (const QvR12ShapeStyleTest test = qvR12ShapeStyleTest())
    shapeNumbers.isStyleOf = [&database, test](const std::string& handle, const QvR12DxfRecord& style) {
      constexpr std::int64_t kShapeFileStyle = 0x01;
      // The handle comes as hexadecimal text: "2F" gives 47.
      const std::uint64_t shape = std::strtoull(handle.c_str(), nullptr, 16);
      return test(database, shape, style.text(2), style.text(3), (style.integer(70) & kShapeFileStyle) != 0);
    };
  if (leftOutShape != nullptr)
    shapeNumbers.leftOut = [&database, leftOutShape](const std::string& name) { leftOutShape(database, name); };
  QvR12TextCut textCut;
  if (cutText != nullptr) textCut = [&database, cutText](const QvR12CutText& cut) { cutText(database, cut); };
  QvR12NamesRenamed namesRenamed;
  if (renamed != nullptr)
    namesRenamed = [&database, renamed](const std::string& table, int count) { renamed(database, table, count); };
  // The conversion is an argument, so it has finished before putWhole sends the first byte; an
  // error raised in it leaves stream untouched.
  putWhole(stream, qvR12DxfToDwg(wholeStream(*memory), fold, std::move(shapeNumbers), std::move(textCut),
                                 std::move(namesRenamed)));
}
