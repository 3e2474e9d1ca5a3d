// Faces found by their description: fontconfig's best match for a typeface, weight and slant,
// and whether its family is the one asked for or a stand-in. (Whether the face really has the
// weight and slant asked for is the face's own to say: the configuration may mark a match
// bold or oblique that the font file is not.)
#pragma once

#include <fontconfig/fontconfig.h>

#include <mutex>
#include <string>

#include "kit/gi/fonts/face_match_keeper.h"

struct QvFaceMatch {
  std::string file;
  int index = 0;  // the face's number inside a collection file
  // The face's family is the typeface asked for (without regard to case) or a substitute the
  // configuration binds as strongly as the typeface itself; false for the generic stand-ins
  // fontconfig offers for any family.
  bool named = false;
};

// The fonts fontconfig knows: the program's configuration (loaded on first use when nobody
// has loaded it yet; a second copy would cost as much again), held until the holder goes.
class QvFontConfiguration {
 public:
  QvFontConfiguration() = default;
  QvFontConfiguration(const QvFontConfiguration&) = delete;
  QvFontConfiguration& operator=(const QvFontConfiguration&) = delete;
  ~QvFontConfiguration();

  // The face matched best for family, bold and italic. False (match untouched) when the family
  // is empty or the configuration has no face at all. A match the process's keeper holds is
  // its answer (fontconfig is not loaded for it); one fontconfig makes is handed to the keeper.
  bool match(const std::string& family, bool bold, bool italic, QvFaceMatch& match);

 private:
  // fontconfig's own answer for match; config is the loaded configuration.
  static bool configurationMatch(FcConfig* config, const std::string& family, bool bold, bool italic,
                                 QvFaceMatch& match);

  std::once_flag loaded_;
  FcConfig* config_ = nullptr;
};
