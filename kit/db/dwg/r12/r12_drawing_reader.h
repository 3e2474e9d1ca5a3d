// The reader of DWG files of version codes 8 to 16 (R2.6 to R12). Such a file is flat: a fixed
// header with section addresses and table descriptors, header variables at fixed offsets, an
// entity section, ten tables of fixed-size records, a block section and an extra entity
// section. The reader checks every address, size and count against the file before it uses
// it, reads the records and hands the drawing on as R12 DXF text, which the DXF loader turns
// into a database (so every class files its R12 values once, through its DXF filing).
#pragma once

#include <array>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "kit/db/dwg/r12/r12_byte_cursor.h"
#include "kit/db/dwg/r12/r12_dxf_groups.h"
#include "kit/db/dwg/r12/r12_findings.h"
#include "kit/db/dwg/r12/r12_layout.h"
#include "kit/rx/result_codes.h"

// Table numbers of an R12 file.
enum QvR12Table : int {
  kQvR12Blocks = 1,
  kQvR12Linetypes,
  kQvR12Layers,
  kQvR12TextStyles,
  kQvR12Views,
  kQvR12Ucs,
  kQvR12Viewports,
  kQvR12RegApps,
  kQvR12DimStyles,
  kQvR12ViewportHeaders,
  kQvR12TableCount = 11
};

struct QvR12TableDescriptor {
  std::int16_t recordSize = 0;
  std::uint32_t count = 0;
  std::uint32_t address = 0;
};

// One table record as read: its name (made unique), flags and DXF groups after the name.
struct QvR12TableRecord {
  std::string name;
  std::uint8_t flags = 0;
  bool referenced = false;
  std::uint32_t value = 0;  // blocks: the offset of the first entity in the block section
  std::string file;         // text styles: the font or shape file
  QvR12DxfGroups groups;
};

// The state of the entity record being read.
struct QvR12EntityRecord {
  int kind = 0;
  bool erased = false;
  std::uint8_t flag = 0;
  std::uint16_t option = 0;
  std::int16_t layer = 0;
  std::uint8_t extra = 0;
  std::string_view xdata;
  std::size_t start = 0;
  std::uint16_t length = 0;
  // Common body values.
  double elevation = 0.0;
  bool paperSpace = false;
};

// How check values are tested: the running CRC-16 fold of the DWG files' check-value streams
// and the code a value that does not match gives (the DWG folder's, qvR12CheckValueTest).
struct QvR12CheckValueTest {
  std::uint16_t (*fold)(std::uint16_t value, const void* bytes, std::uint32_t count);
  QvResultCode mismatch;
};

class QvR12DrawingReader {
 public:
  // Reads the whole file (its bytes, not copied: they must outlive the reader). With a test
  // the check values of the header and of every entity record are tested. With findings the
  // read recovers: damage is reported there and the read goes on (QvR12Findings).
  explicit QvR12DrawingReader(std::string_view file, const QvR12CheckValueTest* checkValues = nullptr,
                              QvR12Findings* findings = nullptr);

  // The drawing as R12 DXF text. Code 202 for a damaged layout, 317 for version codes below 8,
  // 25 for an unknown entity kind, 83 for a record that does not hold its fields, 28 for a
  // table index past a table that has records, the test's code for a check value that does not
  // match. A recovering read fails only for a bad version stamp.
  std::string dxfText();

  // The class name of the records of table.
  static const char* recordClass(int table);

  // Where a file of version code 14 and above keeps its header's check value.
  static constexpr std::size_t kHeaderCheckValueAt = kQvR12HeaderCheckValueAt;
  // The values the check values of the header and of entity records are made with: the
  // running CRC-16 from the file's first byte, turned by kHeaderCheckMask, and the CRC-16 of a
  // record from its kind byte through its body, started at kRecordCheckSeed.
  static constexpr std::uint16_t kHeaderCheckMask = kQvR12HeaderCheckMask;
  static constexpr std::uint16_t kRecordCheckSeed = kQvR12RecordCheckSeed;

