// Objects saved as proxies that keep their DWG fields, and such proxies replayed into objects
// of their class, through the DWG proxy filer: the one implementation of
// QvDbProxyConversionPE, attached to the object class at the module's start.
#pragma once

void qvAttachProxyDwgItems();
void qvDetachProxyDwgItems();
