#include "kit/db/entities/version_explode.h"

QvEntityVersionExplode& qvEntityVersionExplode() {
  static QvEntityVersionExplode explode = nullptr;
  return explode;
}
