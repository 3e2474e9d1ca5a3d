// The drawing's header block (HctHeader): every header variable of the drawing, declared
// once in HCT_HEADER_ITEMS together with what the readers, the dump and the defaults need
// to know about it (DXF name and group code, DWG bit code and order per version, place in
// the older fixed header block, default value). The DWG readers, the DXF reader and the
// dump walk hctHeaderItems() instead of listing the variables again.
#pragma once

#include <cstddef>
#include <cstdint>

#include "toolkit/core/datetime.h"
#include "toolkit/core/geometry.h"
#include "toolkit/core/handle.h"

// A text field of N bytes (the text and its NUL).
template <size_t N>
using HctHeaderText = char[N];

// How a header value is held and read.
enum class HctHeaderKind : uint8_t {
  byteValue,      // uint8_t; DXF gives a 16-bit value, its low byte is kept
  int16Value,     // int16_t
  int32Value,     // int32_t
  realValue,      // double
  angleValue,     // double in radians; DXF gives degrees
  point2d,        // HctPoint2d
  point3d,        // HctPoint3d
  text,           // NUL-terminated bytes of the drawing's code page; size is the capacity
  date,           // HctJulianPair; DXF gives a Julian date as a real
  handle,         // HctHandle
  codePage,       // int16_t code-page index; DXF gives the code page's name
  layerRef,       // HctHandle of a table record (or object); DXF gives the record's name,
  linetypeRef,    //   resolved after loading
  textStyleRef,
  dimStyleRef,
  ucsRef,
  mlineStyleRef,
  drawingItem,    // not a header field: a value of the DWG header stream that the drawing keeps
};

// DWG codes of a value in the R13/R14 and R2000 header streams and in the older fixed
// header block.
enum class HctHeaderCode : uint8_t {
  none,        // not stored in this layout
  bit,         // B
  bitShort,    // BS
  bitLong,     // BL
  bitDouble,   // BD
  rawChar,     // RC
  rawShort,    // RS (older layout)
  rawDouble,   // RD (older layout: 8 bytes as they stand)
  point2dRaw,  // 2RD
  point3dBit,  // 3BD
  point3dRaw,  // three RD (older layout)
  text,        // T; param is the stream's maximum length. The value is cut to the field.
  fixedText,   // param bytes of text (older layout)
  menuText,    // older layout: 15 characters here and 45 more at offset 508
  handle,      // H
  rawHandle,   // 8 bytes, most significant first (older layout)
  datePair,    // two BL (stream) or two 32-bit values (older layout): day, milliseconds
  flagBit,     // one bit of an RC of flags; param is the bit (7 reads the next RC first)
  lineweightFlags,  // R2000: reads the BL of flags; the value is hctLineweightFromIndex(flags & 31)
  flagWordBits,     // a field of that BL: param = shift | width << 5 | 0x400 inverted
  plotStyleHandle,  // H, present only when the CEPSNTYPE just read is 3
};

// Where a value sits in one DWG stream layout.
struct HctHeaderStreamCode {
  HctHeaderCode code;
  int16_t param;
};

// Where a value sits in the older layout: the file offset (the fixed block is bytes 0 to
// 878; the header extension starts at 879 and is present only for version index above 0 or
// a header-layout value above 104, and only up to the entity section start), the code, a
// parameter (bytes for fixedText), and the lowest version index and header-layout value
// that carry it.
struct HctR12Place {
  int16_t offset;
  HctHeaderCode code;
  int16_t param;
  int8_t minVersion;
  int16_t minLayout;
};

// A header-layout value of the older layout that every place accepts.
inline constexpr int16_t kHctAnyLayout = 0;

