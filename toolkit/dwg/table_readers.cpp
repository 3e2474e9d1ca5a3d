// The R13, R14 and R2000 table records: the common frame and the per-table fields.
#include "toolkit/dwg/detail/table_readers.h"

#include <cstdio>
#include <cstring>

#include "toolkit/core/blob.h"
#include "toolkit/core/stream.h"
#include "toolkit/core/table_access.h"
#include "toolkit/codec/bit_reader.h"
#include "toolkit/codec/handle_arith.h"
#include "toolkit/dwg/detail/lineweight.h"
#include "toolkit/dwg/detail/object_start.h"
#include "toolkit/dwg/detail/table_frame.h"

namespace {

// Version index at which the decoders below switch to the R2000 layout; lower indexes take the R13
// and R14 branch. The branches differ in which fields exist and in their order, and a bit stream
// has no field marks, so one read too many or too few shifts everything after it.
constexpr int16_t kAC1015 = 7;

// Types of the table entries.
constexpr uint16_t kTypeLayer = 51, kTypeTextStyle = 53, kTypeLinetype = 57, kTypeView = 61,
                   kTypeUcs = 63, kTypeVport = 65, kTypeAppId = 67, kTypeDimStyle = 69,
                   kTypeVpEntHdr = 71;

void readPoint2d(HctPoint2d* p) {
  double v[2];
  hctReadPoint2dRaw(v);
  p->x = v[0];
  p->y = v[1];
}
void readPoint3d(HctPoint3d* p) {
  double v[3];
  hctReadPoint3d(v);
  p->x = v[0];
  p->y = v[1];
  p->z = v[2];
}
// Gives the value directly and reports no failure. Callers string many of these together and learn
// of damaged data only from hctBitReaderDamaged at the end.
double readDouble() {
  double v = 0.0;
  hctReadBitDouble(&v);
  return v;
}
// The four view-mode bits of views and viewports: three into bits 0-2, the fourth sets
// bit 4 when it is 0.
int16_t readViewModeBits() {
  // Read in the order 1, 0, 1, 0 the bits give 1 + 4 = 5, and the final 0 adds
  // kHctViewFrontClipNotAtEye.
  int16_t mode = 0;
  for (int bit = 0; bit < 3; ++bit) mode = static_cast<int16_t>(mode | (hctReadBit() << bit));
  if (hctReadBit() == 0) mode = static_cast<int16_t>(mode | kHctViewFrontClipNotAtEye);
  return mode;
}
// Gives a record the world axes before any optional UCS fields are read, so a layout or a view
// without a UCS still ends with usable axes.
void defaultUcsAxes(HctPoint3d* origin, HctPoint3d* xAxis, HctPoint3d* yAxis) {
  *origin = HctPoint3d{0.0, 0.0, 0.0};
  *xAxis = HctPoint3d{1.0, 0.0, 0.0};
  *yAxis = HctPoint3d{0.0, 1.0, 0.0};
}

// Starts the record's object, reads its frame and hands it to decode: 1 with the record marked
// deleted when it is absent, 0 when its frame fails, else what decode answers.
template <class Record, class Decode>
int readRecord(HctDwgFile* dwg, const HctHandle& entry, uint16_t type, Record* out, uint8_t* xdataFlag,
               Decode decode) {
  // An absent entry counts as success: only deleted and handle are set and decode is not run, so
  // callers have to look at deleted before using the other fields.
  HctTableFrame frame;
  const int begun = hctBeginTableFrame(dwg, entry, type, xdataFlag, &frame);
  if (begun == kHctFrameAbsent) {
    out->deleted = 1;
    out->handle = entry;
    return 1;
  }
  return begun == kHctFrameRead ? decode(frame) : 0;
}

// Copies the part that the tables share. Flags are merged into what the record already holds, so
// the caller's starting value matters, and the decoders add their own bits afterwards in the same
// way. The reactor count is stored here, but the reactors themselves come much later in the
// stream, through finishRecord.
template <class Record>
void applyFrame(const HctTableFrame& frame, Record* out) {
  // The length is that of the record's name, so frame.name has to be at least as large.
  std::memcpy(out->name, frame.name, sizeof(out->name));
  out->flags = static_cast<uint8_t>(out->flags | frame.flags);
  out->xrefIndex = frame.xrefIndex;
  out->handle = frame.handle;
  out->reactorCount = frame.reactorCount;
}

// Reads the tail into the record; 1, or 0 when the data ran out.
template <class Record>
int finishRecord(const HctTableFrame& frame, Record* out) {
  // The owner has to be read to reach the handles behind it, but the record does not keep it.
  HctHandle owner;
  out->reactors = nullptr;
  if (hctReadTableRecordHandles(frame.handle, &owner, &out->extensionDictionary, frame.reactorCount,
                                &out->reactors) != 1)
    return 0;
  return 1;
}

// Frees what a failed record holds and returns 0.
template <class Record>
int failRecord(Record* out) {
  // Relies on finishRecord having run, because that is where reactors first gets either null or a
  // blob this record owns. Setting it back to null keeps a later cleanup from freeing the blob
  // twice.
  if (out->reactors != nullptr) hctBlobFree(out->reactors);
  out->reactors = nullptr;
  return 0;
}

// Asks once for all the field reads before it, which do not report failures themselves. It comes
// after the last handle, so damage there also releases the reactors.
template <class Record>
int checkDone(Record* out) {
  return hctBitReaderDamaged() ? failRecord(out) : 1;
}

}  // namespace

