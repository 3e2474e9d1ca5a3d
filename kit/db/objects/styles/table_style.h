// The table style: a named object of the "ACAD_TABLESTYLE" dictionary that tables take their
// formatting from. It keeps the direction rows run in, the cell margins, whether the title and
// header rows show, and cell style records: "_DATA", "_TITLE" and "_HEADER" at index 0, 1 and 2
// (a row type reaches its record by that name), further named records after them, and the
// record "Table" for the table as a whole.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "kit/db/core/object/color.h"
#include "kit/db/core/object/object.h"
#include "kit/db/core/object/object_impl.h"

class QvDbDatabase;

// One of the six lines around a cell; line k has the grid kind 1 << k.
struct QvCellGridLine {
  std::int32_t lineweight = -2;  // by block
  std::int32_t visibility = 0;   // 0 visible, 1 invisible
  QvCmColor color{kQvColorByBlock};
  std::uint32_t kind = 1;
  std::int32_t lineStyle = 1;
  QvDbObjectId linetypeId;
  double doubleLineSpacing = 0.045;
  std::uint32_t overrides = 0;
  bool present = false;  // the line is filed
};

// How the cells of a row or a named cell style look. The flag words are kept and filed as
// they are.
struct QvCellStyleRecord {
  QvCellStyleRecord();

  std::uint32_t contentOverrides = 0;
  std::uint32_t contentFlags = 0;
  QvDbObjectId textStyleId;
  double textHeight = 0.18;
  std::int32_t alignment = 1;  // 1 to 9
  QvCmColor textColor{kQvColorByBlock};
  std::int32_t dataType = 512;
  std::int32_t unitType = 0;
  QvString formatString;
  double rotation = 0.0;
  double scale = 1.0;
  std::int16_t formatPresent = 0;
  QvCmColor fillColor{kQvColorNone};
  bool fillOn = false;
  std::array<QvCellGridLine, 6> gridLines;
  std::int32_t id = 0;
  std::int32_t styleClass = 0;
  std::uint32_t propertyFlags = 0;
  QvString name;  // compared exactly
  std::array<double, 6> margins{0.06, 0.06, 0.06, 0.06, 0.06, 0.06};
  std::int16_t marginsPresent = 0;
  std::uint32_t recordFlags = 1;
  std::uint32_t overrides = 0;
  std::uint32_t layoutValue = 1;

  // The record's own DWG form, its colours in the 2004 form in files of every version (the
  // 2010 table style form and the cell style map carry records in it).
  void writeDwg(QvDbDwgFiler* filer) const;
  void readDwg(QvDbDwgFiler* filer);
  // The content part alone (data type, format, rotation, scale, alignment, colour, text style
  // and height under their two flag words), as a cell content files it.
  void writeContentDwg(QvDbDwgFiler* filer) const;
  void readContentDwg(QvDbDwgFiler* filer);
};

// Puts from in place of to as it was read: the colours keep their words (an assignment would
// refuse a method or index a file may hold).
void qvKeepCellStyleRecord(QvCellStyleRecord& to, const QvCellStyleRecord& from);
// The same for a whole list.
void qvKeepCellStyleRecords(std::vector<QvCellStyleRecord>& to, const std::vector<QvCellStyleRecord>& from);
// Puts a record a file or map lists by id into a style's records, whose first three are the row
// records: id 1 the title, 2 the header, 3 the data record; any other id is appended.
void qvPlaceCellStyleRecord(std::vector<QvCellStyleRecord>& records, const QvCellStyleRecord& record);

// An object of another library that holds cell style records (the cell style map): a table
// style hands its records over and takes them back through it.
class QvCellStyleRecordHolder {
 public:
  virtual std::vector<QvCellStyleRecord>& cellStyleRecords() = 0;

 protected:
  ~QvCellStyleRecordHolder() = default;
};

