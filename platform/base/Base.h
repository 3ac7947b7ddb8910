// The base module: types, strings, files, settings, threads and modules.
#pragma once

#include "platform/base/Types.h"
