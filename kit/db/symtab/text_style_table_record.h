// The text style record: a named text style (font file, big font or TrueType description,
// height, width factor, obliquing angle, generation flags) or an unnamed shape-file entry that
// only names the shape file the drawing's shapes use. Its values live in a drawing text style
// handed to the renderer as it is. The TrueType description travels in files as the record's
// "ACAD" extended data (1000 typeface, 1071 descriptor word).
#pragma once

#include <cstdint>

#include "kit/db/core/database/file_dependencies.h"
#include "kit/db/symtab/symbol_table_record.h"
#include "kit/gi/text_style.h"

class QvDbDatabase;

// One font file a style depends on, listed with the database's file dependencies under
// "Acad:Text": while registered, the list holds its file name.
class QvFontFileDependency {
 public:
  // Nothing when name and the current name are both empty; otherwise takes name and is
  // registered (with the database's dependency list when registerEntry and a database).
  void update(const QvString& name, QvDbDatabase* database, bool registerEntry);
  // The style's font: a shape font's name at once (as update); a TrueType face is registered
  // with what to look for, and its file is found only when fileName asks for it, so loading
  // a drawing never waits for the system's fonts.
  void updateFor(const QvGiTextStyle& style, QvDbDatabase* database, bool registerEntry);
  // Leaves the database's list; unregistered.
  void unregister(QvDbDatabase* database);
  // fileName, a face still to be found first looked up through database's host services
  // (qvStyleFontDependencyName), once.
  const QvString& resolvedFileName(QvDbDatabase* database);

  bool registered = false;
  // Empty while a face waits to be found.
  QvString fileName;
  QvString feature{kQvTextFeature};

 private:
  // Registered; with registerEntry and a database, name takes the old name's place in the
  // database's list.
  void enter(QvDbDatabase* database, bool registerEntry, const QvString& name);

  // The face still to be found: its typeface, descriptor word and the style's font file.
  bool facePending_ = false;
  QvString typeface_;
  std::uint32_t descriptor_ = 0;
  QvString styleFileName_;
};

// The dependency names: a font file name with ".shx" appended unless its fourth-last character
// is a dot (empty stays empty); with a typeface, the TrueType file the host finds for it, else
// the font file name.
QvString qvShapeFontFileName(const QvString& name);
QvString qvStyleFontDependencyName(const QvGiTextStyle& style, QvDbDatabase* database);
QvString qvStyleBigFontDependencyName(const QvGiTextStyle& style);

class QvDbTextStyleTableRecordImpl : public QvDbSymbolTableRecordImpl {
 public:
  // The record base's audit, then last height, width factor and text size.
  void audit(QvDbObject* object, QvAuditInfo* info) override;
  // Shape-file entries have no name to audit.
  void auditName(QvDbSymbolTableRecord* record, QvAuditInfo* info) override;
  // The flags byte with 0x01 from the shape-file flag and 0x04 from the vertical flag.
  std::uint8_t flags() const override;
  // Sends 0x01 and 0x04 to the style; the byte keeps the rest.
  void setFlags(std::uint8_t flags) override;
  // A shape-file entry files an empty name.
  QvString nameForFiling() const override;
  bool mayFileEmptyName() const override { return style.isShapeFile(); }

  // With an empty typeface removes the record's "ACAD" extended data (when it has some);
  // with one, sets it to 1000 typeface, 1071 descriptor word.
  void storeFontXData(QvDbObject* record) const;
  // Takes the typeface (1000) and descriptor word (1071) from the record's "ACAD" data, the
  // last of each winning.
  void takeFontXData(const QvDbObject* record);
  // Both dependencies updated and registered (a TrueType face's file found when asked for).
  void updateDependencies(QvDbDatabase* database);

  QvGiTextStyle style;
  QvFontFileDependency fontDependency;
  QvFontFileDependency bigFontDependency;
  double lastHeightUsed = 0.2;
  std::uint32_t changeCount = 0;
};

// The text style record's fields as rows, walked by its filing and kitdump.
template <class Impl>
class QvFieldRows;
const QvFieldRows<QvDbTextStyleTableRecordImpl>& qvTextStyleFields();

class QvDbTextStyleTableRecord : public QvDbSymbolTableRecord {
  QV_RX_DECLARE_MEMBERS(QvDbTextStyleTableRecord)

  explicit QvDbTextStyleTableRecord(QvDbTextStyleTableRecordImpl* impl);
  static QvRxObject* constructInstance();
  // The record as a text style record; null when it is none (or null).
  static const QvDbTextStyleTableRecord* cast(const QvDbSymbolTableRecord* record);

  // Getters require read access (61), setters write access (62).
  bool isShapeFile() const;
  bool isVertical() const;
  void setIsShapeFile(bool on);
  void setVertical(bool on);
  void setBackward(bool on);
  void setUpsideDown(bool on);
  bool isBackward() const;
  bool isUpsideDown() const;
  double textSize() const;
  void setTextSize(double size);
  double xScale() const;
  void setXScale(double factor);
  double obliquingAngle() const;
  void setObliquingAngle(double radians);
  double lastHeightUsed() const;
  void setLastHeightUsed(double height);
  QvString fileName() const;
  QvString bigFontFileName() const;
  // A font file name replaces the typeface (and the "ACAD" data); the dependency follows.
  void setFileName(const QvString& name);
  void setBigFontFileName(const QvString& name);
  // A TrueType description: the descriptor word's bits rewritten (others kept), the typeface
  // stored and filed as "ACAD" data.
  void setFont(const QvString& typeface, bool bold, bool italic, int charset, int pitchAndFamily);
  void font(QvString& typeface, bool& bold, bool& italic, int& charset, int& pitchAndFamily) const;
  // Text size 0, obliquing 0, width 1, not backward nor upside down; last height 2.5 for a
  // metric drawing, 0.2 otherwise. Returns metric.
  bool resetDefaults(bool metric);
  // A copy of the drawing text style named after the record.
  QvGiTextStyle drawingStyle() const;

  // Hands the drawing style, its fonts loaded for its drawing, to text style traits and answers
  // 0; other traits are refused (63).
  std::uint32_t setDrawTraits(QvGiDrawableTraits* traits) const override;
  // A modified record counts the change, registers its dependencies and forgets its fonts.
  void onClose() override;
  // The first style and the current style refuse erasing (116).
  QvResultCode checkErase(bool erasing) const override;
  void onHandOver(QvDbObject* newObject) override;
  // The object read, then (files) the TrueType description from the "ACAD" data.
  QvResultCode readDxf(QvDbDxfFiler* filer) override;
  QvResultCode readDwgFields(QvDbDwgFiler* filer) override;
  QvResultCode writeDwgFields(QvDbDwgFiler* filer) const override;
  QvResultCode readDxfFields(QvDbDxfFiler* filer) override;
  QvResultCode writeDxfFields(QvDbDxfFiler* filer) const override;
  QvResultCode readDxfR12Fields(QvDbDxfFiler* filer) override;
  QvResultCode writeDxfR12Fields(QvDbDxfFiler* filer) const override;

  QvDbTextStyleTableRecordImpl* styleImpl() const {
    return static_cast<QvDbTextStyleTableRecordImpl*>(recordImpl());
  }
};
