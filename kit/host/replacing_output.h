// The file a re-save writes: a hidden temporary beside the output that takes the output's
// place once the drawing is complete and on disk (common/replacing_file).
#pragma once

#include <string>

#include "kit/rx/file_buf.h"
#include "kit/rx/rx_object.h"
#include "kit/rx/wide_string.h"

class QvReplacingOutput {
 public:
  // Creates the temporary for output. QvError_FileException 48 naming output when output
  // cannot take a drawing (a folder, a device, a file the user may not write) or nothing can
  // be created beside it.
  explicit QvReplacingOutput(const QvString& output);
  QvReplacingOutput(const QvReplacingOutput&) = delete;
  QvReplacingOutput& operator=(const QvReplacingOutput&) = delete;
  // Removes the temporary unless commit took it to its place.
  ~QvReplacingOutput();

  // The stream over the temporary.
  QvWrFileBuf& stream() { return stream_; }
  // Writes out what waits, flushes the temporary to disk and renames it over the output.
  // QvError_FileException 50 naming the output when a step fails; the temporary is removed.
  void commit();

 private:
  void discard();

  QvString output_;
  std::string target_;     // the file replaced (a link at output followed)
  std::string temporary_;  // empty once committed or discarded
  int watchSlot_ = -1;
  QvStaticRxObject<QvWrFileBuf> stream_;  // lives with the output
};
