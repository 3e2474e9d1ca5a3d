// The fixed-size table records of the older layout.
#include <cstring>

#include "toolkit/core/table_access.h"
#include "toolkit/dwg/detail/fixed_reader.h"
#include "toolkit/dwg/detail/table_frame.h"
#include "toolkit/dwg/detail/table_readers.h"

namespace {

// Version index from which a view record also carries its target, lens, twist, clip and mode
// fields.
constexpr int16_t kAC1006 = 3;
// The one version index at which every table here has an xref index in its record start.
// Application ids and viewport entity headers have it at any index.
constexpr int16_t kAC1009 = 4;
constexpr uint32_t kNameBytes = 32;

// The record start: flags, 32-byte name and (version index 4, or always) the xref index.
struct OldFrame {
  // After beginOld this stands at the first field that belongs to the particular table.
  HctFixedCursor cursor;
  uint8_t flags = 0;
  bool absent = false;
  char name[kNameBytes + 1] = {};
  // Stays -1 when the layout has no such field.
  int16_t xrefIndex = -1;
};

// Copies a fixed-width text field into a NUL-terminated one of capacity bytes.
void copyText(const uint8_t* bytes, uint32_t width, char* out, size_t capacity) {
  // Stops at the first zero byte, the field's width or the capacity, whichever comes first. The
  // text ABCD of width 4 with capacity 3 becomes AB. The capacity has to be at least 1, because
  // the terminator is always written.
  size_t n = 0;
  while (n < width && n + 1 < capacity && bytes[n] != 0) {
    out[n] = static_cast<char>(bytes[n]);
    ++n;
  }
  out[n] = '\0';
}

// Reads a fixed-width text at the cursor (empty when it does not fit).
void readText(HctFixedCursor* cursor, uint32_t width, char* out, size_t capacity) {
  uint8_t raw[1024] = {};
  // A width beyond the buffer is refused before the cursor is touched, so it does not advance in
  // that case.
  if (width > sizeof(raw) || hctFixedReadBytes(cursor, raw, width) != 1) {
    out[0] = '\0';
    return;
  }
  copyText(raw, width, out, capacity);
}

// Reads the common start and leaves the cursor behind it. Only the flag byte and the name, 33
// bytes together, are sure to fit when this returns true; later fields depend on the cursor's own
// count of bytes left.
bool beginOld(const uint8_t* bytes, uint32_t size, int16_t versionIndex, bool xrefAlways, OldFrame* frame) {
  if (bytes == nullptr || size < 1 + kNameBytes) return false;
  frame->cursor = hctFixedCursor(bytes, size);
  uint8_t flags = 0;
  hctFixedReadByte(&frame->cursor, &flags);
  // The top bit marks an absent entry and is taken out of the flags: 0xC1 means absent with flags
  // 0x41.
  frame->absent = (flags & 0x80) != 0;
  frame->flags = static_cast<uint8_t>(flags & 0x7F);
  readText(&frame->cursor, kNameBytes, frame->name, sizeof(frame->name));
  if (xrefAlways || versionIndex == kAC1009) hctFixedReadShort(&frame->cursor, &frame->xrefIndex);
  return true;
}

// Replaces the flags instead of merging them as the bit-coded readers do. The handles are reset
// because this layout refers to other records by index, name or position.
template <class Record>
void applyOld(const OldFrame& frame, Record* out) {
  out->deleted = frame.absent ? 1 : 0;
  out->flags = frame.flags;
  // Copies all 33 bytes, terminator included, so the record's name must be at least that large.
  std::memcpy(out->name, frame.name, sizeof(frame.name));
  out->xrefIndex = frame.xrefIndex;
  out->handle = HctHandle{};
  out->extensionDictionary = HctHandle{};
}

void readPoint2d(HctFixedCursor* c, HctPoint2d* p) {
  double v[2] = {};
  hctFixedReadPoint2d(c, v);
  p->x = v[0];
  p->y = v[1];
}
void readPoint3d(HctFixedCursor* c, HctPoint3d* p) {
  double v[3] = {};
  hctFixedReadPoint3d(c, v);
  p->x = v[0];
  p->y = v[1];
  p->z = v[2];
}
// As in the other small readers here, the value starts at zero, which is the result if the read
// stores nothing.
double readDouble(HctFixedCursor* c) {
  double v = 0.0;
  hctFixedReadDouble(c, &v);
  return v;
}
int16_t readShort(HctFixedCursor* c) {
  int16_t v = 0;
  hctFixedReadShort(c, &v);
  return v;
}
uint8_t readByte(HctFixedCursor* c) {
  uint8_t v = 0;
  hctFixedReadByte(c, &v);
  return v;
}

}  // namespace