// Reads the handles that follow a record's fields, in stream order: owner (stored relative to the
// record's own handle), reactors, extension dictionary, xref block. With a count of zero or less,
// reactors stays null; otherwise the caller owns the blob. If the damage appears only in the last
// two handles, the result is 0 while reactors is already set, so callers must free it on failure
// too.
int hctReadTableRecordHandles(const HctHandle& handle, HctHandle* owner, HctHandle* extensionDictionary,
                              int32_t reactorCount, HctBlob** reactors) {
  *reactors = nullptr;
  hctReadRelativeHandle(&handle, owner);
  if (reactorCount > 0) {
    HctBlob* blob = hctBlobNew(kHctDefaultChunkSize);
    HctStream* stream = blob != nullptr ? hctStreamOpenWrite(blob) : nullptr;
    if (stream == nullptr) {
      if (blob != nullptr) hctBlobFree(blob);
      return 0;
    }
    // Testing for damage on each turn stops a corrupt, huge count from looping on after the data
    // has run out.
    for (int32_t i = 0; i < reactorCount && !hctBitReaderDamaged(); ++i) {
      HctHandle reactor;
      hctReadHandle(&reactor);
      hctStreamWriteHandle(stream, &reactor);
    }
    // The stream is closed before the blob is either freed or handed over, and a failed close
    // counts as a failed read.
    const int closed = hctStreamClose(stream);
    if (closed != 1 || hctBitReaderDamaged()) {
      hctBlobFree(blob);
      return 0;
    }
    *reactors = blob;
  }
  hctReadHandle(extensionDictionary);
  // The xref block handle has no output parameter: it is left in the current bit reader. Decoders
  // that want it copy it from there after finishRecord, before another record's tail replaces it.
  hctReadHandle(&hctCurrentBitReader()->xrefBlockHandle);
  return hctBitReaderDamaged() ? 0 : 1;
}

int hctDecodeLayer(int16_t versionIndex, const HctTableFrame& frame, HctLayerRecord* out) {
  const bool r2000 = versionIndex >= kAC1015;
  applyFrame(frame, out);
  bool off = false;
  if (r2000) {
    // R2000 packs the layer's state into one short. For example 0xB3 gives line weight index 5
    // (0xB3 >> 5), plot flag 1, and a layer that is off and frozen but neither locked nor frozen
    // in new viewports.
    const uint16_t bits = static_cast<uint16_t>(hctReadBitShort());
    out->lineWeight = hctLineweightFromIndex((bits >> 5) & 0x1F);
    out->plotFlag = static_cast<int16_t>((bits >> 4) & 1);
    if ((bits & 0x08) != 0) out->flags |= kHctLayerLocked;
    if ((bits & 0x04) != 0) out->flags |= kHctLayerFrozenInNewViewports;
    off = (bits & 0x02) != 0;
    if ((bits & 0x01) != 0) out->flags |= kHctLayerFrozen;
  } else {
    // The older layout carries neither value, so fixed ones are filled in.
    out->lineWeight = -3;
    out->plotFlag = 1;
    // Here the states are single bits in the order frozen, off, frozen in new viewports, locked,
    // which is not the bit order of the R2000 short.
    if (hctReadBit() != 0) out->flags |= kHctLayerFrozen;
    off = hctReadBit() != 0;
    if (hctReadBit() != 0) out->flags |= kHctLayerFrozenInNewViewports;
    if (hctReadBit() != 0) out->flags |= kHctLayerLocked;
  }
  out->colour = hctReadBitShort();
  // A layer that is off is shown by a negative colour: 7 becomes -7. Zero and values already
  // negative are left alone, so an off layer never turns positive again.
  if (off && out->colour > 0) out->colour = static_cast<int16_t>(-out->colour);
  if (finishRecord(frame, out) != 1) return failRecord(out);
  // The plot style handle exists from R2000 on and stands before the linetype handle; reading it
  // for an older file would take the linetype in its place.
  if (r2000) hctReadHandle(&out->plotStyle);
  hctReadHandle(&out->linetype);
  out->xrefBlock = hctCurrentBitReader()->xrefBlockHandle;
  return checkDone(out);
}

