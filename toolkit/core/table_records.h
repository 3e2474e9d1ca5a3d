// Symbol-table records of a drawing (layers, linetypes, text styles, dimension styles,
// application ids, viewports, views, UCSs, block records), the class record and the
// viewport-entity index entry: the one form the readers fill and the renderer and the host
// read. Records are plain structures copied whole in and out of the drawing's lists. Texts
// are NUL-terminated in fixed fields; blob fields point to an HctBlob owned by the stored
// record (null when there is no data).
#pragma once

#include <cstddef>
#include <cstdint>

#include "toolkit/core/blob.h"
#include "toolkit/core/geometry.h"
#include "toolkit/core/handle.h"

struct HctDrawing;

// Capacity of every record name (511 bytes and the NUL).
inline constexpr size_t kHctRecordNameCapacity = 512;
// Capacity of font file names of text styles.
inline constexpr size_t kHctFontNameCapacity = 256;
// Dash entries a linetype record keeps; readers drop further dashes.
inline constexpr int kHctMaxDashes = 15;
// Bytes of a linetype's text area (texts of its text elements, one after another).
inline constexpr size_t kHctLinetypeTextAreaSize = 256;
// Capacity of a block record's description.
inline constexpr size_t kHctBlockDescriptionCapacity = 1024;

// Table flag bits shared by every symbol table (the low bits are per table).
inline constexpr uint8_t kHctTableXrefDependent = 0x40;
inline constexpr uint8_t kHctTableXrefResolved = 0x10;

// Layer flag bits.
inline constexpr uint8_t kHctLayerFrozen = 0x01;
inline constexpr uint8_t kHctLayerFrozenInNewViewports = 0x02;
inline constexpr uint8_t kHctLayerLocked = 0x04;

// A LAYER table entry. A negative colour means the layer is off.
struct HctLayerRecord {
  uint8_t deleted;  // 1: placeholder for a record missing or erased in the file
  int16_t xrefIndex;
  int16_t colour;  // new: 7
  uint8_t flags;   // kHctLayer* and the shared table bits
  char name[kHctRecordNameCapacity];
  HctHandle linetype;  // new: the first linetype record
  HctHandle handle;
  HctHandle extensionDictionary;
  HctBlob* xdata;  // HctXdataItem items, or null
  HctDrawing* owner;  // the drawing that owns the layer (both references)
  HctDrawing* ownerAgain;
  int32_t reactorCount;
  HctBlob* reactors;  // handles, or null
  HctHandle xrefBlock;
  int16_t plotFlag;    // new: 1
  int16_t lineWeight;  // new: -3
  HctHandle plotStyle;  // new: the "Normal" entry of "ACAD_PLOTSTYLENAME" when present
};

// Dash entry flag: the element is a text (its text starts at textOffset in the text area).
inline constexpr int16_t kHctDashText = 0x02;

// One dash of a linetype. A negative length is a gap.
struct HctDashEntry {
  double length;
  int16_t shapeNumber;  // 0 for a text element
  double scale;
  double rotation;
  double xOffset;
  double yOffset;
  HctHandle shapeStyle;  // text-style record of the element's shape file or font
  int16_t elementFlags;  // kHctDashText
  int16_t textOffset;    // text element: start of its text in the text area
};

// An LTYPE table entry. dashCount never exceeds kHctMaxDashes.
struct HctLinetypeRecord {
  uint8_t deleted;
  int16_t xrefIndex;
  char name[kHctRecordNameCapacity];
  char description[kHctRecordNameCapacity];
  char alignment;  // new: 'A'
  uint8_t flags;
  int16_t dashCount;
  double patternLength;
  HctDashEntry dashes[kHctMaxDashes];
  HctHandle handle;
  HctHandle extensionDictionary;
  char textArea[kHctLinetypeTextAreaSize];
  HctBlob* xdata;
  int32_t reactorCount;
  HctBlob* reactors;
  HctHandle xrefBlock;
};

// Text-style flag bits and generation bits.
inline constexpr uint8_t kHctStyleShapeFile = 0x01;
inline constexpr uint8_t kHctStyleVertical = 0x04;
inline constexpr uint8_t kHctStyleBackward = 0x02;
inline constexpr uint8_t kHctStyleUpsideDown = 0x04;

