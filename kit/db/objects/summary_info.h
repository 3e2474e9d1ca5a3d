// A drawing's summary information (its drawing properties): eight texts and a list of custom
// properties, each a name with a text value. The database holds one; callers take a copy with
// qvDatabaseSummaryInfo, change it and put it back with qvPutSummaryInfo. Files up to R2000
// keep it as the xrecord "DWGPROPS" of the named-objects dictionary, which holds the first
// ten custom properties only.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "kit/rx/rx_members.h"
#include "kit/rx/rx_object.h"
#include "kit/rx/wide_string.h"

class QvDbDatabase;
struct QvDbSummaryRecord;

class QvDbDatabaseSummaryInfo : public QvRxObject {
  QV_RX_DECLARE_MEMBERS(QvDbDatabaseSummaryInfo)

#define QV_SUMMARY_TEXT(get, set, group)       \
  virtual QvString get() const = 0;            \
  virtual void set(const QvString& value) = 0;
#include "kit/db/objects/summary_info_texts.def"

  virtual std::int32_t customPropertyCount() const = 0;
  // Appends a pair, also when the name is there already.
  virtual void addCustomProperty(const QvString& name, const QvString& value) = 0;
  // Removes the first pair of exactly that name (letter case counts); false when none.
  virtual bool removeCustomProperty(const QvString& name) = 0;
  // Code 28 outside the list.
  virtual void removeCustomPropertyAt(std::int32_t index) = 0;
  // The value of the first pair of exactly that name; false and an empty value when none.
  virtual bool customProperty(const QvString& name, QvString& value) const = 0;
  // Code 28 outside the list.
  virtual void customPropertyAt(std::int32_t index, QvString& name, QvString& value) const = 0;
  // Replaces the first pair's value of that name, else appends a pair.
  virtual void setCustomProperty(const QvString& name, const QvString& value) = 0;
  // Code 28 for a negative index; past the end the list first grows with empty pairs.
  virtual void setCustomPropertyAt(std::int32_t index, const QvString& name, const QvString& value) = 0;
  virtual QvDbDatabase* database() const = 0;
  virtual void setDatabase(QvDbDatabase* database) = 0;
};
using QvDbDatabaseSummaryInfoPtr = QvSmartPtr<QvDbDatabaseSummaryInfo>;

class QvDbSummaryInfoImpl : public QvDbDatabaseSummaryInfo {
  QV_RX_DECLARE_MEMBERS(QvDbSummaryInfoImpl)

  // A new counted instance (the class's creation function).
  static QvRxObject* create();

#define QV_SUMMARY_TEXT(get, set, group)                      \
  QvString get() const override { return get##_; }            \
  void set(const QvString& value) override { get##_ = value; }
#include "kit/db/objects/summary_info_texts.def"

  std::int32_t customPropertyCount() const override { return std::int32_t(custom_.size()); }
  void addCustomProperty(const QvString& name, const QvString& value) override;
  bool removeCustomProperty(const QvString& name) override;
  void removeCustomPropertyAt(std::int32_t index) override;
  bool customProperty(const QvString& name, QvString& value) const override;
  void customPropertyAt(std::int32_t index, QvString& name, QvString& value) const override;
  void setCustomProperty(const QvString& name, const QvString& value) override;
  void setCustomPropertyAt(std::int32_t index, const QvString& name, const QvString& value) override;
  QvDbDatabase* database() const override { return database_; }
  void setDatabase(QvDbDatabase* database) override { database_ = database; }
  // Copies the texts and the custom list of another summary information (anything else is
  // passed over); the database stays.
  void assignFrom(const QvRxObject* other) override;

 private:
  void checkIndex(std::int32_t index) const;

#define QV_SUMMARY_TEXT(get, set, group) QvString get##_;
#include "kit/db/objects/summary_info_texts.def"
  std::vector<std::pair<QvString, QvString>> custom_;
  QvDbDatabase* database_ = nullptr;
};

// A copy of database's summary information (empty when it holds none): code 20 for no
// database, 254 when the class is not registered.
QvDbDatabaseSummaryInfoPtr qvDatabaseSummaryInfo(QvDbDatabase* database);
// Copies info into its database's summary information, made when there is none: code 20 for
// no info, 122 when it names no database.
void qvPutSummaryInfo(const QvDbDatabaseSummaryInfo* info);
// After loading a file up to R2000: the "DWGPROPS" entry of the named-objects dictionary, when
// an xrecord, becomes the database's summary information. The entry stays (see the source).
void qvSummaryInfoFromDwgProps(QvDbDatabase* database);
// Before saving up to R2000: the database's summary information, when it has any, goes into
// the "DWGPROPS" xrecord (made when absent). Custom properties past the tenth are dropped, with
// a warning to the host naming how many.
void qvSummaryInfoToDwgProps(QvDbDatabase* database);
// After loading a 2004 or later file: its summary section's record becomes the database's
// summary information (made when it holds none). Code 20 for no database.
void qvSummaryInfoFromRecord(QvDbDatabase* database, const QvDbSummaryRecord& record);
// Before saving a 2004 or later file: the database's summary information as the section's
// record; false (record untouched) when the database holds none. Code 20 for no database.
bool qvSummaryInfoToRecord(QvDbDatabase* database, QvDbSummaryRecord& record);
