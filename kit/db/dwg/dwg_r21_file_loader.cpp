/*
 * Opens the container, hands its opening values and filler seeds on, then loads the named
 * sections.
 */
#include "kit/db/dwg/dwg_r21_file_loader.h"

#include "kit/db/core/database/database.h"
#include "kit/db/core/database/database_impl.h"

void QvDwgR21FileLoader::loadSections() {
  setFileStream(stream());
  readContainer();
  takeFileOpening(opening(), *this);
  database()->databaseImpl()->fileValues.fillerSeeds = random().seeds();
  loadNamedSections();
}
