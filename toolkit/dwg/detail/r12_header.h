// The fixed header block of the older DWG layout ("AC1002" to "AC1009"): where its
// entity sections lie and the descriptors of its ten tables. The header damage check and
// the older layout's header reader share these records.
#pragma once

#include <cstdint>

// The ten tables of the older layout, in the order their descriptors are kept.
enum HctR12Table : int {
  kHctR12Blocks, kHctR12Layers, kHctR12TextStyles, kHctR12Linetypes, kHctR12Views,
  kHctR12Ucs, kHctR12Vports, kHctR12AppIds, kHctR12DimStyles, kHctR12VpEntHeaders,
  kHctR12TableCount
};

// Where a table's records lie: record size, record count and file offset of the first.
struct HctR12TableDescriptor {
  int16_t recordSize = 0;
  int32_t count = 0;
  int32_t start = 0;
};

// The entity sections named by the fixed block (file offsets; ends are start + size).
struct HctR12Sections {
  int32_t entitiesStart = 0;
  int32_t entitiesEnd = 0;
  int32_t blockStart = 0;
  int32_t blockSize = 0;  // top two bits masked off
  int32_t blockEnd = 0;
  int32_t extraStart = 0;  // 0 in the file: block end (check: block end + 32)
  int32_t extraSize = 0;   // top two bits masked off
  int32_t extraEnd = 0;
};

// Size of the fixed header block read whole by the header reader.
inline constexpr uint32_t kHctR12FixedBlockSize = 879;
// File offset of each table's 10-byte descriptor (the last five lie in the header
// extension that follows the fixed block).
extern const uint32_t hctR12DescriptorOffsets[kHctR12TableCount];

// What the fixed block and its extension say about the file.
struct HctR12FileHeader {
  int16_t layoutValue = 0;  // offset 17; "AC1006" files: below 160 counts as 160
  HctR12Sections sections;
  HctR12TableDescriptor tables[kHctR12TableCount];
  uint32_t fileSize = 0;
  uint8_t truncated = 0;  // 1 when the block section runs past the end of the file
};

// The descriptor in the 10 bytes at bytes: record size (2), count (4; only the low 16
// bits for version index 0 and 1), start (4).
HctR12TableDescriptor hctR12Descriptor(const uint8_t* bytes, int16_t versionIndex);

// The entity section offsets at bytes 20 to 43 of a header block (at least 44 bytes);
// extraGap is added to the block end when the extra-entities start is 0.
HctR12Sections hctR12SectionsFrom(const uint8_t* header, int32_t extraGap);

// Reads the fixed block (size bytes at block, at least kHctR12FixedBlockSize) of a file
// of fileSize bytes: layout value, sections, the first five table descriptors, the
// truncation flag. 1; 0 when the block is short or null (out untouched).
int hctReadR12FileHeader(const uint8_t* block, uint32_t size, int16_t versionIndex,
                         uint32_t fileSize, HctR12FileHeader* out);

// Reads the table descriptors of the header extension (length bytes that followed the
// fixed block): UCSs and viewports for version index 3 and above, application ids when
// the layout value is also above 159, dimension styles and viewport entity headers for
// index 4. A descriptor that does not lie inside the extension is left empty. 1; 0 for
// null arguments.
int hctReadR12ExtensionTables(const uint8_t* extension, uint32_t length,
                              int16_t versionIndex, HctR12FileHeader* out);

// --- Header variables of the older layout -------------------------------------------------

struct HctHeader;

// Values of the older header block that the drawing or the context keeps rather than the
// header: table indexes and words the readers store but do not interpret here.
struct HctR12HeaderExtras {
  int16_t value118 = 0;          // offset 118 (also PLINEGEN for version index above 3)
  int16_t index330 = 0;          // table index at 330
  int16_t index398 = 0;          // table index at 398
  int16_t linetypeIndex = 0;     // 797; the version's BYLAYER/BYBLOCK codes read as 32,767/32,766
  int16_t index417 = -1;         // extension table indexes (-1 / 0 when absent)
  int16_t index445 = -1;
  int16_t index704 = -1;
  int16_t index710 = 0;
  int16_t value846 = 0;          // extension 846 (header-layout value above 204)
  uint8_t nextHandleSet = 0;     // 1 when HANDSEED was read
};

// Reads the header variables of an older-layout file from block, the file's first length
// bytes (the fixed block, then the header extension up to the entity section start), by
// the older-layout places of the header table. The extension is used only for version
// index above 0 or a layout value above 104 (without it USERI1-5 and USERR1-5 become 0);
// values that lie past length keep their defaults. PSLTSCALE is 0 below version index 4;
// TREEDEPTH 0 (and any below index 4) becomes 3,020. 1; 0 for null arguments or a block
// shorter than the fixed block.
int hctReadR12HeaderVars(const uint8_t* block, uint32_t length, int16_t versionIndex,
                         int16_t layoutValue, HctHeader* header, HctR12HeaderExtras* extras);