 private:
  using Reader = void (QvR12DrawingReader::*)(QvR12ByteCursor&, QvR12DxfGroups&);
  struct KindRow {
    const char* dxfName;
    Reader read;
    const char* className;
  };
  static const KindRow kKinds[25];

  // File header and header variables (r12_file_header.cpp).
  void readVersion();
  void readFileHeader();
  void readLayout();
  QvR12TableDescriptor readDescriptor(QvR12ByteCursor& cursor, bool shortCount) const;
  void checkDescriptor(int table, const QvR12TableDescriptor& descriptor) const;
  void readHeaderVariables();
  void readActiveViewport();
  void writeHeader(QvR12DxfGroups& out);
  // With checkValues_: the two bytes at end must be the CRC-16 of the bytes from start up to
  // end, started at seed and turned by mask (header: the file header's value, else a record's).
  void requireCheckValue(std::size_t start, std::size_t end, std::uint16_t seed, std::uint16_t mask,
                         bool header) const;
  bool checkValueHolds(std::size_t start, std::size_t end, std::uint16_t seed, std::uint16_t mask) const;

  // Recovering a damaged file header (r12_file_header.cpp).
  void readAuxiliaryHeader();
  void findEntitySentinels();
  // Sections that lie outside the file are reported and left unread.
  void settleLayout();

  // Tables (r12_table_records.cpp).
  void readTables();
  void readTable(int table);
  QvR12TableRecord readTableRecord(int table, std::size_t index);
  void readRecordFields(int table, QvR12ByteCursor& cursor, QvR12TableRecord& record);
  void settleName(int table, std::size_t index, QvR12TableRecord& record);
  void writeTables(QvR12DxfGroups& out) const;
  void writeTable(QvR12DxfGroups& out, int table, const char* dxfName) const;
  // The name of the record at index of table (marking it referenced); empty when the file has
  // no record in that table. Code 28 for an index past a table that has records.
  std::string recordName(int table, int index);
  // Recovering: the record named by index in decimal, made when the table has none.
  std::string standInName(int table, int index);
  // The style of a dimension whose record names none: the drawing's current one, else the
  // standard style every R12 drawing has.
  std::string currentDimensionStyle();

  // Entity runs (r12_entity_runs.cpp).
  void readBlocks();
  // The block's text: BLOCK with what its begin record gave, entities, ENDBLK.
  static void settleBlock(QvR12TableRecord& block, const QvR12DxfGroups& begin, const QvR12DxfGroups& entities);
  void writeBlocks(QvR12DxfGroups& out) const;
  void readEntitySection(QvR12DxfGroups& out);
  // Reads records from the current position until the run ends; appends entities to out.
  void readRun(QvR12DxfGroups& out, bool inBlock, std::size_t base, std::size_t end);
  // One record: false at the end of the run. entity gets the record's DXF text (empty for
  // erased records, jumps and records without an entity).
  bool readEntity(QvR12DxfGroups& entity);
  bool readRecord(QvR12DxfGroups& entity);
  // Recovering, after a damaged entity record: true when the run goes on at the next record
  // (by the damaged one's length, else the next place a record's check value holds).
  bool nextEntity();
  bool scanForRecord();
  bool readSequence(QvR12DxfGroups& out);
  void readCommon(QvR12ByteCursor& body, QvR12DxfGroups& out);
  void spendBudget(std::size_t bytes);
  bool trySpend(std::size_t bytes);

