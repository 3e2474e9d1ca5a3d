// The view protocol of graphics views, attached to the graphics view class while a graphics
// module runs (and only once the view protocol's class is registered by the database module).
#pragma once

// True when attached (counted: each true answer wants one detach).
bool qvAttachGsViewProtocol();
void qvDetachGsViewProtocol();

class QvGsBaseVectorizeView;
class QvRxObject;
// The object that stands for view in the protocol's calls (its world draw part).
QvRxObject* qvGsViewObject(QvGsBaseVectorizeView* view);
