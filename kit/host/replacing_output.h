// The file a re-save writes: a hidden temporary beside the output that takes the output's
// place once the drawing is complete and on disk (common/replacing_file).
#pragma once

#include <functional>
#include <string>

#include "kit/rx/file_buf.h"
#include "kit/rx/rx_object.h"
#include "kit/rx/wide_string.h"

// What an output is for: a file the user keeps is flushed to disk, with its folder, as it
// takes its place; a program's private copy, read at once and removed, is not: where nothing
// has its name it is given that name at once (checked there, and removed if refused), and
// else takes the place of the empty file that reserved its name by that file's removal, not
// by a rename over it.
enum class QvOutputUse : int { kKept = 0, kPrivateCopy = 1 };

class QvReplacingOutput {
 public:
  // Creates the temporary for output. QvError_FileException 48 naming output when output
  // cannot take a drawing (a folder, a device, a file the user may not write) or nothing can
  // be created beside it.
  explicit QvReplacingOutput(const QvString& output, QvOutputUse use = QvOutputUse::kKept);
  QvReplacingOutput(const QvReplacingOutput&) = delete;
  QvReplacingOutput& operator=(const QvReplacingOutput&) = delete;
  // Removes the temporary unless commit took it to its place.
  ~QvReplacingOutput();

  // The stream over the temporary.
  QvWrFileBuf& stream() { return stream_; }
  QvOutputUse use() const { return use_; }
  // Whether a written file may take the output's place: empty when it may, else why not.
  using Check = std::function<std::string(const std::string& path)>;
  // Writes out what waits, flushes the temporary to disk (a kept output) and renames it over the
  // output (then flushing the folder of a kept one), once
  // check (when given) has read the complete temporary and found nothing against it.
  // QvError_FileException 50 naming the output when a step fails or check refuses the file
  // (its answer the reason); the temporary is removed.
  void commit(const Check& check = {});

 private:
  // Renames the checked temporary over the target (the empty placeholder of a private copy
  // removed first); QvError_FileException 50 when it cannot.
  void placeTemporary();
  void discard();

  QvString output_;
  QvOutputUse use_;
  std::string target_;     // the file replaced (a link at output followed)
  // The file's name while written and checked (the target itself for a private copy named
  // in place); empty while the file has no name, and once committed or discarded.
  std::string temporary_;
  // A second descriptor of a file made without a name, which keeps it until it is named at
  // commit (the stream's own is closed first); -1 for a named one.
  int keeper_ = -1;
  int watchSlot_ = -1;
  QvStaticRxObject<QvWrFileBuf> stream_;  // lives with the output
};