int hctDecodeTextStyle(int16_t versionIndex, const HctTableFrame& frame, HctTextStyleRecord* out) {
  static_cast<void>(versionIndex);  // one layout for R13 to R2000
  applyFrame(frame, out);
  if (hctReadBit() != 0) out->flags |= kHctStyleShapeFile;
  if (hctReadBit() != 0) out->flags |= kHctStyleVertical;
  out->fixedHeight = readDouble();
  out->widthFactor = readDouble();
  out->obliqueAngle = readDouble();
  out->generationFlags = hctReadRawChar();
  out->lastHeight = readDouble();
  // One less than the capacity is passed for both font names, leaving room for the terminator.
  hctReadText(out->fontFile, kHctFontNameCapacity - 1);
  hctReadText(out->bigFontFile, kHctFontNameCapacity - 1);
  if (finishRecord(frame, out) != 1) return failRecord(out);
  out->xrefBlock = hctCurrentBitReader()->xrefBlockHandle;
  return checkDone(out);
}

int hctDecodeLinetype(int16_t versionIndex, const HctTableFrame& frame, HctLinetypeRecord* out) {
  static_cast<void>(versionIndex);  // one layout for R13 to R2000
  applyFrame(frame, out);
  hctReadText(out->description, kHctRecordNameCapacity - 1);
  out->patternLength = readDouble();
  out->alignment = static_cast<char>(hctReadRawChar());
  // Kept apart from dashCount, because the file stores one style handle per dash it lists,
  // including dashes the record has no room for.
  const uint8_t fileDashes = hctReadRawChar();
  out->dashCount = 0;
  for (uint32_t i = 0; i < fileDashes && !hctBitReaderDamaged(); ++i) {
    HctDashEntry dash{};
    dash.length = readDouble();
    dash.shapeNumber = hctReadBitShort();
    hctReadRawDouble(&dash.xOffset);
    hctReadRawDouble(&dash.yOffset);
    dash.scale = readDouble();
    dash.rotation = readDouble();
    dash.elementFlags = hctReadBitShort();
    // The same short is a shape number or, for a text element, an offset into the text area. It is
    // moved and the shape number cleared so that only one of the two is set.
    if ((dash.elementFlags & kHctDashText) != 0) {
      dash.textOffset = dash.shapeNumber;
      dash.shapeNumber = 0;
    }
    hctLinetypeAddDash(out, dash);  // dashes past the record's room are consumed, not kept
  }
  // The text area has a fixed size and is read even when no dash uses text. Its last byte is
  // overwritten so that text in it always ends inside the array.
  hctReadBytes(reinterpret_cast<uint8_t*>(out->textArea), kHctLinetypeTextAreaSize);
  out->textArea[kHctLinetypeTextAreaSize - 1] = '\0';
  if (finishRecord(frame, out) != 1) return failRecord(out);
  // Walks the file's count, not the record's: with 3 dashes in the file and 2 kept, the third
  // handle is still read and then dropped.
  for (uint32_t i = 0; i < fileDashes && !hctBitReaderDamaged(); ++i) {
    HctHandle style;
    hctReadHandle(&style);
    if (i < static_cast<uint32_t>(out->dashCount)) out->dashes[i].shapeStyle = style;
  }
  out->xrefBlock = hctCurrentBitReader()->xrefBlockHandle;
  return checkDone(out);
}

