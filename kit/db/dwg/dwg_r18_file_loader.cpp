/*
 * Binds the controller to the loader's stream and parses the container before loading named
 * sections.
 */
#include "kit/db/dwg/dwg_r18_file_loader.h"

void QvDwgR18FileLoader::loadSections() {
  setFileStream(stream());
  readContainer();
  takeFileOpening(fileHeader(), *this);
  loadNamedSections();
}

QvStreamBuf* QvDwgR18FileLoader::presentNamedSection(const char16_t* name) { return presentSection(name); }