// The linetype comes as a table index, not a handle, so it goes out through linetypeIndex for the
// caller to resolve, and out->linetype is left null. The index is set to 0 before anything can
// fail. An absent entry returns 1 without its colour being read.
int hctR12DecodeLayer(const uint8_t* bytes, uint32_t size, int16_t versionIndex, HctLayerRecord* out,
                      int16_t* linetypeIndex) {
  OldFrame frame;
  *linetypeIndex = 0;
  if (!beginOld(bytes, size, versionIndex, false, &frame)) return 0;
  applyOld(frame, out);
  out->linetype = HctHandle{};
  out->plotStyle = HctHandle{};
  out->xrefBlock = HctHandle{};
  if (frame.absent) return 1;
  // The colour is taken as stored, sign included.
  out->colour = readShort(&frame.cursor);
  *linetypeIndex = readShort(&frame.cursor);
  return 1;
}

int hctR12DecodeLinetype(const uint8_t* bytes, uint32_t size, int16_t versionIndex, HctLinetypeRecord* out) {
  OldFrame frame;
  if (!beginOld(bytes, size, versionIndex, false, &frame)) return 0;
  applyOld(frame, out);
  out->xrefBlock = HctHandle{};
  // The text area and dash count are cleared before the absent test, so an absent linetype has an
  // empty pattern as well.
  std::memset(out->textArea, 0, sizeof(out->textArea));
  out->dashCount = 0;
  if (frame.absent) return 1;
  readText(&frame.cursor, 48, out->description, sizeof(out->description));
  out->alignment = static_cast<char>(readByte(&frame.cursor));
  // The count precedes the pattern length in the record but is used only after it, since the
  // dashes follow the length.
  int count = readByte(&frame.cursor);
  out->patternLength = readDouble(&frame.cursor);
  if (count > kHctMaxDashes) count = kHctMaxDashes;
  // The record holds fewer dash slots than fifteen: never read past its end.
  const int room = static_cast<int>(frame.cursor.bytesLeft / 8);
  // With 40 bytes left the room is 5, so a larger count is cut to 5. The bytes left have to be
  // taken here, after the pattern length has been read.
  if (count > room) count = room;
  for (int i = 0; i < count; ++i) {
    // This layout stores only a length per dash; the other members keep their initial values.
    HctDashEntry dash{};
    dash.length = readDouble(&frame.cursor);
    hctLinetypeAddDash(out, dash);
  }
  return 1;
}

int hctR12DecodeTextStyle(const uint8_t* bytes, uint32_t size, int16_t versionIndex,
                          HctTextStyleRecord* out) {
  OldFrame frame;
  if (!beginOld(bytes, size, versionIndex, false, &frame)) return 0;
  applyOld(frame, out);
  out->xrefBlock = HctHandle{};
  if (frame.absent) return 1;
  out->fixedHeight = readDouble(&frame.cursor);
  out->widthFactor = readDouble(&frame.cursor);
  out->obliqueAngle = readDouble(&frame.cursor);
  out->generationFlags = readByte(&frame.cursor);
  out->lastHeight = readDouble(&frame.cursor);
  readText(&frame.cursor, 64, out->fontFile, sizeof(out->fontFile));
  // Read into a temporary, because a shape file entry must end with an empty big font name
  // whatever the field holds.
  char bigFont[kHctFontNameCapacity] = {};
  readText(&frame.cursor, 64, bigFont, sizeof(bigFont));
  if ((out->flags & kHctStyleShapeFile) == 0) std::memcpy(out->bigFontFile, bigFont, sizeof(bigFont));
  else out->bigFontFile[0] = '\0';
  return 1;
}

