// Everything the window layer (libplatform.so) offers, for code written against the platform. The
// network (platform/inet/Inet.h) and speech (platform/speech/Speech.h) are libraries of their own.
#pragma once

#include "platform/base/Base.h"
#if __has_include("platform/user/User.h")
#include "platform/user/User.h"
#endif
#if __has_include("platform/gdi/Gdi.h")
#include "platform/gdi/Gdi.h"
#endif
#if __has_include("platform/controls/Controls.h")
#include "platform/controls/Controls.h"
#endif
#if __has_include("platform/afx/Afx.h")
#include "platform/afx/Afx.h"
#endif
#if __has_include("platform/media/Media.h")
#include "platform/media/Media.h"
#endif
#if __has_include("platform/shell/Shell.h")
#include "platform/shell/Shell.h"
#endif
