// What the database module needs of the proxies: the classes of proxy_classes.def.
#pragma once

#include "kit/db/proxy/proxy_dxf_form.h"
#include "kit/db/proxy/proxy_entity.h"
#include "kit/db/proxy/proxy_entity_data.h"
#include "kit/db/proxy/proxy_ext.h"
#include "kit/db/proxy/proxy_object.h"