int hctR12DecodeView(const uint8_t* bytes, uint32_t size, int16_t versionIndex, HctViewRecord* out) {
  OldFrame frame;
  if (!beginOld(bytes, size, versionIndex, false, &frame)) return 0;
  applyOld(frame, out);
  if (frame.absent) return 1;
  HctFixedCursor* c = &frame.cursor;
  // The order differs from the newer layout: the centre stands between height and width, and the
  // direction comes before the target.
  out->viewHeight = readDouble(c);
  readPoint2d(c, &out->viewCenter);
  out->viewWidth = readDouble(c);
  readPoint3d(c, &out->viewDirection);
  // Used when the version has no lens field, and overwritten below when it has one.
  out->lensLength = 50.0;
  if (versionIndex >= kAC1006) {
    readShort(c);  // a word whose meaning the records do not keep
    readPoint3d(c, &out->viewTarget);
    out->lensLength = readDouble(c);
    out->twistAngle = readDouble(c);
    out->frontClip = readDouble(c);
    out->backClip = readDouble(c);
    out->viewMode = readShort(c);
  }
  // No UCS is stored with the view, so the axes are fixed. Absent entries return before this and
  // keep the caller's axes.
  out->ucsXAxis = HctPoint3d{1.0, 0.0, 0.0};
  out->ucsYAxis = HctPoint3d{0.0, 1.0, 0.0};
  return 1;
}

int hctR12DecodeUcs(const uint8_t* bytes, uint32_t size, int16_t versionIndex, HctUcsRecord* out) {
  OldFrame frame;
  if (!beginOld(bytes, size, versionIndex, false, &frame)) return 0;
  applyOld(frame, out);
  if (frame.absent) return 1;
  readPoint3d(&frame.cursor, &out->origin);
  readPoint3d(&frame.cursor, &out->xAxis);
  readPoint3d(&frame.cursor, &out->yAxis);
  return 1;
}

int hctR12DecodeVport(const uint8_t* bytes, uint32_t size, int16_t versionIndex, HctVportRecord* out) {
  OldFrame frame;
  if (!beginOld(bytes, size, versionIndex, false, &frame)) return 0;
  applyOld(frame, out);
  if (frame.absent) return 1;
  HctFixedCursor* c = &frame.cursor;
  readPoint2d(c, &out->lowerLeft);
  readPoint2d(c, &out->upperRight);
  readPoint3d(c, &out->viewTarget);
  readPoint3d(c, &out->viewDirection);
  out->twistAngle = readDouble(c);
  out->viewHeight = readDouble(c);
  readPoint2d(c, &out->viewCenter);
  // The ratio itself is stored here, whereas the newer layout stores a width and has it divided by
  // the height.
  out->aspectRatio = readDouble(c);
  out->lensLength = readDouble(c);
  out->frontClip = readDouble(c);
  out->backClip = readDouble(c);
  out->viewMode = readShort(c);
  out->circleZoom = readShort(c);
  out->fastZoom = readShort(c);
  out->ucsIcon = readShort(c);
  // Snap comes before grid in this layout, both for the switches and for the spacings; the newer
  // one has grid first.
  out->snapOn = readShort(c);
  out->gridOn = readShort(c);
  out->snapStyle = readShort(c);
  out->snapIsopair = readShort(c);
  out->snapRotation = readDouble(c);
  readPoint2d(c, &out->snapBase);
  readPoint2d(c, &out->snapSpacing);
  readPoint2d(c, &out->gridSpacing);
  out->ucsXAxis = HctPoint3d{1.0, 0.0, 0.0};
  out->ucsYAxis = HctPoint3d{0.0, 1.0, 0.0};
  return 1;
}

// The entry has no fields of its own, so absent and present ones take the same path and differ
// only in deleted.
int hctR12DecodeAppId(const uint8_t* bytes, uint32_t size, int16_t versionIndex, HctAppIdRecord* out) {
  OldFrame frame;
  if (!beginOld(bytes, size, versionIndex, true, &frame)) return 0;
  applyOld(frame, out);
  return 1;
}

