// The proxies' DXF-form data served by the DXF proxy filer over DWG bit streams: the one
// implementation of QvProxyDxfFormPE, attached to the proxy object class at the module's start.
#pragma once

void qvAttachProxyDxfItems();
void qvDetachProxyDxfItems();
