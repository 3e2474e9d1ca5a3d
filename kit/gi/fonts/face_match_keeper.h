// Where a program keeps the face matches fontconfig gave between its runs (beside a font list
// of its own whose freshness it watches), so that a run whose matches are all kept never loads
// fontconfig's configuration. The kit asks the keeper set for the process before fontconfig and
// hands it every match fontconfig makes.
#pragma once

#include <optional>
#include <string>

class QvFaceMatchKeeper {
 public:
  virtual ~QvFaceMatchKeeper() = default;
  // The answer kept under key; nullopt when none is.
  virtual std::optional<std::string> keptAnswer(const std::string& key) = 0;
  // Keeps answer under key.
  virtual void keepAnswer(const std::string& key, const std::string& answer) = 0;
};

// The keeper the process's face matches go through (null: none, the start); the holder keeps it
// alive while it is set.
void qvSetFaceMatchKeeper(QvFaceMatchKeeper* keeper);
