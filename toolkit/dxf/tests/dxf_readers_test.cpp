/*
 * Registers the DXF readers, starts the toolkit, installs them and checks by slot number that the
 * context's table holds the expected functions, with slot 28 empty.
 */
#include "toolkit/dxf/dxf_readers.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "toolkit/core/context.h"
#include "toolkit/dxf/detail/entity_reader.h"
#include "toolkit/dxf/detail/opening_pass.h"
#include "toolkit/dxf/detail/table_record_reader.h"
#include "tests/support/test_paths.h"

namespace {

TEST(DxfReaders, InstallPutsTheRegisteredOperationsIntoTheContext) {
  const char* dataDir = std::getenv("MIREVAL_DATA_DIR");
  const std::string path = std::string(dataDir != nullptr ? dataDir : testBinDir()) + "/cvt.dat";
  hctRegisterDxfReaders();
  ASSERT_EQ(hctInit(path.c_str(), nullptr), 1) << path;
  hctInstallDxfReaders();
  // A reference into the context's own table, so the slots are compared before hctTerm.
  const HctReaderTable& installed = hctContext()->dxfReaders;
  EXPECT_EQ(installed.ops[9], hctDxfReadFile);
  EXPECT_EQ(installed.ops[7], hctDxfNextEntity);
  EXPECT_EQ(installed.ops[10], hctDxfNextLayer);
  EXPECT_EQ(installed.ops[24], hctDxfBeginLayers);
  EXPECT_EQ(installed.ops[4], hctDxfNextBlockRecordEntry);
  EXPECT_EQ(installed.ops[28], nullptr);
  hctTerm();
  // Registration was made before hctInit and apart from it, so it is withdrawn separately, with
  // null, for later tests in this process.
  hctRegisterReaders(HctReaderKind::Dxf, nullptr);
}

}  // namespace