int hctDecodeView(int16_t versionIndex, const HctTableFrame& frame, HctViewRecord* out) {
  const bool r2000 = versionIndex >= kAC1015;
  applyFrame(frame, out);
  out->viewHeight = readDouble();
  out->viewWidth = readDouble();
  readPoint2d(&out->viewCenter);
  readPoint3d(&out->viewTarget);
  readPoint3d(&out->viewDirection);
  out->twistAngle = readDouble();
  out->lensLength = readDouble();
  out->frontClip = readDouble();
  out->backClip = readDouble();
  out->viewMode = readViewModeBits();
  // Set before the version branch, so older files and R2000 views without an associated UCS get
  // the same defaults.
  defaultUcsAxes(&out->ucsOrigin, &out->ucsXAxis, &out->ucsYAxis);
  out->elevation = 0.0;
  out->renderMode = 0;
  if (r2000) {
    out->renderMode = hctReadRawChar();
    // Both layouts have this bit, but in R2000 the render mode byte comes first.
    if (hctReadBit() != 0) out->flags |= 1;
    // Decides twice: whether the UCS fields follow here, and whether two more handles follow the
    // tail.
    out->ucsAssociated = static_cast<int16_t>(hctReadBit());
    if (out->ucsAssociated != 0) {
      readPoint3d(&out->ucsOrigin);
      readPoint3d(&out->ucsXAxis);
      readPoint3d(&out->ucsYAxis);
      out->elevation = readDouble();
      out->orthoType = hctReadBitShort();
    }
  } else if (hctReadBit() != 0) {
    out->flags |= 1;
  }
  if (finishRecord(frame, out) != 1) return failRecord(out);
  // The UCS handles are present only with an associated UCS.
  if (r2000 && out->ucsAssociated != 0) {
    hctReadHandle(&out->namedUcs);
    hctReadHandle(&out->baseUcs);
  }
  return checkDone(out);
}

int hctDecodeUcs(int16_t versionIndex, const HctTableFrame& frame, HctUcsRecord* out) {
  const bool r2000 = versionIndex >= kAC1015;
  applyFrame(frame, out);
  readPoint3d(&out->origin);
  readPoint3d(&out->xAxis);
  readPoint3d(&out->yAxis);
  // For older files these three fields keep whatever the caller put in the record.
  if (r2000) {
    out->elevation = readDouble();
    out->secondType = hctReadBitShort();  // orthographic view type
    out->orthoType = hctReadBitShort();
  }
  if (finishRecord(frame, out) != 1) return failRecord(out);
  // The base UCS comes first here and in viewports, while a view stores the named UCS first.
  if (r2000) {
    hctReadHandle(&out->baseUcs);
    hctReadHandle(&out->namedUcs);
  }
  return checkDone(out);
}

int hctDecodeVport(int16_t versionIndex, const HctTableFrame& frame, HctVportRecord* out) {
  const bool r2000 = versionIndex >= kAC1015;
  applyFrame(frame, out);
  out->viewHeight = readDouble();
  // The width is used only to form the ratio: 16 over a height of 10 gives 1.6.
  const double width = readDouble();
  // Stored as the aspect ratio; a zero height keeps ratio 0 rather than dividing by it.
  out->aspectRatio = out->viewHeight != 0.0 ? width / out->viewHeight : 0.0;
  readPoint2d(&out->viewCenter);
  readPoint3d(&out->viewTarget);
  readPoint3d(&out->viewDirection);
  out->twistAngle = readDouble();
  out->lensLength = readDouble();
  out->frontClip = readDouble();
  out->backClip = readDouble();
  out->viewMode = readViewModeBits();
  if (r2000) out->renderMode = hctReadRawChar();
  readPoint2d(&out->lowerLeft);
  readPoint2d(&out->upperRight);
  // This bit stands apart from the four view-mode bits, after the window corners, and is added to
  // the mode already built.
  if (hctReadBit() != 0) out->viewMode = static_cast<int16_t>(out->viewMode | kHctViewUcsFollow);
  out->circleZoom = hctReadBitShort();
  out->fastZoom = static_cast<int16_t>(hctReadBit());
  // Two bits, the low one first: 0 then 1 gives 2, and 1 then 1 gives 3.
  out->ucsIcon = static_cast<int16_t>(hctReadBit());
  out->ucsIcon = static_cast<int16_t>(out->ucsIcon | (hctReadBit() << 1));
  out->gridOn = static_cast<int16_t>(hctReadBit());
  readPoint2d(&out->gridSpacing);
  out->snapOn = static_cast<int16_t>(hctReadBit());
  out->snapStyle = static_cast<int16_t>(hctReadBit());
  out->snapIsopair = hctReadBitShort();
  out->snapRotation = readDouble();
  readPoint2d(&out->snapBase);
  readPoint2d(&out->snapSpacing);
  defaultUcsAxes(&out->ucsOrigin, &out->ucsXAxis, &out->ucsYAxis);
  if (r2000) {
    // Read and dropped to keep the following fields in step.
    hctReadBit();
    out->ucsPerViewport = static_cast<int16_t>(hctReadBit());
    // Unlike in a view, no bit guards these fields: an R2000 viewport always replaces the default
    // axes.
    readPoint3d(&out->ucsOrigin);
    readPoint3d(&out->ucsXAxis);
    readPoint3d(&out->ucsYAxis);
    out->elevation = readDouble();
    out->orthoType = hctReadBitShort();
  }
  if (finishRecord(frame, out) != 1) return failRecord(out);
  if (r2000) {
    hctReadHandle(&out->baseUcs);
    hctReadHandle(&out->namedUcs);
  }
  return checkDone(out);
}

