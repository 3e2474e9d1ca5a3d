// Object records: the common object header and the per-type object data, in the one form
// every reader leaves. Same conventions as entity_records.h.
#pragma once

#include <cstddef>
#include <cstdint>

#include "toolkit/core/blob.h"
#include "toolkit/core/geometry.h"
#include "toolkit/core/handle.h"
#include "toolkit/core/text_capacities.h"

// Fixed object type codes; other values are class numbers of the drawing.
enum HctObjectType : uint16_t {
  kHctObjDictionary = 32,
  kHctObjMlineStyle = 33,
  kHctObjGroup = 36,
  kHctObjProxy = 499,
};

// DICTIONARY (32). entries: HctDictionaryEntry records (520 bytes each), in file order.
struct HctDictionaryData {
  int32_t entryCount;
  HctBlob* entries;
  uint8_t hardOwner;  // R2000 files, else 0
  int16_t cloning;    // R2000 files; 1 for R14, 0 for R13
};

// Bytes per line in a multiline style's line blob: colour (16), linetype index (16), 4
// bytes of no meaning, offset (real).
inline constexpr size_t kHctMlineStyleLineSize = 16;

// MLINESTYLE (33). Flags in DXF numbering.
struct HctMlineStyleData {
  char name[kHctNameCapacity];
  int16_t flags;
  char description[256];
  int16_t fillColour;  // 256 in a new record
  double startAngle;   // pi/2 in a new record
  double endAngle;     // pi/2 in a new record
  uint8_t lineCount;   // 2 in a new record
  HctBlob* lines;
};

// GROUP (36). entities: handles.
struct HctGroupData {
  char name[kHctNameCapacity];
  int32_t entityCount;
  int16_t unnamed;
  int16_t selectable;  // 1 in a new record
  HctBlob* entities;
};

// XRECORD. data: from DWG files the record's raw data bytes; from DXF files HctGroupItem
// items. dataSize is eight times the blob's byte size.
struct HctXrecordData {
  int32_t dataSize;
  HctBlob* data;
  int16_t cloning;  // R2000 and DXF files
};

// IDBUFFER. ids: handles.
struct HctIdBufferData {
  int32_t idCount;
  HctBlob* ids;
};

// DICTIONARYVAR.
struct HctDictionaryVarData {
  int16_t schema;
  char value[256];
};

// IMAGEDEF_REACTOR. owner: one handle, the reactor's owner.
struct HctImageDefReactorData {
  int32_t classVersion;
  HctBlob* owner;
};

// IMAGEDEF.
struct HctImageDefData {
  int32_t classVersion;
  char fileName[kHctNameCapacity];
  HctPoint2d sizeInPixels;
  HctPoint2d pixelSize;
  int16_t loaded;
  int16_t resolutionUnits;
};

// LAYER_INDEX. entryNames, per entry: a 32-bit index, a 16-bit length and the layer name's
// bytes. entryHandles: handles.
struct HctLayerIndexData {
  int32_t entryCount;
  int32_t timeStamp1;
  int32_t timeStamp2;
  HctBlob* entryNames;
  HctBlob* entryHandles;
};

// OBJECT_PTR.
struct HctObjectPtrData {
  HctBlob* data;  // the object's data bits
  int32_t dataBitCount;
};

// RASTERVARIABLES.
struct HctRasterVariablesData {
  int32_t classVersion;
  int16_t displayFrame;
  int16_t displayQuality;
  int16_t units;
};

// SORTENTSTABLE. Both blobs hold handles, one entity handle per sort handle.
struct HctSortEntsTableData {
  HctHandle block;  // owner block
  int32_t sortCount;
  HctBlob* sortHandles;
  HctBlob* entityHandles;
};

// SPATIAL_FILTER. Transforms: 3 rows by 4 columns, stored column by column.
struct HctSpatialFilterData {
  int16_t pointCount;
  HctBlob* boundary;  // 2D points
  HctPoint3d extrusion;
  HctPoint3d clipOrigin;
  int16_t displayBoundary;
  int16_t frontClipOn;
  int16_t backClipOn;
  double frontDistance;
  double backDistance;
  double inverseBlockTransform[12];
  double clipTransform[12];
};

// SPATIAL_INDEX.
struct HctSpatialIndexData {
  int32_t timeStamp1;
  int32_t timeStamp2;
  double reals[6];  // as read
  int32_t dataByteCount;
  HctBlob* data;
  HctBlob* trailingData;  // remaining data bits
  int32_t trailingBitCount;
};

// ACDBDICTIONARYWDFLT. entries: HctDictionaryEntry records.
struct HctDictionaryWithDefaultData {
  int32_t entryCount;
  int16_t cloning;
  HctBlob* entries;
  HctHandle defaultEntry;
};

