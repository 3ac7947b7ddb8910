// The drawing module: device contexts, objects, bitmaps, regions, shapes, blits, text, icons.
#pragma once

#include "platform/gdi/GdiTypes.h"
#include "platform/gdi/Region.h"
#include "platform/gdi/Surface.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Draw.h"
#include "platform/gdi/Blit.h"
#include "platform/gdi/Text.h"
#include "platform/gdi/Icon.h"
#include "platform/gdi/ImageFile.h"
#include "platform/gdi/PackedDib.h"
