// Window classes made on demand for CWnd objects: one class per combination of class style,
// cursor, background brush and icon, all with the class library's window procedure.
#pragma once

#include "platform/base/Types.h"
#include "platform/gdi/GdiTypes.h"

// The name of a registered class with these attributes; the text lives as long as the process.
PLATFORM_API LPCSTR AfxRegisterWndClass(UINT classStyle, HCURSOR cursor = nullptr,
                                        HBRUSH background = nullptr, HICON icon = nullptr);
