// The modeler's tests: the database module started (the keeper classes registered), a bit
// stream filing as a file of a chosen version, SAT and SAB streams built from text, and the
// bytes a body keeps.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "kit/db/dwg/dwg_stream.h"
#include "kit/db/module/tests/started_module_fixture.h"
#include "kit/modeler/modeler_geometry_keeper.h"
#include "kit/modeler/modeler_module.h"
#include "kit/modeler/solid_3d.h"
#include "kit/rx/error.h"
#include "kit/rx/memory_stream.h"

// A DWG bit stream answering a filer kind and a version: a file record (kind 0) counts bits.
class ModelerBitsBase : public QvDwgStream {
 public:
  ModelerBitsBase(int kind, int version) : kind_(kind), version_(version) {}
  int filerKind() const override { return kind_; }
  int dwgVersion(int* maintenance) const override {
    if (maintenance != nullptr) *maintenance = 0;
    return version_;
  }
  // Ends writing into buffer and starts reading it (to its last byte).
  void rewindFor(QvArray<std::uint8_t>* buffer) {
    finishBuffer();
    init(buffer);
  }

 private:
  int kind_;
  int version_;
};
using ModelerBits = QvStaticRxObject<ModelerBitsBase>;

// The database module started and the modeler module running, so that ACIS data makes real
// bodies.
class StartedModelerModule : public StartedDwgModule {
 protected:
  void SetUp() override {
    StartedDwgModule::SetUp();
    module_.startModule();
  }
  void TearDown() override {
    module_.stopModule();
    StartedDwgModule::TearDown();
  }
  // A new solid holding a box of 1 x 2 x 3.
  static QvDb3dSolidPtr boxSolid() {
    QvDb3dSolidPtr solid = QvDb3dSolid::newInstance();
    EXPECT_EQ(solid->makeBox(1, 2, 3), eQvOk);
    return solid;
  }
  QvStaticRxObject<ModelerModule> module_;
};

inline QvMemoryStreamPtr modelerStream(const std::string& bytes) {
  QvMemoryStreamPtr stream = QvMemoryStream::newStream();
  if (!bytes.empty()) stream->putBytes(bytes.data(), std::uint32_t(bytes.size()));
  stream->rewind();
  return stream;
}

inline std::string modelerBytesOf(QvStreamBuf* stream) {
  std::string bytes(std::size_t(stream->length()), '\0');
  stream->rewind();
  if (!bytes.empty()) stream->getBytes(bytes.data(), std::uint32_t(bytes.size()));
  return bytes;
}

// A SAB stream of version: the signature, the version word, body bytes, then tail.
inline std::string modelerSab(std::uint32_t version, const std::string& body, const std::string& tail = "") {
  std::string bytes = "ACIS BinaryFile";
  for (int i = 0; i < 4; ++i) bytes.push_back(char((version >> (8 * i)) & 0xFF));
  return bytes + body + tail;
}

inline const std::string kModelerSabEnd = "End-of-ACIS-data";

// The bytes a body writes when asked for word (empty when it writes none).
inline std::string modelerWritten(QvModelerGeometry& body, std::uint32_t word, bool flag = true) {
  QvMemoryStreamPtr out = QvMemoryStream::newStream();
  EXPECT_EQ(body.writeToStream(out.get(), word, flag), 0u);
  return modelerBytesOf(out.get());
}

// A keeper holding bytes.
inline QvSmartPtr<QvDummyModelerGeometry> modelerKeeper(const std::string& bytes) {
  QvSmartPtr<QvDummyModelerGeometry> keeper = QvDummyModelerGeometry::newInstance();
  keeper->readFromStream(modelerStream(bytes).get(), nullptr, true);
  return keeper;
}

inline QvModelerGeometryPtr modelerBody(const std::string& bytes) {
  return QvModelerGeometryPtr(modelerKeeper(bytes).get());
}

inline QvResultCode modelerCodeOf(const std::function<void()>& call) {
  try {
    call();
  } catch (const QvError& error) {
    return error.code();
  }
  return 0;
}
