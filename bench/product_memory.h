// The peak memory of the product itself converting one drawing: the mireval program run in
// a process of its own, its peak resident set as the kernel reports it when the process ends.
#pragma once

#include <filesystem>
#include <optional>

// Converts input with the program (its settings in a folder of scratch, so that no user
// setting is read or changed; the PDF written into scratch) and gives its peak resident
// memory in kilobytes; nullopt when the program cannot start or the conversion fails. A
// forked process starts with the bench's anonymous resident memory, so the figure is never
// below BenchFloorKilobytes() taken before the call: measure before the bench grows.
std::optional<long> ProductPeakKilobytes(const std::filesystem::path& input,
                                         const std::filesystem::path& scratch);

// The bench's own anonymous resident memory now, in kilobytes (0 when it cannot be read).
long BenchFloorKilobytes();
