// A JPEG picture in memory decoded to packed RGB rows (delete[]) without any message, or null.
#pragma once

#include <cstddef>

#include "platform/base/Types.h"

BYTE* DecodeJpegMemoryQuietly(const BYTE* data, std::size_t length, UINT* width, UINT* height);