// A STYLE table entry (text style or shape file).
struct HctTextStyleRecord {
  char bigFontFile[kHctFontNameCapacity];
  uint8_t deleted;
  int16_t xrefIndex;
  uint8_t generationFlags;  // kHctStyleBackward, kHctStyleUpsideDown
  uint8_t flags;            // kHctStyleShapeFile, kHctStyleVertical
  char name[kHctRecordNameCapacity];
  char fontFile[kHctFontNameCapacity];
  double obliqueAngle;
  double fixedHeight;
  double widthFactor;  // new: 1.0
  double lastHeight;
  HctHandle handle;
  HctHandle extensionDictionary;
  HctBlob* xdata;
  int32_t reactorCount;
  HctBlob* reactors;
  HctHandle xrefBlock;
};

// An APPID table entry.
struct HctAppIdRecord {
  int16_t xrefIndex;
  uint8_t deleted;
  uint8_t flags;
  char name[kHctRecordNameCapacity];
  HctHandle handle;
  HctHandle extensionDictionary;
  HctBlob* xdata;
  int32_t reactorCount;
  HctBlob* reactors;
  uint8_t plainRecord;  // came from a file as a generic "SYMBOL_TABLE_RECORD"
};

// A DIMSTYLE table entry: one field per dimension variable, in the header's types.
struct HctDimStyleRecord {
  int16_t xrefIndex;
  uint8_t flags;
  uint8_t deleted;
  char name[kHctRecordNameCapacity];
  int16_t dimadec;
  uint8_t dimalt;
  uint8_t dimaltd;
  double dimaltf;
  double dimaltrnd;
  char dimapost[kHctRecordNameCapacity];
  double dimasz;
  int16_t dimazin;
  HctHandle dimblk;
  HctHandle dimblk1;
  HctHandle dimblk2;
  double dimcen;
  int16_t dimclrd;
  int16_t dimclre;
  int16_t dimclrt;
  double dimdle;
  double dimdli;
  double dimexe;
  double dimexo;
  double dimgap;
  double dimlfac;
  uint8_t dimlim;
  char dimpost[kHctRecordNameCapacity];
  double dimrnd;
  uint8_t dimsah;
  double dimscale;
  uint8_t dimse1;
  uint8_t dimse2;
  double dimtfac;
  uint8_t dimtih;
  double dimtm;
  uint8_t dimtoh;
  uint8_t dimtofl;
  uint8_t dimtol;
  double dimtp;
  double dimtsz;
  double dimtxt;
  double dimtvp;
  uint8_t dimsoxd;
  uint8_t dimtad;
  uint8_t dimtix;
  uint8_t dimzin;
  int16_t dimalttd;
  uint8_t dimalttz;
  int16_t dimaltu;
  uint8_t dimaltz;
  uint8_t dimaunit;
  int16_t dimdec;
  uint8_t dimfit;  // also DIMATFIT (the two share the byte)
  uint8_t dimjust;
  uint8_t dimsd1;
  uint8_t dimsd2;
  int16_t dimtdec;
  uint8_t dimtolj;
  uint8_t dimtzin;
  int16_t dimlunit;  // the older DIMUNIT
  uint8_t dimupt;
  int16_t dimfrac;
  int16_t dimdsep;
  int16_t dimtmove;
  HctHandle dimldrblk;
  int16_t dimlwd;
  int16_t dimlwe;
  HctHandle handle;
  HctHandle dimtxsty;  // text style
  HctHandle extensionDictionary;
  HctBlob* xdata;
  int32_t reactorCount;
  HctBlob* reactors;
};

// View-mode bits of viewport and view records.
inline constexpr int16_t kHctViewPerspective = 1;
inline constexpr int16_t kHctViewFrontClip = 2;
inline constexpr int16_t kHctViewBackClip = 4;
inline constexpr int16_t kHctViewUcsFollow = 8;
inline constexpr int16_t kHctViewFrontClipNotAtEye = 16;

// A VPORT table entry.
struct HctVportRecord {
  uint8_t deleted;
  int16_t xrefIndex;
  uint8_t flags;
  char name[kHctRecordNameCapacity];
  HctPoint2d lowerLeft;
  HctPoint2d upperRight;
  HctPoint2d snapBase;
  HctPoint2d snapSpacing;
  HctPoint2d gridSpacing;
  HctPoint2d viewCenter;
  HctPoint3d viewDirection;
  HctPoint3d viewTarget;
  double twistAngle;
  double viewHeight;
  int16_t viewMode;  // kHctView*
  int16_t circleZoom;
  int16_t fastZoom;
  int16_t ucsIcon;  // bit 0 on, bit 1 at origin
  double aspectRatio;  // view width over height
  double backClip;
  double frontClip;
  int16_t gridOn;
  double lensLength;
  int16_t snapIsopair;
  int16_t snapOn;
  double snapRotation;
  int16_t snapStyle;
  int16_t renderMode;
  int16_t ucsPerViewport;
  HctPoint3d ucsOrigin;
  HctPoint3d ucsXAxis;
  HctPoint3d ucsYAxis;
  int16_t orthoType;
  double elevation;
  HctHandle namedUcs;
  HctHandle baseUcs;
  HctHandle handle;
  HctHandle extensionDictionary;
  HctBlob* xdata;
  int32_t reactorCount;
  HctBlob* reactors;
};

