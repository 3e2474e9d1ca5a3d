// The models the ACIS reader's fuzz seeds and regression inputs hold, some of them odd on
// purpose (free curves, procedural surfaces, attributes, damaged tables): every draw mode
// finishes on each of them, failing only with the kit's own errors.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "kit/modeler/acis/acis_file.h"
#include "kit/modeler/render/brep_renderer.h"
#include "kit/modeler/render/tests/capture_draw.h"
#include "kit/rx/error.h"
#include "kit/rx/memory_stream.h"
#include "tests/support/test_paths.h"

namespace {

std::unique_ptr<ACIS::File> seedModel(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  QvMemoryStreamPtr stream = QvMemoryStream::newStream();
  if (!bytes.empty()) stream->putBytes(bytes.data(), std::uint32_t(bytes.size()));
  stream->rewind();
  auto model = std::make_unique<ACIS::File>();
  try {
    if (model->readFromStream(stream.get(), nullptr, true, false)) return model;
  } catch (const QvError&) {
  }
  return nullptr;
}

TEST(SeedModelsTest, EveryModeFinishesOnTheReadersSeedModels) {
  int models = 0, failures = 0;
  for (const char* folder : {"/kit/modeler/acis/fuzz/stream_seeds", "/kit/modeler/acis/fuzz/regressions/acis_stream_fuzzer",
                             "/toolkit/solids/fuzz/sat_seeds"}) {
    for (const auto& entry : std::filesystem::directory_iterator(std::string(testSourceDir()) + folder)) {
      const std::unique_ptr<ACIS::File> model = seedModel(entry.path());
      if (model == nullptr) continue;
      ++models;
      QvBrBrep brep;
      brep.set(model.get(), nullptr);
      QvBrepRendererImpl renderer;
      renderer.setBrepSource(&brep);
      const std::int32_t counts[2] = {4, 4};
      for (const std::uint32_t flags : {kQvBrepDrawAllEdges, kQvBrepDrawLoopEdges, kQvBrepDrawIsolinesGiven, kQvBrepDrawIsolines}) {
        CaptureDraw draw;
        try {
          renderer.draw(&draw, flags, counts);
        } catch (const QvError&) {
          ++failures;  // a kit error passed on unchanged, as the owner expects
        }
      }
    }
  }
  std::printf("%d seed models drawn in four modes, %d draws failed with a kit error\n", models, failures);
  EXPECT_GT(models, 5);
}

}  // namespace
