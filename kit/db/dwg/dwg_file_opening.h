// The first 0x80 bytes of 2004-and-later DWG files (all fields little-endian): the version
// stamp, the maintenance release, the preview address, the saving application's version, the
// code page, the security flags and the file positions at which the summary information, the
// VBA project and the application information were written.
#pragma once

#include <cstddef>
#include <cstdint>

#include "kit/db/core/filers/filer.h"

inline constexpr std::size_t kQvDwgFileOpeningSize = 0x80;
// The head of the "AcDb:VBAProject" section before the project's bytes.
inline constexpr std::size_t kQvDwgMacroProjectHeadSize = 16;

struct QvDwgFileOpening {
  int maintenance = 0;
  std::uint32_t previewAddress = 0;
  int writerVersion = kQvDwgVersionNewest;
  int writerMaintenance = kQvDwgMaintenanceNewest;
  std::int16_t codePage = 0;
  std::uint32_t securityFlags = 0;
  std::uint32_t summaryInfoAddress = 0;
  std::uint32_t vbaProjectAddress = 0;
  std::uint32_t appInfoAddress = 0;

  // The fields of the 0x80 bytes of a file (the stamp is the caller's).
  void fromBytes(const std::uint8_t* bytes);
  // The 0x80 bytes with stamp (6 characters) and the fields; the saving application is always
  // written as version 29, maintenance 6.
  void toBytes(const char* stamp, std::uint8_t* bytes) const;
};