// A VIEW table entry.
struct HctViewRecord {
  uint8_t deleted;
  int16_t xrefIndex;
  uint8_t flags;
  double backClip;
  HctPoint2d viewCenter;
  HctPoint3d viewDirection;
  double frontClip;
  double viewHeight;
  double lensLength;
  char name[kHctRecordNameCapacity];
  HctPoint3d viewTarget;
  double twistAngle;
  int16_t viewMode;
  double viewWidth;
  int16_t renderMode;
  int16_t ucsAssociated;
  HctPoint3d ucsOrigin;
  HctPoint3d ucsXAxis;
  HctPoint3d ucsYAxis;
  int16_t orthoType;
  double elevation;
  HctHandle baseUcs;
  HctHandle namedUcs;
  HctHandle handle;
  HctHandle extensionDictionary;
  HctBlob* xdata;
  int32_t reactorCount;
  HctBlob* reactors;
};

// A UCS table entry.
struct HctUcsRecord {
  uint8_t deleted;
  int16_t xrefIndex;
  uint8_t flags;
  char name[kHctRecordNameCapacity];
  HctPoint3d origin;
  HctPoint3d xAxis;
  HctPoint3d yAxis;
  HctHandle handle;
  HctHandle extensionDictionary;
  HctBlob* xdata;
  int32_t reactorCount;
  HctBlob* reactors;
  int16_t orthoType;
  int16_t secondType;
  double elevation;
  HctHandle baseUcs;
  HctHandle namedUcs;
  double reserved[3];  // zero in new records
};

// Block record flag bits.
inline constexpr uint8_t kHctBlockAnonymous = 0x01;
inline constexpr uint8_t kHctBlockHasAttributes = 0x02;
inline constexpr uint8_t kHctBlockXref = 0x04;

// A BLOCK_RECORD entry with its entity list. Copies share the stored record's list and
// blobs.
struct HctBlockRecord {
  HctHandle layout;  // LAYOUT object of a paper-space block
  HctBlob* preview;  // preview image bytes, or null
  uint8_t flags;     // kHctBlock* and the shared table bits
  char name[kHctRecordNameCapacity];
  uint8_t placeholder;  // 1: no record in the file, or erased; listing skips it
  int16_t xrefIndex;
  HctHandle handle;
  uint8_t overlaid;
  HctBlob* xdata;
  HctList* entities;  // packed entities
  uint8_t loaded;     // 1: the external reference is marked unloaded (the R2000 bit; the
                      // loader sets it for R14 blocks listing "ACAD_UNLOAD"); 0: drawn
  HctHandle extensionDictionary;
  int32_t reactorCount;
  HctBlob* reactors;
  char description[kHctBlockDescriptionCapacity];
  HctBlob* inserts;  // handles of the INSERTs referencing the block, 128-byte chunks
};

// Item class ids of class records.
inline constexpr int16_t kHctClassItemEntity = 0x1F2;
inline constexpr int16_t kHctClassItemObject = 0x1F3;
// Proxy flag bit cleared once the drawing holds an item of the class.
inline constexpr uint16_t kHctClassProxyBit = 0x8000;
// Number of the first class of a drawing.
inline constexpr uint16_t kHctFirstClassNumber = 500;
// How many class numbers a drawing can give: 500 to 65,535.
inline constexpr uint32_t kHctClassNumberCount = 65536u - kHctFirstClassNumber;

// A class record.
struct HctClassRecord {
  uint16_t classNumber;  // 500 and up
  char dxfName[kHctRecordNameCapacity];
  char className[kHctRecordNameCapacity];
  char appName[kHctRecordNameCapacity];
  uint16_t proxyFlags;
  uint8_t wasProxy;
  int16_t itemClassId;  // kHctClassItem*
};

// One entry of the viewport-entity index: a VIEWPORT of the paper-space list.
struct HctViewportIndexEntry {
  HctHandle entity;
  HctHandle vpEntHeader;
  HctListNode* node;
};
