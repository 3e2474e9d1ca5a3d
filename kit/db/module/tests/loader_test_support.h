// Reading drawings in tests: the database module started, a database without default
// contents, and drawings held in memory (whole files, cut or changed copies).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "kit/db/core/database/database.h"
#include "kit/db/module/dwg_module.h"
#include "kit/rx/error.h"
#include "kit/rx/flat_mem_stream.h"
#include "kit/rx/tests/kit_runtime_fixture.h"
#include "tests/support/test_paths.h"

// The bytes of a corpus drawing (dwg/NAME).
inline std::vector<std::uint8_t> loaderCorpusBytes(const std::string& name) {
  std::ifstream in(std::string(testDrawingsDir()) + "/dwg/" + name, std::ios::binary);
  EXPECT_TRUE(in.good()) << name;
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The result code of f (0 when it returns).
template <class F>
QvResultCode loaderCodeOf(F&& f) {
  try {
    f();
  } catch (const QvError& error) {
    return error.code();
  }
  return 0;
}

class LoaderTest : public KitRunTime {
 protected:
  void SetUp() override {
    KitRunTime::SetUp();
    module_ = qvDwgModuleEntry(kQvDwgModuleName);
    module_->startModule();
    database_ = qvCreateDatabase(nullptr, false, 0);
  }
  void TearDown() override {
    database_.release();
    module_->stopModule();
    module_->deleteModule();
    KitRunTime::TearDown();
  }
  // A stream over bytes (kept by the caller).
  static QvSmartPtr<QvFlatMemStream> loaderStream(std::vector<std::uint8_t>& bytes) {
    return QvFlatMemStream::newStream(bytes.data(), bytes.size());
  }
  // A fresh database read from bytes.
  QvDbDatabasePtr loaderRead(std::vector<std::uint8_t>& bytes, bool partial) {
    QvDbDatabasePtr database = qvCreateDatabase(nullptr, false, 0);
    database->readFile(loaderStream(bytes).get(), partial);
    return database;
  }

  QvRxModule* module_ = nullptr;
  QvDbDatabasePtr database_;
};