// Every item of the header, in R2000 stream order. For each:
//   F(member, name, C type, kind, DXF group code or -1, R13/R14 code, R2000 code,
//     older-layout place, default value)
//   E(id, R13/R14 code, R2000 code): a value of the DWG header stream kept by the drawing.
// The name is the DXF "$NAME" for variables the DXF reader reads (DXF code 0 or more), a
// plain name for the rest (DXF code -1). The R13/R14 stream order is
// kHctR13HeaderOrder (header.cpp). The codes, places and defaults are spelled with the
// short names of header.cpp; only header.cpp expands them.
//
// What the table does not say, and the readers do themselves: the DWG file header gives
// ACADMAINTVER, DWGCODEPAGE and (R14, R2000) MEASUREMENT; a HANDSEED read from a DWG
// stream also becomes the drawing's next handle and sets HANDLING to 1; R13/R14 store the
// older DIMUNIT in DIMLUNIT, converted after reading; in the older layout the 16-bit value
// at 118 is also kept by the drawing, TREEDEPTH falls back to 3020, and the extension's
// USERI/USERR values are 0 when the extension is absent.
#define HCT_HEADER_ITEMS(F, E)                                                                              \
  /* Leading values of unknown meaning, kept as read. */                                                    \
  F(leadingReal1, "leadingReal1", double, REAL, -1, BD, BD, NOR12, 0)                                        \
  F(leadingReal2, "leadingReal2", double, REAL, -1, BD, BD, NOR12, 0)                                        \
  F(leadingReal3, "leadingReal3", double, REAL, -1, BD, BD, NOR12, 0)                                        \
  F(leadingReal4, "leadingReal4", double, REAL, -1, BD, BD, NOR12, 0)                                        \
  F(leadingText1, "leadingText1", HctHeaderText<512>, TEXT, -1, T(512), T(512), NOR12, "")                  \
  F(leadingText2, "leadingText2", HctHeaderText<512>, TEXT, -1, T(512), T(512), NOR12, "")                  \
  F(leadingText3, "leadingText3", HctHeaderText<512>, TEXT, -1, T(512), T(512), NOR12, "")                  \
  F(leadingText4, "leadingText4", HctHeaderText<512>, TEXT, -1, T(512), T(512), NOR12, "")                  \
  F(leadingLong1, "leadingLong1", int32_t, I32, -1, BL, BL, NOR12, 0)                                        \
  F(leadingLong2, "leadingLong2", int32_t, I32, -1, BL, BL, NOR12, 0)                                        \
  F(leadingShortR13, "leadingShortR13", int16_t, I16, -1, BS, NO, NOR12, 0)                                  \
  E(currentVportEntityHeader, H, H)                                                                         \
  /* Flags. */                                                                                              \
  F(dimaso, "$DIMASO", uint8_t, BYTE, 70, FB(7), FB(7), R12V(931, RC, 1), 1)                                 \
  F(dimsho, "$DIMSHO", uint8_t, BYTE, 70, FB(6), FB(6), R12V(932, RC, 1), 1)                                 \
  F(plinegen, "$PLINEGEN", int16_t, I16, 70, FB(4), FB(5), R12V(118, RS, 4), 0)                              \
  F(orthomode, "$ORTHOMODE", int16_t, I16, 70, FB(3), FB(4), R12(296, RS), 0)                                \
  F(regenmode, "$REGENMODE", int16_t, I16, 70, FB(2), FB(3), R12(298, RS), 1)                                \
  F(fillmode, "$FILLMODE", int16_t, I16, 70, FB(1), FB(2), R12(300, RS), 1)                                  \
  F(qtextmode, "$QTEXTMODE", int16_t, I16, 70, FB(0), FB(1), R12(302, RS), 0)                                \
  F(psltscale, "$PSLTSCALE", int16_t, I16, 70, FB(7), FB(0), R12V(342, RC, 4), 1)                            \
  F(limcheck, "$LIMCHECK", int16_t, I16, 70, FB(6), FB(7), R12(506, RS), 0)                                  \
  F(blipmode, "$BLIPMODE", int16_t, I16, 70, FB(5), NO, R12(739, RS), 0)                                     \
  F(usrtimer, "$USRTIMER", int16_t, I16, 70, FB(4), FB(6), R12(831, RS), 1)                                  \
  F(skpoly, "$SKPOLY", int16_t, I16, 70, FB(3), FB(5), R12(835, RS), 0)                                      \
  F(angdir, "$ANGDIR", int16_t, I16, 70, FB(2), FB(4), R12(859, RS), 0)                                      \
  F(splframe, "$SPLFRAME", int16_t, I16, 70, FB(1), FB(3), R12V(983, RS, 2), 0)                              \
  F(attreq, "$ATTREQ", int16_t, I16, 70, FB(0), NO, R12V(985, RS, 2), 1)                                     \
  F(attdia, "$ATTDIA", int16_t, I16, 70, FB(7), NO, R12V(987, RS, 2), 0)                                     \
  F(mirrtext, "$MIRRTEXT", int16_t, I16, 70, FB(6), FB(2), R12L(1005, RS, 2, 81), 1)                         \
  F(worldview, "$WORLDVIEW", int16_t, I16, 70, FB(5), FB(1), R12L(1308, RS, 3, 160), 1)                      \
  F(tilemode, "$TILEMODE", int16_t, I16, 70, FB(3), FB(0), R12V(1585, RS, 4), 1)                             \
  F(plimcheck, "$PLIMCHECK", int16_t, I16, 70, FB(2), B, R12V(1587, RS, 4), 0)                               \
  F(visretain, "$VISRETAIN", int16_t, I16, 70, FB(1), B, R12L(1723, RS, 4, 205), 1)                          \
  F(delobj, "$DELOBJ", uint8_t, BYTE, 70, FB(0), NO, NOR12, 1)                                               \
  F(dispsilh, "$DISPSILH", uint8_t, BYTE, 70, B, B, NOR12, 0)                                                \
  F(pellipse, "PELLIPSE", int16_t, I16, -1, B, B, NOR12, 0)                                                 \
  /* 16-bit values. */                                                                                      \
  F(proxygraphics, "$PROXYGRAPHICS", uint8_t, BYTE, 70, BS, BS, NOR12, 1)                                    \
  F(dragmode, "$DRAGMODE", int16_t, I16, 70, BS, NO, R12(304, RS), 2)                                        \
  F(treedepth, "$TREEDEPTH", int16_t, I16, 70, BS, BS, R12V(344, RS, 4), 3020)                               \
  F(lunits, "$LUNITS", int16_t, I16, 70, BS, BS, R12(356, RS), 2)                                            \
  F(luprec, "$LUPREC", int16_t, I16, 70, BS, BS, R12(358, RS), 4)                                            \
  F(aunits, "$AUNITS", int16_t, I16, 70, BS, BS, R12(394, RS), 0)                                            \
  F(auprec, "$AUPREC", int16_t, I16, 70, BS, BS, R12(396, RS), 2)                                            \
  F(osmode, "$OSMODE", int16_t, I16, 70, BS, NO, R12(400, RS), 20583)                                        \
  F(attmode, "$ATTMODE", int16_t, I16, 70, BS, BS, R12(402, RS), 1)                                          \
  F(coords, "$COORDS", int16_t, I16, 70, BS, NO, R12(793, RS), 1)                                            \
  F(pdmode, "$PDMODE", int16_t, I16, 70, BS, BS, R12(861, RS), 0)                                            \
  F(pickstyle, "$PICKSTYLE", uint8_t, BYTE, 70, BS, NO, NOR12, 1)                                            \
  F(useri1, "$USERI1", int16_t, I16, 70, BS, BS, R12(879, RS), 0)                                            \
  F(useri2, "$USERI2", int16_t, I16, 70, BS, BS, R12(881, RS), 0)                                            \
  F(useri3, "$USERI3", int16_t, I16, 70, BS, BS, R12(883, RS), 0)                                            \
  F(useri4, "$USERI4", int16_t, I16, 70, BS, BS, R12(885, RS), 0)                                            \
  F(useri5, "$USERI5", int16_t, I16, 70, BS, BS, R12(887, RS), 0)                                            \
  F(splinesegs, "$SPLINESEGS", int16_t, I16, 70, BS, BS, R12V(981, RS, 2), 8)                                \
  F(surfu, "$SURFU", int16_t, I16, 70, BS, BS, R12V(1270, RS, 3), 6)                                         \
  F(surfv, "$SURFV", int16_t, I16, 70, BS, BS, R12V(1272, RS, 3), 6)                                         \
  F(surftype, "$SURFTYPE", int16_t, I16, 70, BS, BS, R12V(1274, RS, 3), 6)                                   \
  F(surftab1, "$SURFTAB1", int16_t, I16, 70, BS, BS, R12V(1276, RS, 3), 6)                                   \
  F(surftab2, "$SURFTAB2", int16_t, I16, 70, BS, BS, R12V(1278, RS, 3), 6)                                   \
  F(splinetype, "$SPLINETYPE", int16_t, I16, 70, BS, BS, R12V(1292, RS, 3), 6)                               \
  F(shadedge, "$SHADEDGE", int16_t, I16, 70, BS, BS, R12V(1335, RS, 4), 3)                                   \
  F(shadedif, "$SHADEDIF", int16_t, I16, 70, BS, BS, R12V(1337, RS, 4), 70)                                  \
  F(unitmode, "$UNITMODE", int16_t, I16, 70, BS, BS, R12V(1341, RS, 4), 0)                                   \
  F(maxactvp, "$MAXACTVP", int16_t, I16, 70, BS, BS, R12V(1705, RS, 4), 64)                                  \
  F(isolines, "ISOLINES", int16_t, I16, -1, BS, BS, NOR12, 4)                                               \
  F(cmljust, "$CMLJUST", int16_t, I16, 70, BS, BS, NOR12, 0)                                                 \
  F(textqlty, "TEXTQLTY", int16_t, I16, -1, BS, BS, NOR12, 50)                                              \
  /* Reals. */                                                                                              \
  F(ltscale, "$LTSCALE", double, REAL, 40, BD, BD, R12(306, RD), 1.0)                                        \
  F(textsize, "$TEXTSIZE", double, REAL, 40, BD, BD, R12(314, RD), 2.5)                                      \
  F(tracewid, "$TRACEWID", double, REAL, 40, BD, BD, R12(322, RD), 1.0)                                      \
  F(sketchinc, "$SKETCHINC", double, REAL, 40, BD, BD, R12(378, RD), 1.0)                                    \
  F(filletrad, "$FILLETRAD", double, REAL, 40, BD, BD, R12(386, RD), 10.0)                                   \
  F(thickness, "$THICKNESS", double, REAL, 40, BD, BD, R12(561, RD), 0)                                      \
  F(angbase, "$ANGBASE", double, ANGLE, 50, BD, BD, R12(851, RD), 0)                                         \
  F(pdsize, "$PDSIZE", double, REAL, 40, BD, BD, R12(863, RD), 0)                                            \
  F(plinewid, "$PLINEWID", double, REAL, 40, BD, BD, R12(871, RD), 0)                                        \
  F(userr1, "$USERR1", double, REAL, 40, BD, BD, R12(889, RD), 0)                                            \
  F(userr2, "$USERR2", double, REAL, 40, BD, BD, R12(897, RD), 0)                                            \
  F(userr3, "$USERR3", double, REAL, 40, BD, BD, R12(905, RD), 0)                                            \
  F(userr4, "$USERR4", double, REAL, 40, BD, BD, R12(913, RD), 0)                                            \
  F(userr5, "$USERR5", double, REAL, 40, BD, BD, R12(921, RD), 0)                                            \
  F(chamfera, "$CHAMFERA", double, REAL, 40, BD, BD, R12V(989, RD, 2), 0)                                    \
  F(chamferb, "$CHAMFERB", double, REAL, 40, BD, BD, R12V(997, RD, 2), 0)                                    \
  F(chamferc, "$CHAMFERC", double, REAL, 40, BD, BD, NOR12, 0)                                               \
  F(chamferd, "$CHAMFERD", double, REAL, 40, BD, BD, NOR12, 0)                                               \
  F(facetres, "FACETRES", double, REAL, -1, BD, BD, NOR12, 0.5)                                             \
  F(cmlscale, "$CMLSCALE", double, REAL, 40, BD, BD, NOR12, 20.0)                                            \
  F(celtscale, "$CELTSCALE", double, REAL, 40, BD, BD, NOR12, 1.0)                                           \
  /* Menu, dates, colour. */                                                                                \
  F(menu, "$MENU", HctHeaderText<61>, TEXT, 1, T(512), T(512), R12P(404, MENU, 15), ".")                     \
  F(tdcreate, "$TDCREATE", HctJulianPair, DATE, 40, TD, TD, R12(799, TD), 0)                                 \
  F(tdupdate, "$TDUPDATE", HctJulianPair, DATE, 40, TD, TD, R12(807, TD), 0)                                 \
  F(tdindwg, "$TDINDWG", HctJulianPair, DATE, 40, TD, TD, R12(815, TD), 0)                                   \
  F(tdusrtimer, "$TDUSRTIMER", HctJulianPair, DATE, 40, TD, TD, R12(823, TD), 0)                             \
  F(tducreate, "$TDUCREATE", HctJulianPair, DATE, 40, NO, NO, NOR12, 0)                                      \
  F(tduupdate, "$TDUUPDATE", HctJulianPair, DATE, 40, NO, NO, NOR12, 0)                                      \
  F(cecolor, "$CECOLOR", int16_t, I16, 62, BS, BS, R12(795, RS), 256)                                        \
  /* Handle seed and current records. */                                                                    \
  F(handseed, "$HANDSEED", HctHandle, HANDLE, 5, H, H, R12V(1262, RH, 3), 0)                                 \
  F(clayer, "$CLAYER", HctHandle, LAYER_REF, 8, H, H, NOR12, 0)                                              \
  F(textstyle, "$TEXTSTYLE", HctHandle, STYLE_REF, 7, H, H, NOR12, 0)                                        \
  F(celtype, "$CELTYPE", HctHandle, LTYPE_REF, 6, H, H, NOR12, 0)                                            \
  F(dimstyle, "$DIMSTYLE", HctHandle, DIMSTYLE_REF, 2, H, H, NOR12, 0)                                       \
  F(cmlstyle, "$CMLSTYLE", HctHandle, MLSTYLE_REF, 2, H, H, NOR12, 0)                                        \
  /* Paper space. */                                                                                        \
  F(psvpscale, "$PSVPSCALE", double, REAL, 40, NO, BD, NOR12, 0)                                             \
  F(pinsbase, "$PINSBASE", HctPoint3d, P3, 10, P3BD, P3BD, R12V(1671, P3RD, 4), 0)                           \
  F(pextmin, "$PEXTMIN", HctPoint3d, P3, 10, P3BD, P3BD, R12V(1591, P3RD, 4), (HctPoint3d{1e20, 1e20, 1e20}))    \
  F(pextmax, "$PEXTMAX", HctPoint3d, P3, 10, P3BD, P3BD, R12V(1615, P3RD, 4), (HctPoint3d{-1e20, -1e20, -1e20})) \
  F(plimmin, "$PLIMMIN", HctPoint2d, P2, 10, P2RD, P2RD, R12V(1639, P2RD, 4), 0)                             \
  F(plimmax, "$PLIMMAX", HctPoint2d, P2, 10, P2RD, P2RD, R12V(1655, P2RD, 4), (HctPoint2d{420.0, 297.0}))    \
  F(pelevation, "$PELEVATION", double, REAL, 40, BD, BD, R12V(1715, RD, 4), 0)                               \
  F(pucsorg, "$PUCSORG", HctPoint3d, P3, 10, P3BD, P3BD, R12V(1511, P3RD, 4), 0)                             \
  F(pucsxdir, "$PUCSXDIR", HctPoint3d, P3, 10, P3BD, P3BD, R12V(1535, P3RD, 4), (HctPoint3d{1, 0, 0}))       \
  F(pucsydir, "$PUCSYDIR", HctPoint3d, P3, 10, P3BD, P3BD, R12V(1559, P3RD, 4), (HctPoint3d{0, 1, 0}))       \
  F(pucsname, "$PUCSNAME", HctHandle, UCS_REF, 2, H, H, NOR12, 0)                                            \
  F(pucsorthoref, "$PUCSORTHOREF", HctHandle, UCS_REF, 2, NO, H, NOR12, 0)                                   \
  F(pucsorthoview, "$PUCSORTHOVIEW", int16_t, I16, 70, NO, BS, NOR12, 0)                                     \
  F(pucsbase, "$PUCSBASE", HctHandle, UCS_REF, 2, NO, H, NOR12, 0)                                           \
  F(pucsorgtop, "$PUCSORGTOP", HctPoint3d, P3, 10, NO, P3BD, NOR12, 0)                                       \
  F(pucsorgbottom, "$PUCSORGBOTTOM", HctPoint3d, P3, 10, NO, P3BD, NOR12, 0)                                 \
  F(pucsorgleft, "$PUCSORGLEFT", HctPoint3d, P3, 10, NO, P3BD, NOR12, 0)                                     \
  F(pucsorgright, "$PUCSORGRIGHT", HctPoint3d, P3, 10, NO, P3BD, NOR12, 0)                                   \
  F(pucsorgfront, "$PUCSORGFRONT", HctPoint3d, P3, 10, NO, P3BD, NOR12, 0)                                   \
  F(pucsorgback, "$PUCSORGBACK", HctPoint3d, P3, 10, NO, P3BD, NOR12, 0)                                     \
  /* Model space. */                                                                                        \
  F(insbase, "$INSBASE", HctPoint3d, P3, 10, P3BD, P3BD, R12(94, P3RD), 0)                                   \
  F(extmin, "$EXTMIN", HctPoint3d, P3, 10, P3BD, P3BD, R12(120, P3RD), (HctPoint3d{1e20, 1e20, 1e20}))       \
  F(extmax, "$EXTMAX", HctPoint3d, P3, 10, P3BD, P3BD, R12(144, P3RD), (HctPoint3d{-1e20, -1e20, -1e20}))    \
  F(limmin, "$LIMMIN", HctPoint2d, P2, 10, P2RD, P2RD, R12(168, P2RD), 0)                                    \
  F(limmax, "$LIMMAX", HctPoint2d, P2, 10, P2RD, P2RD, R12(184, P2RD), (HctPoint2d{420.0, 297.0}))           \
  F(elevation, "$ELEVATION", double, REAL, 40, BD, BD, R12(553, RD), 0)                                      \
  F(ucsorg, "$UCSORG", HctPoint3d, P3, 10, P3BD, P3BD, R12V(1019, P3RD, 3), 0)                               \
  F(ucsxdir, "$UCSXDIR", HctPoint3d, P3, 10, P3BD, P3BD, R12V(1043, P3RD, 3), (HctPoint3d{1, 0, 0}))         \
  F(ucsydir, "$UCSYDIR", HctPoint3d, P3, 10, P3BD, P3BD, R12V(1067, P3RD, 3), (HctPoint3d{0, 1, 0}))         \
  F(ucsname, "$UCSNAME", HctHandle, UCS_REF, 2, H, H, NOR12, 0)                                              \
  F(ucsorthoref, "$UCSORTHOREF", HctHandle, UCS_REF, 2, NO, H, NOR12, 0)                                     \
  F(ucsorthoview, "$UCSORTHOVIEW", int16_t, I16, 70, NO, BS, NOR12, 0)                                       \
  F(ucsbase, "$UCSBASE", HctHandle, UCS_REF, 2, NO, H, NOR12, 0)                                             \
  F(ucsorgtop, "$UCSORGTOP", HctPoint3d, P3, 10, NO, P3BD, NOR12, 0)                                         \
  F(ucsorgbottom, "$UCSORGBOTTOM", HctPoint3d, P3, 10, NO, P3BD, NOR12, 0)                                   \
  F(ucsorgleft, "$UCSORGLEFT", HctPoint3d, P3, 10, NO, P3BD, NOR12, 0)                                       \
  F(ucsorgright, "$UCSORGRIGHT", HctPoint3d, P3, 10, NO, P3BD, NOR12, 0)                                     \
  F(ucsorgfront, "$UCSORGFRONT", HctPoint3d, P3, 10, NO, P3BD, NOR12, 0)                                     \
  F(ucsorgback, "$UCSORGBACK", HctPoint3d, P3, 10, NO, P3BD, NOR12, 0)                                       \
  /* Dimension variables. */                                                                                \
  F(dimpost, "$DIMPOST", HctHeaderText<16>, TEXT, 1, T(121), T(121), R12P(933, FT, 16, 1), "")               \
  F(dimapost, "$DIMAPOST", HctHeaderText<16>, TEXT, 1, T(121), T(121), R12P(949, FT, 16, 1), "")             \
  F(dimscale, "$DIMSCALE", double, REAL, 40, BD, BD, R12(419, RD), 1.0)                                      \
  F(dimasz, "$DIMASZ", double, REAL, 40, BD, BD, R12(427, RD), 2.5)                                          \
  F(dimexo, "$DIMEXO", double, REAL, 40, BD, BD, R12(435, RD), 0.625)                                        \
  F(dimdli, "$DIMDLI", double, REAL, 40, BD, BD, R12(443, RD), 3.75)                                         \
  F(dimexe, "$DIMEXE", double, REAL, 40, BD, BD, R12(451, RD), 1.25)                                         \
  F(dimrnd, "$DIMRND", double, REAL, 40, BD, BD, R12(742, RD), 0)                                            \
  F(dimdle, "$DIMDLE", double, REAL, 40, BD, BD, R12(750, RD), 0)                                            \
  F(dimtp, "$DIMTP", double, REAL, 40, BD, BD, R12(459, RD), 0)                                              \
  F(dimtm, "$DIMTM", double, REAL, 40, BD, BD, R12(467, RD), 0)                                              \
  F(dimtol, "$DIMTOL", uint8_t, BYTE, 70, FB(7), B, R12(499, RC), 0)                                         \
  F(dimlim, "$DIMLIM", uint8_t, BYTE, 70, FB(6), B, R12(500, RC), 0)                                         \
  F(dimtih, "$DIMTIH", uint8_t, BYTE, 70, FB(5), B, R12(501, RC), 0)                                         \
  F(dimtoh, "$DIMTOH", uint8_t, BYTE, 70, FB(4), B, R12(502, RC), 0)                                         \
  F(dimse1, "$DIMSE1", uint8_t, BYTE, 70, FB(3), B, R12(503, RC), 0)                                         \
  F(dimse2, "$DIMSE2", uint8_t, BYTE, 70, FB(2), B, R12(504, RC), 0)                                         \
  F(dimtad, "$DIMTAD", uint8_t, BYTE, 70, RC, BS, R12(505, RC), 1)                                           \
  F(dimzin, "$DIMZIN", uint8_t, BYTE, 70, RC, BS, R12(741, RC), 8)                                           \
  F(dimazin, "$DIMAZIN", int16_t, I16, 70, NO, BS, NOR12, 0)                                                 \
  F(dimtxt, "$DIMTXT", double, REAL, 40, BD, BD, R12(475, RD), 2.5)                                          \
  F(dimcen, "$DIMCEN", double, REAL, 40, BD, BD, R12(483, RD), 2.5)                                          \
  F(dimtsz, "$DIMTSZ", double, REAL, 40, BD, BD, R12(491, RD), 0)                                            \
  F(dimaltf, "$DIMALTF", double, REAL, 40, BD, BD, R12V(965, RD, 1), 0.03937007874)                          \
  F(dimlfac, "$DIMLFAC", double, REAL, 40, BD, BD, R12V(973, RD, 1), 1.0)                                    \
  F(dimtvp, "$DIMTVP", double, REAL, 40, BD, BD, R12V(1219, RD, 3), 0)                                       \
  F(dimtfac, "$DIMTFAC", double, REAL, 40, BD, BD, R12V(1503, RD, 4), 1.0)                                   \
  F(dimgap, "$DIMGAP", double, REAL, 40, BD, BD, R12V(1707, RD, 4), 0.625)                                   \
  F(dimaltrnd, "$DIMALTRND", double, REAL, 40, NO, BD, NOR12, 0)                                             \
  F(dimalt, "$DIMALT", uint8_t, BYTE, 70, FB(1), B, R12V(929, RC, 1), 0)                                     \
  F(dimaltd, "$DIMALTD", uint8_t, BYTE, 70, RC, BS, R12V(930, RC, 1), 3)                                     \
  F(dimtofl, "$DIMTOFL", uint8_t, BYTE, 70, FB(0), B, R12V(1149, RC, 3), 1)                                  \
  F(dimsah, "$DIMSAH", uint8_t, BYTE, 70, B, B, R12V(1216, RC, 3), 0)                                        \
  F(dimtix, "$DIMTIX", uint8_t, BYTE, 70, B, B, R12V(1217, RC, 3), 0)                                        \
  F(dimsoxd, "$DIMSOXD", uint8_t, BYTE, 70, B, B, R12V(1218, RC, 3), 0)                                      \
  F(dimclrd, "$DIMCLRD", int16_t, I16, 70, BS, BS, R12V(1329, RS, 4), 0)                                     \
  F(dimclre, "$DIMCLRE", int16_t, I16, 70, BS, BS, R12V(1331, RS, 4), 0)                                     \
  F(dimclrt, "$DIMCLRT", int16_t, I16, 70, BS, BS, R12V(1333, RS, 4), 0)                                     \
  F(dimadec, "$DIMADEC", int16_t, I16, 70, NO, BS, NOR12, 0)                                                 \
  F(dimdec, "$DIMDEC", int16_t, I16, 70, BS, BS, NOR12, 2)                                                   \
  F(dimtdec, "$DIMTDEC", int16_t, I16, 70, BS, BS, NOR12, 2)                                                 \
  F(dimaltu, "$DIMALTU", int16_t, I16, 70, BS, BS, NOR12, 2)                                                 \
  F(dimalttd, "$DIMALTTD", int16_t, I16, 70, BS, BS, NOR12, 3)                                               \
  F(dimaunit, "$DIMAUNIT", int16_t, I16, 70, BS, BS, NOR12, 0)                                               \
  F(dimfrac, "$DIMFRAC", int16_t, I16, 70, NO, BS, NOR12, 0)                                                 \
  F(dimlunit, "$DIMLUNIT", int16_t, I16, 70, BS, BS, NOR12, 2)                                               \
  F(dimdsep, "$DIMDSEP", int16_t, I16, 70, NO, BS, NOR12, 44)                                                \
  F(dimtmove, "$DIMTMOVE", int16_t, I16, 70, NO, BS, NOR12, 0)                                               \
  F(dimjust, "$DIMJUST", uint8_t, BYTE, 70, RC, BS, NOR12, 0)                                                \
  F(dimsd1, "$DIMSD1", uint8_t, BYTE, 70, B, B, NOR12, 0)                                                    \
  F(dimsd2, "$DIMSD2", uint8_t, BYTE, 70, B, B, NOR12, 0)                                                    \
  F(dimtolj, "$DIMTOLJ", uint8_t, BYTE, 70, RC, BS, NOR12, 0)                                                \
  F(dimtzin, "$DIMTZIN", uint8_t, BYTE, 70, RC, BS, NOR12, 8)                                                \
  F(dimaltz, "$DIMALTZ", uint8_t, BYTE, 70, RC, BS, NOR12, 0)                                                \
  F(dimalttz, "$DIMALTTZ", uint8_t, BYTE, 70, RC, BS, NOR12, 0)                                              \
  F(dimupt, "$DIMUPT", uint8_t, BYTE, 70, B, B, NOR12, 0)                                                    \
  F(dimatfit, "$DIMATFIT", uint8_t, BYTE, 70, RC, BS, NOR12, 3)                                              \
  F(dimtxsty, "$DIMTXSTY", HctHandle, STYLE_REF, 7, H, H, NOR12, 0)                                          \
  /* Arrowhead block names, each followed by the handle of its block. */                                    \
  F(dimldrblk, "$DIMLDRBLK", HctHeaderText<32>, TEXT, 1, NO, NO, NOR12, "")                                  \
  F(dimldrblkHandle, "dimldrblkHandle", HctHandle, HANDLE, -1, NO, H, NOR12, 0)                              \
  F(dimblk, "$DIMBLK", HctHeaderText<32>, TEXT, 1, T(512), NO, R12P(758, FT, 31), "")                        \
  F(dimblkHandle, "dimblkHandle", HctHandle, HANDLE, -1, NO, H, NOR12, 0)                                    \
  F(dimblk1, "$DIMBLK1", HctHeaderText<32>, TEXT, 1, T(512), NO, R12P(1150, FT, 32, 3), "")                  \
  F(dimblk1Handle, "dimblk1Handle", HctHandle, HANDLE, -1, NO, H, NOR12, 0)                                  \
  F(dimblk2, "$DIMBLK2", HctHeaderText<32>, TEXT, 1, T(512), NO, R12P(1183, FT, 32, 3), "")                  \
  F(dimblk2Handle, "dimblk2Handle", HctHandle, HANDLE, -1, NO, H, NOR12, 0)                                  \
  F(dimlwd, "$DIMLWD", int16_t, I16, 70, NO, BS, NOR12, -2)                                                  \
  F(dimlwe, "$DIMLWE", int16_t, I16, 70, NO, BS, NOR12, -2)                                                  \
  /* Table controls and dictionaries. */                                                                    \
  E(blockControl, H, H)                                                                                     \
  E(layerControl, H, H)                                                                                     \
  E(textStyleControl, H, H)                                                                                 \
  E(linetypeControl, H, H)                                                                                  \
  E(viewControl, H, H)                                                                                      \
  E(ucsControl, H, H)                                                                                       \
  E(vportControl, H, H)                                                                                     \
  E(appIdControl, H, H)                                                                                     \
  E(dimStyleControl, H, H)                                                                                  \
  E(vpEntHeaderControl, H, H)                                                                               \
  E(groupDictionary, H, H)                                                                                  \
  E(mlineStyleDictionary, H, H)                                                                             \
  E(namedObjectDictionary, H, H)                                                                            \
  F(tstackalign, "TSTACKALIGN", int16_t, I16, -1, NO, BS, NOR12, 1)                                         \
  F(tstacksize, "TSTACKSIZE", int16_t, I16, -1, NO, BS, NOR12, 70)                                          \
  F(hyperlinkbase, "$HYPERLINKBASE", HctHeaderText<127>, TEXT, 1, NO, T(256), NOR12, "")                     \
  F(stylesheet, "$STYLESHEET", HctHeaderText<127>, TEXT, 1, NO, T(512), NOR12, "")                           \
  E(layoutDictionary, NO, H)                                                                                \
  E(plotSettingsDictionary, NO, H)                                                                          \
  E(plotStyleDictionary, NO, H)                                                                             \
  /* Line weights and the other values of the R2000 flag word. */                                           \
  F(celweight, "$CELWEIGHT", int16_t, I16, 370, NO, LWF, NOR12, -1)                                          \
  F(endcaps, "$ENDCAPS", uint8_t, BYTE, 280, NO, FW(5, 2, 0), NOR12, 0)                                      \
  F(joinstyle, "$JOINSTYLE", uint8_t, BYTE, 280, NO, FW(7, 2, 0), NOR12, 0)                                  \
  F(lwdisplay, "$LWDISPLAY", uint8_t, BYTE, 290, NO, FW(9, 1, 1), NOR12, 0)                                  \
  F(xedit, "$XEDIT", uint8_t, BYTE, 290, NO, FW(10, 1, 1), NOR12, 1)                                         \
  F(extnames, "$EXTNAMES", uint8_t, BYTE, 290, NO, FW(11, 1, 0), NOR12, 1)                                   \
  F(pstylemode, "$PSTYLEMODE", uint8_t, BYTE, 290, NO, FW(13, 1, 0), NOR12, 1)                               \
  F(olestartup, "OLESTARTUP", uint8_t, BYTE, -1, NO, FW(14, 1, 0), NOR12, 0)                                \
  F(insunits, "$INSUNITS", int16_t, I16, 70, NO, BS, NOR12, 6)                                               \
  F(cepsntype, "$CEPSNTYPE", int16_t, I16, 380, NO, BS, NOR12, 0)                                            \
  F(cepsnid, "CEPSNID", HctHandle, HANDLE, -1, NO, PSH, NOR12, 0)                                           \
  F(fingerprintguid, "$FINGERPRINTGUID", HctHeaderText<39>, TEXT, 2, NO, T(39), NOR12, kNullGuid)            \
  F(versionguid, "$VERSIONGUID", HctHeaderText<39>, TEXT, 2, NO, T(39), NOR12, kNullGuid)                    \
  E(paperSpaceBlock, H, H)                                                                                  \
  E(modelSpaceBlock, H, H)                                                                                  \
  E(byLayerLinetype, H, H)                                                                                  \
  E(byBlockLinetype, H, H)                                                                                  \
  E(continuousLinetype, NO, H)                                                                              \
  /* Variables outside the DWG header streams. */                                                           \
  F(acadver, "$ACADVER", HctHeaderText<7>, TEXT, 1, NO, NO, R12P(0, FT, 6), "AC1015")                        \
  F(acadmaintver, "$ACADMAINTVER", int16_t, I16, 70, NO, NO, NOR12, 0)                                       \
  F(dwgcodepage, "$DWGCODEPAGE", int16_t, CODEPAGE, 3, NO, NO, R12V(1017, RS, 4), 30)                        \
  F(measurement, "$MEASUREMENT", int16_t, I16, 70, NO, NO, NOR12, 1)                                         \
  F(handling, "$HANDLING", int16_t, I16, 70, NO, NO, NOR12, 1)                                               \
  F(axismode, "$AXISMODE", int16_t, I16, 70, NO, NO, R12(360, RS), 0)                                        \
  F(axisunit, "$AXISUNIT", HctPoint2d, P2, 10, NO, NO, R12(362, P2RD), 0)                                    \
  F(fastzoom, "$FASTZOOM", int16_t, I16, 70, NO, NO, R12(833, RS), 1)                                        \
  F(gridmode, "$GRIDMODE", int16_t, I16, 70, NO, NO, R12(278, RS), 0)                                        \
  F(gridunit, "$GRIDUNIT", HctPoint2d, P2, 10, NO, NO, R12(280, P2RD), (HctPoint2d{10.0, 10.0}))             \
  F(snapmode, "$SNAPMODE", int16_t, I16, 70, NO, NO, R12(232, RS), 0)                                        \
  F(snapunit, "$SNAPUNIT", HctPoint2d, P2, 10, NO, NO, R12(234, P2RD), (HctPoint2d{10.0, 10.0}))             \
  F(snapbase, "$SNAPBASE", HctPoint2d, P2, 10, NO, NO, R12(250, P2RD), 0)                                    \
  F(snapang, "$SNAPANG", double, ANGLE, 50, NO, NO, R12(266, RD), 0)                                         \
  F(snapstyle, "$SNAPSTYLE", int16_t, I16, 70, NO, NO, R12(274, RS), 0)                                      \
  F(snapisopair, "$SNAPISOPAIR", int16_t, I16, 70, NO, NO, R12(276, RS), 0)                                  \
  F(viewctr, "$VIEWCTR", HctPoint3d, P3, 10, NO, NO, R12(200, P3RD), (HctPoint3d{210.0, 148.5, 0}))          \
  F(viewsize, "$VIEWSIZE", double, REAL, 40, NO, NO, R12(224, RD), 297.0)                                    \
  F(viewdir, "$VIEWDIR", HctPoint3d, P3, 10, NO, NO, R12(569, P3RD), (HctPoint3d{0, 0, 1}))                  \
  F(viewtwist, "$VIEWTWIST", double, REAL, 40, NO, NO, R12V(1123, RD, 3), 0)                                 \
  F(flatland, "$FLATLAND", int16_t, I16, 70, NO, NO, R12V(1290, RS, 3), 0)                                   \
  /* Values of the older header extension of unknown meaning, kept as read. */                              \
  F(r12Point1, "r12Point1", HctPoint3d, P3, -1, NO, NO, R12V(1091, P3RD, 3), 0)                              \
  F(r12Real1, "r12Real1", double, REAL, -1, NO, NO, R12V(1115, RD, 3), 0)                                    \
  F(r12Real2, "r12Real2", double, REAL, -1, NO, NO, R12V(1131, RD, 3), 0)                                    \
  F(r12Real3, "r12Real3", double, REAL, -1, NO, NO, R12V(1139, RD, 3), 0)                                    \
  F(r12Short1, "r12Short1", int16_t, I16, -1, NO, NO, R12V(1147, RS, 3), 0)                                  \
  F(r12Name1, "r12Name1", HctHeaderText<33>, TEXT, -1, NO, NO, R12P(1227, FT, 32, 3), "")                    \
  F(r12Short2, "r12Short2", int16_t, I16, -1, NO, NO, R12V(1294, RS, 3), 0)                                  \
  F(r12Short3, "r12Short3", int16_t, I16, -1, NO, NO, R12V(1310, RS, 4), 0)                                  \
  F(r12Short4, "r12Short4", int16_t, I16, -1, NO, NO, R12V(1312, RS, 4), 0)

