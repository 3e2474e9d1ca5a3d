// Speed of the DWG bit stream: writes 10 MB of synthetic object records (coded numbers, reals
// against defaults, handles, texts, points, at every bit phase), then reads every value back
// and prints the megabytes per second of each direction, by the clock and by the process's CPU
// time (the figure to compare on a busy machine). The buffer is sized beforehand, so the write
// figure measures the coding and not the growth of a 10 MB array; it is written over as an
// array holding bytes of its own. The same records are then written one to an array, as the
// record writer writes them: into one array kept from record to record, bound as a recycled
// array (whose words the stream puts down at its end without reading the bytes after them).
// Nothing is asserted.
#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstdlib>

#include "kit/db/dwg/dwg_stream.h"

namespace {

constexpr std::uint32_t kTargetBytes = 10u << 20;

// One record's values, written.
void writeRecord(QvDwgStream& s, std::uint32_t i) {
  s.writeBoolean(i & 1);
  s.writeInt16(std::int16_t(i % 700));
  s.writeInt32(std::int32_t(i * 37));
  s.writeInt64(i);
  s.writeDouble(i * 0.5);
  s.writeDoubleWithDefault(i + 0.25, i + 0.5);
  s.writeHandleWithCode(5, 0x1000 + i);
  s.writeString(QvString(u"Layer name"));
  s.writePoint3d(QvGePoint3d(i, 2.0 * i, 0.0));
  s.writePoint2d(QvGePoint2d(i, 1.5));
  s.writeRawLong(std::int32_t(i));
  s.writeTwoBits(int(i % 4) * 2);
}

// The same values, read; returns a checksum so that nothing is optimised away.
double readRecord(QvDwgStream& s) {
  double sum = s.readBoolean();
  sum += s.readInt16();
  sum += s.readInt32();
  sum += double(s.readInt64());
  sum += s.readDouble();
  sum += s.readDoubleWithDefault(0.5);
  sum += double(s.readHandle());
  sum += s.readString().length();
  const QvGePoint3d p = s.readPoint3d();
  const QvGePoint2d q = s.readPoint2d();
  sum += p.x + q.y;
  sum += s.readRawLong();
  sum += s.readTwoBits();
  return sum;
}

// Wall-clock and CPU seconds since a start.
struct Timer {
  std::chrono::steady_clock::time_point wall = std::chrono::steady_clock::now();
  std::clock_t cpu = std::clock();
  double wallSeconds() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - wall).count();
  }
  double cpuSeconds() const { return double(std::clock() - cpu) / CLOCKS_PER_SEC; }
};

}  // namespace

int main() {
  QvArray<std::uint8_t> bytes;
  bytes.resize(kTargetBytes + 4096);
  QvDwgStream out;
  out.attachBuffer(&bytes);
  std::uint32_t records = 0;
  const Timer writing;
  while (out.position() / 8 < kTargetBytes) writeRecord(out, records++);
  out.finishBuffer();
  const double writeWall = writing.wallSeconds(), writeCpu = writing.cpuSeconds();
  const double megabytes = bytes.length() / 1048576.0;

  QvDwgStream in;
  in.init(&bytes);
  double checksum = 0;
  const Timer reading;
  for (std::uint32_t i = 0; i < records; ++i) checksum += readRecord(in);
  const double readWall = reading.wallSeconds(), readCpu = reading.cpuSeconds();

  std::printf("dwg_stream_bench: %u records, %.1f MB (checksum %.0f)\n", records, megabytes,
              checksum);
  std::printf("  read  %.0f MB/s by the clock, %.0f MB/s of CPU time\n", megabytes / readWall,
              megabytes / readCpu);
  std::printf("  write %.0f MB/s by the clock, %.0f MB/s of CPU time\n", megabytes / writeWall,
              megabytes / writeCpu);

  QvArray<std::uint8_t> kept;
  std::uint64_t recordBytes = 0;
  const Timer recordWriting;
  for (std::uint32_t i = 0; i < records; ++i) {
    QvDwgStream record;
    record.attachRecycledBuffer(&kept);
    writeRecord(record, i);
    record.finishBuffer();
    recordBytes += kept.length();
  }
  const double recordMegabytes = double(recordBytes) / 1048576.0;
  std::printf("  write record by record into a recycled array %.0f MB/s by the clock, %.0f MB/s of CPU time\n",
              recordMegabytes / recordWriting.wallSeconds(), recordMegabytes / recordWriting.cpuSeconds());
  return EXIT_SUCCESS;
}