// Row types and their bits in a row mask.
inline constexpr std::int32_t kQvTableDataRow = 1;
inline constexpr std::int32_t kQvTableTitleRow = 2;
inline constexpr std::int32_t kQvTableHeaderRow = 4;

// 1, 2, 4, 8, 16, 32 give 0 to 5 (grid and margin kinds); anything else -1.
int qvGridKindIndex(std::uint32_t kind);

class QvDbTableStyleImpl : public QvDbObjectImpl {
 public:
  QvDbTableStyleImpl();

  // The text styles of the three row records must open as text style records: each that does
  // not is reported and, when fixing, set to the database's first text style (122 without a
  // database).
  void audit(QvDbObject* object, QvAuditInfo* info) override;
  // The record a row type is bound to by name ("_DATA", "_TITLE", "_HEADER"); -1 for another
  // row type or a missing name.
  int rowRecordIndex(std::int32_t rowType) const;

  // Before a save in an older version: what the older form drops goes into the extension
  // dictionary (the row records' types and formats up to 2004, every record in a cell style
  // map named in the recompose list); the entries an earlier load left are rewritten in place.
  void prepareForSave(QvDbObject* object, int fileKind, int version) override;
  // After a load of a file whose form drops records (DXF, DWG up to 2007): the records come
  // back from those entries, which stay where they are, or are composed.
  void convertForVersion(QvDbObject* object, int context, int version) override;
  // The table record's margins by the database's MEASUREMENT (1.5 and 0.18 metric, 0.06
  // imperial).
  void applyMeasurementMargins(QvDbDatabase* database);
  // The newer values of the row records from the older model: margins by MEASUREMENT, no fill
  // colour where the fill is off, the title record's property flags.
  void composeCellStyles();

  QvString description;
  std::int32_t rowFlow = 0;  // 0 rows run down, 1 up
  std::int16_t styleFlags = 0;
  double horizontalMargin = 0.06;
  double verticalMargin = 0.06;
  bool titleRowHidden = false;
  bool headerRowHidden = false;
  std::vector<QvCellStyleRecord> cellStyles;
  QvCellStyleRecord tableCellStyle;
  std::uint8_t extraByte = 0;  // the 2010 DWG form's own values, kept as they are
  std::int32_t extraValue1 = 8;
  std::int32_t extraValue2 = 101;
  QvDbObjectId extraObjectId;  // owned
};

class QvDbTableStyle : public QvDbObject {
  QV_RX_DECLARE_MEMBERS(QvDbTableStyle)

  explicit QvDbTableStyle(QvDbTableStyleImpl* impl) : QvDbObject(impl) {}
  static QvRxObject* constructInstance();
  QvDbTableStyleImpl* styleImpl() const { return static_cast<QvDbTableStyleImpl*>(impl()); }

  // The key the owner dictionary keeps the style under: 188 without an owner, 187 when the
  // owner is no dictionary.
  QvString styleName() const;
  // 5 for an empty name, one of 255 characters or more, one holding any of <>/\":;*?|,+ or
  // one the dictionary holds already (any case); 188 and 187 as styleName.
  void renameStyle(const QvString& name);
  QvString descriptionText() const;
  // 5 for 256 characters or more.
  void setDescriptionText(const QvString& text);
  std::uint16_t styleFlags() const;
  // 5 for 16 or more.
  void setStyleFlags(std::uint16_t flags);
  std::int32_t rowFlow() const;
  // 5 for anything but 0 and 1.
  void setRowFlow(std::int32_t flow);
  double horizontalMargin() const;
  void setHorizontalMargin(double margin);
  double verticalMargin() const;
  void setVerticalMargin(double margin);
  bool titleRowHidden() const;
  void setTitleRowHidden(bool hidden);
  bool headerRowHidden() const;
  void setHeaderRowHidden(bool hidden);

