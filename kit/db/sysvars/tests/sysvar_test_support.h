// System variables in tests: the database module started, a database with its own host
// services and the editor reactors' notices logged.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "kit/db/core/database/database.h"
#include "kit/db/core/database/database_impl.h"
#include "kit/db/core/header/sysvar_errors.h"
#include "kit/db/core/object/editor.h"
#include "kit/db/core/xdata/res_buf_makers.h"
#include "kit/db/module/tests/loader_test_support.h"
#include "kit/db/module/tests/started_module_fixture.h"
#include "kit/db/sysvars/sysvar_dictionary.h"
#include "kit/db/sysvars/sysvar_values.h"
#include "kit/rx/host_app_services.h"
#include "kit/rx/runtime.h"
#include "kit/rx/tests/kit_test_support.h"

// Keeps the low byte of each UTF-16 unit, which is exact for ASCII text such as variable names.
// Other characters are mangled: U+0141 comes out as "A" (0x41).
inline std::string narrow(const QvString& text) {
  std::string out;
  for (char16_t c : qvText(text)) out.push_back(char(c));
  return out;
}

// Logs the editor reactors' notices.
class EditorLog : public QvEditorReactor {
 public:
  // The log belongs to the caller and must outlive each notice sent to this reactor.
  explicit EditorLog(std::vector<std::string>* log) : log_(log) {}
  // Answers with the base's run-time class, as the log declares none of its own.
  static QvRxClass* staticClass() { return QvEditorReactor::staticClass(); }
  void sysVarWillChange(QvDbDatabase*, const QvString& name) override { log_->push_back("will " + narrow(name)); }
  void sysVarChanged(QvDbDatabase*, const QvString& name) override { log_->push_back("changed " + narrow(name)); }

 private:
  std::vector<std::string>* log_;
};

class SysVars : public StartedDwgModule {
 protected:
  void SetUp() override {
    StartedDwgModule::SetUp();
    // The database is given a pointer to services_, which is declared before it and so is
    // destroyed after it.
    database_ = qvCreateDatabase(&services_, true, 0);
    QvSmartPtr<QvRxEventImpl> events(qvSystemRegistry()->itemByName(u"QvRxEvent").get());
    reactor_ = QvSmartPtr<EditorLog>::adopt(new QvRxObjectImpl<EditorLog>(&log_));
    events->addReactor(reactor_.get());
  }
  void TearDown() override {
    // The database goes before the base's TearDown, in the reverse of the order in which SetUp
    // made them.
    database_.release();
    reactor_.release();
    StartedDwgModule::TearDown();
  }
  // A missing name is reported as a failure and null is returned. The helpers set and shown use
  // the result at once, so give them names that exist.
  QvSysVarInfoPtr record(const char16_t* name) {
    QvSysVarInfoPtr found = qvSysVarRecord(name);
    EXPECT_TRUE(found) << narrow(name);
    return found;
  }
  void set(const char16_t* name, const QvResBufPtr& value, QvDbDatabase* database = nullptr) {
    record(name)->assign(database ? database : database_.get(), value.get());
  }
  QvResBufPtr get(const char16_t* name) { return database_->valueByName(name); }
  // The value after the record's converter, as users read it.
  QvResBufPtr shown(const char16_t* name) {
    // The converter rewrites this buffer in place. The record must have a converter, since the
    // pointer is called without a check.
    QvResBufPtr value = get(name);
    record(name)->converter(database_.get(), value.get(), kQvSysVarOutward);
    return value;
  }
  // Gives a new buffer for each call, because the converters change the one they are given.
  static QvResBufPtr text(const char16_t* value) {
    QvResBufPtr buffer = QvResBuf::create(kQvSysVarText);
    buffer->setString(value);
    return buffer;
  }

  QvStaticRxObject<QvDbHostAppServices> services_;
  QvDbDatabasePtr database_;
  QvSmartPtr<EditorLog> reactor_;
  std::vector<std::string> log_;
};