// Looks up the class number under which an entry may be stored as a plain symbol table record.
// Without a drawing, or when the class is not found, 0 is passed on. A caller that already has the
// number can use hctDwgReadAppIdOfClass and save the lookup.
int hctDwgReadAppId(HctDwgFile* dwg, HctDrawing* drawing, const HctHandle& entry, HctAppIdRecord* out,
                    uint8_t* xdataFlag) {
  HctClassRecord plain;
  const uint16_t plainClass =
      drawing != nullptr && hctFindClassByName(drawing, "SYMBOL_TABLE_RECORD", &plain) == 1 ? plain.classNumber : 0;
  return hctDwgReadAppIdOfClass(dwg, plainClass, entry, out, xdataFlag);
}

int hctDwgReadAppIdOfClass(HctDwgFile* dwg, uint16_t plainClass, const HctHandle& entry, HctAppIdRecord* out,
                           uint8_t* xdataFlag) {
  HctTableFrame frame;
  // Handles absence and failure as readRecord does, but starts the frame through the call that
  // also takes a class number.
  const int begun = hctBeginTableFrameOf(dwg, entry, plainClass, xdataFlag, &frame);
  if (begun == kHctFrameAbsent) {
    out->deleted = 1;
    out->handle = entry;
    return 1;
  }
  if (begun != kHctFrameRead) return 0;
  return hctDecodeAppId(frame, out);
}

int hctDecodeAppId(const HctTableFrame& frame, HctAppIdRecord* out) {
  applyFrame(frame, out);
  // Any type other than the AppId one is taken as a plain record; this decides below whether the
  // extra byte is present.
  out->plainRecord = frame.type == kTypeAppId ? 0 : 1;
  // An empty name is replaced by one made from the record's handle, so unnamed entries with
  // different handles stay distinct. This needs applyFrame to have set the handle already.
  if (out->name[0] == '\0') {
    char hex[17];
    std::snprintf(out->name, sizeof(out->name), "$HCT_AUDIT_REPAIR(%s)", hctFormatHandle(hex, &out->handle));
  }
  // Only a true AppId entry has these 8 bits before its handles; skipping them for a plain record
  // would misplace the whole tail.
  if (out->plainRecord == 0) hctSkipBits(8);
  if (finishRecord(frame, out) != 1) return failRecord(out);
  return checkDone(out);
}

int hctDecodeDimStyle(int16_t versionIndex, HctDrawing* drawing, const HctTableFrame& frame,
                      HctDimStyleRecord* out) {
  const bool r2000 = versionIndex >= kAC1015;
  applyFrame(frame, out);
  // The drawing is needed only by the reader of the older layout.
  if (r2000) {
    hctReadDimStyleFieldsR2000(out);
  } else {
    hctReadDimStyleFieldsR13(drawing, out);
  }
  // One bit lies between the fields and the handles in both layouts.
  hctSkipBits(1);
  if (finishRecord(frame, out) != 1) return failRecord(out);
  hctReadHandle(&out->dimtxsty);
  // The arrow block handles follow the text style handle from R2000 on.
  if (r2000) {
    hctReadHandle(&out->dimldrblk);
    hctReadHandle(&out->dimblk);
    hctReadHandle(&out->dimblk1);
    hctReadHandle(&out->dimblk2);
  }
  return checkDone(out);
}