  // Entity kinds (r12_entity_records.cpp, r12_compound_records.cpp).
  double zUnlessFlat(QvR12ByteCursor& body);
  void readLine(QvR12ByteCursor& body, QvR12DxfGroups& out);
  void readPoint(QvR12ByteCursor& body, QvR12DxfGroups& out);
  void readCircle(QvR12ByteCursor& body, QvR12DxfGroups& out);
  void readArc(QvR12ByteCursor& body, QvR12DxfGroups& out);
  void readShape(QvR12ByteCursor& body, QvR12DxfGroups& out);
  void readText(QvR12ByteCursor& body, QvR12DxfGroups& out);
  void readAttributeDefinition(QvR12ByteCursor& body, QvR12DxfGroups& out);
  void readAttribute(QvR12ByteCursor& body, QvR12DxfGroups& out);
  void readAttributeFields(QvR12ByteCursor& body, QvR12DxfGroups& out, bool definition);
  void readTextOptions(QvR12ByteCursor& body, QvR12DxfGroups& out, int base, int verticalCode);
  void readCorners(QvR12ByteCursor& body, QvR12DxfGroups& out);
  void readFace(QvR12ByteCursor& body, QvR12DxfGroups& out);
  void readBlockBegin(QvR12ByteCursor& body, QvR12DxfGroups& out);
  void readNothing(QvR12ByteCursor& body, QvR12DxfGroups& out);
  void readSequenceEnd(QvR12ByteCursor& body, QvR12DxfGroups& out);
  void readInsert(QvR12ByteCursor& body, QvR12DxfGroups& out);
  void readPolyline(QvR12ByteCursor& body, QvR12DxfGroups& out);
  void readVertex(QvR12ByteCursor& body, QvR12DxfGroups& out);
  void readDimension(QvR12ByteCursor& body, QvR12DxfGroups& out);
  void readViewport(QvR12ByteCursor& body, QvR12DxfGroups& out);
  void readNormal(QvR12ByteCursor& body, QvR12DxfGroups& out, std::uint16_t bit);
  void readExtendedData(QvR12DxfGroups& out);

  std::string_view file_;
  const QvR12CheckValueTest* checkValues_ = nullptr;
  QvR12Findings* findings_ = nullptr;
  QvR12ByteCursor cursor_;
  int version_ = 0;
  std::string stamp_;
  int headerCount_ = 0;
  std::size_t entityStart_ = 0, entityEnd_ = 0, blockStart_ = 0, blockSize_ = 0, extraStart_ = 0, extraSize_ = 0;
  std::array<QvR12TableDescriptor, kQvR12TableCount> descriptors_{};
  std::array<std::vector<QvR12TableRecord>, kQvR12TableCount> tables_;
  // How many records of each table the file holds (records standing in for others follow).
  std::array<std::size_t, kQvR12TableCount> fileCounts_{};
  QvR12DxfGroups header_;
  QvR12DxfGroups activeView_;  // the "*Active" record's body the header gives (R11 and later)
  // Header values that name table records by index, resolved after the tables.
  std::int16_t currentLayer_ = -1, currentStyle_ = -1, currentLinetype_ = 32767, currentDimStyle_ = -1;
  bool handles_ = false;
  std::uint64_t handseed_ = 0;
  std::set<std::string> handlesSeen_;  // recovering: the entity handles met so far

  // Entity reading state.
  QvR12EntityRecord record_;
  bool inBlock_ = false;
  std::size_t runBase_ = 0, runEnd_ = 0;
  int openSequence_ = 0;  // 0, or the kind (14, 19) whose sequence is open
  std::uint8_t polylineFlags_ = 0;
  double polylineStartWidth_ = 0.0, polylineEndWidth_ = 0.0;
  // What a block's begin record gives the block: its base point and external path.
  QvR12DxfGroups blockBegin_;
  std::size_t budget_ = 0;
};

// Reads an R12-or-older DWG file into R12 DXF text (the errors of QvR12DrawingReader), testing
// its check values with checkValues when given, recovering when findings are given.
std::string qvR12DwgToDxfText(std::string_view file, const QvR12CheckValueTest* checkValues = nullptr,
                              QvR12Findings* findings = nullptr);
