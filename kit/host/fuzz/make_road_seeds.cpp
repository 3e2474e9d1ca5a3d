// make_road_seeds FOLDER: writes the whole road's seed drawings (kit/host/fuzz/road_seeds) into
// FOLDER. They are committed; run it again after a change to the writer or to the shapes.
#include <cstdio>
#include <fstream>
#include <string>

#include "kit/host/fuzz/road_drawings.h"
#include "kit/host/kit_entry_points.h"
#include "kit/rx/error.h"
#include "kit/rx/file_path.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("Usage: make_road_seeds FOLDER\n", stderr);
    return 2;
  }
  try {
    QvKitHostSession session;
    session.start();
    for (const QvRoadSeed& seed : qvRoadSeeds()) {
      const std::vector<std::uint8_t> bytes = qvRoadDrawingBytes(session.hostServices(), seed.shape, seed.depth);
      const std::string path = std::string(argv[1]) + "/" + seed.name;
      std::ofstream out(path, std::ios::binary);
      out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
      if (!out.flush()) {
        std::fprintf(stderr, "make_road_seeds: %s: cannot write\n", path.c_str());
        return 1;
      }
    }
    session.stop();
  } catch (const QvError& error) {
    std::fprintf(stderr, "make_road_seeds: %s\n", qvPathToUtf8(error.description()).c_str());
    return 1;
  }
  return 0;
}