// The header block. Fields follow HCT_HEADER_ITEMS; the bytes after the last field up to
// kHctHeaderSize are reserved and zero, so the block keeps its size when fields are added.
// HctHeaderFields holds the same fields without the reserved tail; it only measures them.
// The block has no padding at its end: the reserved tail starts right after the last field.
#define HCT_HEADER_MEMBER(member, name, type, kind, dxf, r13, r2000, r12, value) type member;
#define HCT_HEADER_NO_MEMBER(id, r13, r2000)
struct HctHeaderFields {
  HCT_HEADER_ITEMS(HCT_HEADER_MEMBER, HCT_HEADER_NO_MEMBER)
  uint8_t end;  // first byte after the fields
};

// Size of the header block: hctGetHeader and hctSetHeader copy this many bytes.
inline constexpr size_t kHctHeaderSize = 8056;
// Bytes of the reserved tail.
inline constexpr size_t kHctHeaderReservedSize = kHctHeaderSize - offsetof(HctHeaderFields, end);

struct HctHeader {
  HCT_HEADER_ITEMS(HCT_HEADER_MEMBER, HCT_HEADER_NO_MEMBER)
  uint8_t reserved[kHctHeaderReservedSize];
};
#undef HCT_HEADER_MEMBER
#undef HCT_HEADER_NO_MEMBER
static_assert(sizeof(HctHeader) == kHctHeaderSize, "the header block is 8,056 bytes");
static_assert(offsetof(HctHeader, reserved) + kHctHeaderReservedSize == kHctHeaderSize,
              "the reserved tail ends the block");