int hctR12DecodeDimStyle(const uint8_t* bytes, uint32_t size, int16_t versionIndex, HctDrawing* drawing,
                         HctDimStyleRecord* out) {
  OldFrame frame;
  if (!beginOld(bytes, size, versionIndex, false, &frame)) return 0;
  applyOld(frame, out);
  if (frame.absent) return 1;
  HctFixedCursor* c = &frame.cursor;
  // The order of these pointers is the order of the fields in the record. Moving, adding or
  // removing one shifts every later value, as with the flag bytes below.
  double* doubles[] = {&out->dimscale, &out->dimasz, &out->dimexo, &out->dimdli, &out->dimexe,
                       &out->dimrnd,   &out->dimdle, &out->dimtp,  &out->dimtm,  &out->dimtxt,
                       &out->dimcen,   &out->dimtsz, &out->dimaltf, &out->dimlfac, &out->dimtvp};
  for (double* d : doubles) *d = readDouble(c);
  uint8_t* flags[] = {&out->dimtol, &out->dimlim, &out->dimtih,  &out->dimtoh, &out->dimse1,
                      &out->dimse2, &out->dimtad, &out->dimzin,  &out->dimalt, &out->dimaltd,
                      &out->dimtofl, &out->dimsah, &out->dimtix, &out->dimsoxd};
  for (uint8_t* f : flags) *f = readByte(c);
  readText(c, 16, out->dimpost, sizeof(out->dimpost));
  readText(c, 16, out->dimapost, sizeof(out->dimapost));
  // Arrow blocks are stored by name and are turned into handles through the drawing.
  HctHandle* arrows[3] = {&out->dimblk, &out->dimblk1, &out->dimblk2};
  for (HctHandle* arrow : arrows) {
    // Room for the 33 bytes of the field and a terminator.
    char name[34];
    readText(c, 33, name, sizeof(name));
    *arrow = hctArrowBlockByName(drawing, name);
  }
  out->dimclrd = readShort(c);
  out->dimclre = readShort(c);
  out->dimclrt = readShort(c);
  out->dimtfac = readDouble(c);
  out->dimgap = readDouble(c);
  out->dimtxsty = HctHandle{};
  return 1;
}

int hctR12DecodeBlock(const uint8_t* bytes, uint32_t size, int16_t versionIndex, HctBlockRecord* out,
                      int32_t* entityOffset) {
  OldFrame frame;
  *entityOffset = 0;
  if (!beginOld(bytes, size, versionIndex, false, &frame)) return 0;
  out->placeholder = frame.absent ? 1 : 0;
  // Below version index 4 the bit 0x04 is dropped, so 0x05 becomes 0x01; from 4 on the flags are
  // kept whole.
  out->flags = versionIndex < kAC1009 ? static_cast<uint8_t>(frame.flags & ~0x04) : frame.flags;
  std::memcpy(out->name, frame.name, sizeof(frame.name));
  out->xrefIndex = frame.xrefIndex;
  out->handle = HctHandle{};
  out->extensionDictionary = HctHandle{};
  out->layout = HctHandle{};
  if (frame.absent) return 1;
  int32_t offset = 0;
  // Only the low 26 bits are passed on as the offset: 0x40000123 gives 0x123. The mask is applied
  // to the unsigned value, and the result is never negative.
  hctFixedReadLong(&frame.cursor, &offset);
  *entityOffset = static_cast<int32_t>(static_cast<uint32_t>(offset) & 0x03FFFFFFu);
  return 1;
}

// Does not return early for an absent entry: its position and next index are read all the same.
// The next index lies at offset 1 + 32 + 2 + 4 = 39, which holds only because the xref index is
// always read.
int hctR12DecodeVpEntHdr(const uint8_t* bytes, uint32_t size, int16_t versionIndex, HctVpEntHdrRecord* out) {
  OldFrame frame;
  if (!beginOld(bytes, size, versionIndex, true, &frame)) return 0;
  out->absent = frame.absent ? 1 : 0;
  // Bit 0 of the flags is the on state; flags of 0x81 therefore give an absent header that is on.
  out->on = static_cast<int16_t>(frame.flags & 1);
  std::memcpy(out->name, frame.name, sizeof(frame.name));
  out->xrefIndex = frame.xrefIndex;
  out->handle = HctHandle{};
  int32_t position = 0;
  hctFixedReadLong(&frame.cursor, &position);
  out->entityPosition = static_cast<uint32_t>(position);
  out->nextIndex = readShort(&frame.cursor);
  return 1;
}