// PLOTSETTINGS (also the plot settings inside LAYOUT).
struct HctPlotSettingsData {
  char pageSetupName[kHctNameCapacity];
  char printerName[kHctNameCapacity];  // printer or configuration
  char paperSizeName[kHctNameCapacity];
  char plotViewName[kHctNameCapacity];
  double leftMargin;
  double bottomMargin;
  double rightMargin;
  double topMargin;
  double paperWidth;
  double paperHeight;
  double plotOriginX;
  double plotOriginY;
  double windowMinX;
  double windowMinY;
  double windowMaxX;
  double windowMaxY;
  double realWorldUnits;
  double drawingUnits;
  int16_t plotLayoutFlags;
  int16_t paperUnits;
  int16_t plotRotation;
  int16_t plotType;
  char currentStyleSheet[kHctNameCapacity];
  int16_t scaleType;
  double scaleFactor;
  double paperImageOriginX;
  double paperImageOriginY;
};

// LAYOUT.
struct HctLayoutData {
  char name[kHctNameCapacity];
  int16_t flags;
  int16_t tabOrder;
  HctPlotSettingsData plotSettings;
  HctPoint2d limitsMin;
  HctPoint2d limitsMax;
  HctPoint3d insertionBase;
  HctPoint3d extentsMin;
  HctPoint3d extentsMax;
  double elevation;
  HctPoint3d ucsOrigin;
  HctPoint3d ucsXAxis;
  HctPoint3d ucsYAxis;
  int16_t ucsOrthoType;
  HctHandle paperSpaceBlock;  // paper-space block record
  HctHandle activeViewport;
  HctHandle namedUcs;
  HctHandle baseUcs;
};

// VBA_PROJECT.
struct HctVbaProjectData {
  int32_t byteCount;
  HctBlob* data;
};

// WIPEOUTVARIABLES.
struct HctWipeoutVariablesData {
  int16_t displayFrame;  // 1 in a new record
};

// DIMASSOC point references kept in the record: one per set bit among the four lowest
// associativity bits plus one after each reference with the has-last flag: at most 8.
inline constexpr int kHctDimAssocMaxReferences = 8;
// Object handles kept per reference list; a reader keeps the full count and the first
// kHctDimAssocMaxObjects handles.
inline constexpr int kHctDimAssocMaxObjects = 8;

// One DIMASSOC point reference.
struct HctDimAssocReference {
  char className[kHctNameCapacity];  // must read "AcDbOsnapPointRef"
  uint8_t snapType;
  int32_t mainCount;
  HctHandle mainObjects[kHctDimAssocMaxObjects];
  int32_t intersectionCount;  // snap types 6 and 11 only
  HctHandle intersectionObjects[kHctDimAssocMaxObjects];
  double nearParameter;
  HctPoint3d snapPoint;
  uint8_t hasLastReference;
};

// DIMASSOC. Nothing in the system reads the references back.
struct HctDimAssocData {
  int32_t associativity;
  int16_t transSpace;
  int16_t rotatedType;
  int32_t referenceCount;
  HctDimAssocReference references[kHctDimAssocMaxReferences];
};

// Proxy object (type 499, or an object class the toolkit does not decode).
struct HctProxyObjectData {
  int32_t dataBitCount;
  int32_t handleCount;
  HctBlob* data;     // remaining data bits
  HctBlob* handles;  // remaining handle references
  int32_t dataVersion;  // R2000 files
  int16_t dataFormat;   // as for proxy entities
  int32_t classNumber;  // the class a type-499 proxy stands for
};

// Type data of an object; the record's type chooses the layout (ACDBPLACEHOLDER has none).
union HctObjectData {
  HctDictionaryData dictionary;
  HctMlineStyleData mlineStyle;
  HctGroupData group;
  HctXrecordData xrecord;
  HctIdBufferData idBuffer;
  HctDictionaryVarData dictionaryVar;
  HctImageDefReactorData imageDefReactor;
  HctImageDefData imageDef;
  HctLayerIndexData layerIndex;
  HctObjectPtrData objectPtr;
  HctRasterVariablesData rasterVariables;
  HctSortEntsTableData sortEntsTable;
  HctSpatialFilterData spatialFilter;
  HctSpatialIndexData spatialIndex;
  HctDictionaryWithDefaultData dictionaryWithDefault;
  HctLayoutData layout;
  HctPlotSettingsData plotSettings;
  HctVbaProjectData vbaProject;
  HctWipeoutVariablesData wipeoutVariables;
  HctDimAssocData dimAssoc;
  HctProxyObjectData proxy;
  uint8_t bytes[1];
};

// An object: the common header, then the type data. A new record starts with every header
// byte zero (then its type is set).
struct HctObjectRecord {
  HctHandle handle;
  uint16_t type;  // HctObjectType or a class number
  int32_t reserved;  // zero: no reader sets it
  HctBlob* reactors;  // handles, or null
  int32_t reactorCount;
  HctHandle owner;  // dictionaries: not kept (null)
  HctHandle extensionDictionary;
  HctObjectData data;
};

// Bytes of the common header (40 on the original 32-bit layout; the blob pointer makes it
// larger on 64-bit hosts).
inline constexpr size_t kHctObjectHeaderSize = offsetof(HctObjectRecord, data);
