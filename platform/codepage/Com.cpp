/*
 * Reports success and keeps no state, so calls need no pairing.
 */
#include "platform/codepage/Com.h"

HRESULT CoInitialize(void* /*reserved*/) { return S_OK; }

void CoUninitialize() {}