int hctDwgReadVpEntHdr(HctDwgFile* dwg, const HctHandle& entry, HctVpEntHdrRecord* out) {
  HctTableFrame frame;
  // No xdata flag is asked for, and an absent entry is reported in absent rather than in deleted.
  const int begun = hctBeginTableFrame(dwg, entry, kTypeVpEntHdr, nullptr, &frame);
  if (begun == kHctFrameAbsent) {
    out->absent = 1;
    out->handle = entry;
    return 1;
  }
  if (begun != kHctFrameRead) return 0;
  return hctDecodeVpEntHdr(frame, out);
}

// Does not go through applyFrame, because it keeps the on bit in place of the flags and drops the
// owner, dictionary and reactors.
int hctDecodeVpEntHdr(const HctTableFrame& frame, HctVpEntHdrRecord* out) {
  std::memcpy(out->name, frame.name, sizeof(out->name));
  out->xrefIndex = frame.xrefIndex;
  out->handle = frame.handle;
  out->on = static_cast<int16_t>(frame.onBit);
  // The object's own reactor count keeps the reader aligned should it list any.
  HctHandle owner, dictionary;
  HctBlob* reactors = nullptr;
  const int tail = hctReadTableRecordHandles(frame.handle, &owner, &dictionary, frame.reactorCount, &reactors);
  // Freed before the result is tested, since a failed tail can still have left a blob.
  if (reactors != nullptr) hctBlobFree(reactors);
  if (tail != 1) return 0;
  hctReadHandle(&out->viewportEntity);
  hctReadHandle(&out->nextHeader);
  // A header that names itself as the next one ends the chain; storing null keeps a walk from
  // returning to the same record.
  if (out->nextHeader == out->handle) out->nextHeader = kHctNullHandle;
  return hctBitReaderDamaged() ? 0 : 1;
}

// This and the readers below bind a type number to a decoder. Each decoder can also be run alone
// on a frame that has already been read.
int hctDwgReadLayer(HctDwgFile* dwg, const HctHandle& entry, HctLayerRecord* out, uint8_t* xdataFlag) {
  return readRecord(dwg, entry, kTypeLayer, out, xdataFlag,
                    [&](const HctTableFrame& frame) { return hctDecodeLayer(dwg->versionIndex, frame, out); });
}

int hctDwgReadTextStyle(HctDwgFile* dwg, const HctHandle& entry, HctTextStyleRecord* out, uint8_t* xdataFlag) {
  return readRecord(dwg, entry, kTypeTextStyle, out, xdataFlag,
                    [&](const HctTableFrame& frame) { return hctDecodeTextStyle(dwg->versionIndex, frame, out); });
}

int hctDwgReadLinetype(HctDwgFile* dwg, const HctHandle& entry, HctLinetypeRecord* out, uint8_t* xdataFlag) {
  return readRecord(dwg, entry, kTypeLinetype, out, xdataFlag,
                    [&](const HctTableFrame& frame) { return hctDecodeLinetype(dwg->versionIndex, frame, out); });
}

int hctDwgReadView(HctDwgFile* dwg, const HctHandle& entry, HctViewRecord* out, uint8_t* xdataFlag) {
  return readRecord(dwg, entry, kTypeView, out, xdataFlag,
                    [&](const HctTableFrame& frame) { return hctDecodeView(dwg->versionIndex, frame, out); });
}

int hctDwgReadUcs(HctDwgFile* dwg, const HctHandle& entry, HctUcsRecord* out, uint8_t* xdataFlag) {
  return readRecord(dwg, entry, kTypeUcs, out, xdataFlag,
                    [&](const HctTableFrame& frame) { return hctDecodeUcs(dwg->versionIndex, frame, out); });
}

int hctDwgReadVport(HctDwgFile* dwg, const HctHandle& entry, HctVportRecord* out, uint8_t* xdataFlag) {
  return readRecord(dwg, entry, kTypeVport, out, xdataFlag,
                    [&](const HctTableFrame& frame) { return hctDecodeVport(dwg->versionIndex, frame, out); });
}

int hctDwgReadDimStyle(HctDwgFile* dwg, HctDrawing* drawing, const HctHandle& entry,
                       HctDimStyleRecord* out, uint8_t* xdataFlag) {
  return readRecord(dwg, entry, kTypeDimStyle, out, xdataFlag,
                    [&](const HctTableFrame& frame) {
                      return hctDecodeDimStyle(dwg->versionIndex, drawing, frame, out);
                    });
}