  // Per row type; a row bound to no record answers the default a getter names. Setters take
  // a row mask (bits 1, 2, 4; 5 above 7) and throw 28 at a row bound to no record (the rows of
  // earlier bits stay changed).
  QvDbObjectId rowTextStyle(std::int32_t rowType) const;
  // 5 for a null id or one without an object.
  void setRowTextStyle(QvDbObjectId id, std::int32_t rows);
  double rowTextHeight(std::int32_t rowType) const;  // 0.0
  // 5 for a height not above 0.
  void setRowTextHeight(double height, std::int32_t rows);
  std::int32_t rowAlignment(std::int32_t rowType) const;  // 1
  // 5 above 9.
  void setRowAlignment(std::int32_t alignment, std::int32_t rows);
  QvCmColor rowTextColor(std::int32_t rowType) const;
  void setRowTextColor(const QvCmColor& color, std::int32_t rows);
  QvCmColor rowFillColor(std::int32_t rowType) const;
  // The fill is on for any colour but method 200 (none).
  void setRowFillColor(const QvCmColor& color, std::int32_t rows);
  bool rowFillOff(std::int32_t rowType) const;  // false
  // Turning the fill off also sets the fill colour to none.
  void setRowFillOff(bool off, std::int32_t rows);
  // Grid kinds 1-32 select one line; any other kind answers the default (-3, a default colour, 0).
  std::int32_t rowGridLineweight(std::uint32_t gridKind, std::int32_t rowType) const;
  // Grid masks up to 63 (5 above) change every line whose bit is set.
  void setRowGridLineweight(std::int32_t lineweight, std::uint32_t grids, std::int32_t rows);
  QvCmColor rowGridColor(std::uint32_t gridKind, std::int32_t rowType) const;
  void setRowGridColor(const QvCmColor& color, std::uint32_t grids, std::int32_t rows);
  std::int32_t rowGridVisibility(std::uint32_t gridKind, std::int32_t rowType) const;
  void setRowGridVisibility(std::int32_t visibility, std::uint32_t grids, std::int32_t rows);
  // 5 for a row bound to no record.
  void rowDataType(std::int32_t rowType, std::int32_t& dataType, std::int32_t& unitType) const;
  void setRowDataType(std::int32_t dataType, std::int32_t unitType, std::int32_t rows);
  QvString rowFormat(std::int32_t rowType) const;
  void setRowFormat(const QvString& format, std::int32_t rows);

  // The records by cell style name (exactly); -1 and null when none is so named.
  int cellStyleIndex(const QvString& name) const;
  // The record of that name; "Table" gives the whole table's record; null for none.
  const QvCellStyleRecord* cellStyleRecord(const QvString& name) const;
  int cellStyleCount() const;

  // Puts the style into the database's table style dictionary under name (5 for an empty
  // name); a style that has an id already keeps it.
  QvDbObjectId addToDatabase(QvDbDatabase* database, const QvString& name);
  // The margins and text heights of the database's MEASUREMENT, its first text style and its
  // ByBlock linetype in the three row records (122 without a database).
  void applyDatabaseDefaults(QvDbDatabase* database = nullptr);

  // DWG: the form up to version 27 (style values and three record blocks) or the 2010 form
  // (its own values, the table record and every record in the record's DWG form). DXF:
  // "AcDbTableStyle", the style values, then per row record the text style by name, its
  // values and its six lines.
  QvResultCode readDwgFields(QvDbDwgFiler* filer) override;
  QvResultCode writeDwgFields(QvDbDwgFiler* filer) const override;
  QvResultCode readDxfFields(QvDbDxfFiler* filer) override;
  QvResultCode writeDxfFields(QvDbDxfFiler* filer) const override;
};
using QvDbTableStyleSmartPtr = QvSmartPtr<QvDbTableStyle>;

// A new cell style map made through its class descriptor (254 while it is not registered).
QvDbObjectPtr qvCreateCellStyleMap();

// A new database's "Standard" table style, with the database's defaults, in its table style
// dictionary.
void qvAddStandardTableStyle(QvDbDatabase& database);
