#include "kit/gs/render_traits_data.h"

QvSmartPtr<QvGiRenderEnvironmentTraitsImpl> QvGiRenderEnvironmentTraitsImpl::createObject() {
  return QvRxObjectImpl<QvGiRenderEnvironmentTraitsImpl>::createObject();
}

QvSmartPtr<QvGiRenderSettingsTraitsImpl> QvGiRenderSettingsTraitsImpl::createObject() {
  return QvRxObjectImpl<QvGiRenderSettingsTraitsImpl>::createObject();
}