// Identifies one item of HCT_HEADER_ITEMS (fields and drawing items, in list order).
#define HCT_HEADER_ITEM_ID(member, name, type, kind, dxf, r13, r2000, r12, value) member,
#define HCT_HEADER_EXTRA_ID(id, r13, r2000) id,
enum class HctHeaderItem : int16_t {
  HCT_HEADER_ITEMS(HCT_HEADER_ITEM_ID, HCT_HEADER_EXTRA_ID) count
};
#undef HCT_HEADER_ITEM_ID
#undef HCT_HEADER_EXTRA_ID

inline constexpr size_t kHctHeaderItemCount = static_cast<size_t>(HctHeaderItem::count);

// What the table says about one item.
struct HctHeaderItemInfo {
  const char* name;        // "$LTSCALE"; a plain name ("FACETRES") for values DXF does not give
  HctHeaderKind kind;
  uint16_t offset;         // byte offset in HctHeader (0 for drawing items)
  uint16_t size;           // bytes of the field (0 for drawing items)
  int16_t dxfCode;         // group code of the DXF value, -1 when DXF does not give it
  HctHeaderStreamCode r13;    // R13/R14 header stream
  HctHeaderStreamCode r2000;  // R2000 header stream
  HctR12Place r12;            // older fixed header block
};

// The items of the header in list (R2000 stream) order, kHctHeaderItemCount of them.
const HctHeaderItemInfo* hctHeaderItems();

// The item's entry; null for an id outside the list.
const HctHeaderItemInfo* hctHeaderItemInfo(HctHeaderItem item);

// The R13/R14 header stream order: every item whose r13 code is not none, once.
extern const HctHeaderItem kHctR13HeaderOrder[];
extern const size_t kHctR13HeaderOrderCount;

// The item that a DXF variable name ("$LTSCALE") sets, found without regard to ASCII case
// by binary search over the sorted names;
// also accepts the older names that share a field ("$DIMFIT", "$DIMUNIT", "$SAVEIMAGES").
// False for an unknown or null name or an item without a DXF code.
bool hctFindHeaderVariable(const char* name, HctHeaderItem* item);

// Older DXF names that set another variable's field.
struct HctHeaderAlias {
  const char* name;
  HctHeaderItem item;
};
extern const HctHeaderAlias kHctHeaderAliases[];
extern const size_t kHctHeaderAliasCount;

// Address of the item's field in header (null for drawing items or a null header).
void* hctHeaderField(HctHeader* header, HctHeaderItem item);
const void* hctHeaderField(const HctHeader* header, HctHeaderItem item);

// Copies the built-in default header into header (all kHctHeaderSize bytes, reserved bytes
// zero), then sets DWGCODEPAGE to the current code page (hctCurrentCodePage). Nothing for
// a null header.
void hctSetDefaultHeader(HctHeader* header);

// The built-in default header as it stands (DWGCODEPAGE 30, "ansi_1252").
const HctHeader& hctBuiltInDefaultHeader();

// R13 and R14 files store DIMUNIT in DIMLUNIT: 6 and 7 become 4 and 5 with DIMFRAC 2,
// 8 becomes 6 with DIMFRAC 0, 4 and 5 stay with DIMFRAC 0, other values stay.
void hctConvertR13DimUnit(HctHeader* header);
