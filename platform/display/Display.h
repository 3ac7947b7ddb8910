// The display: shows top-level windows and turns input into messages.
#pragma once

#include "platform/display/DropFiles.h"
#include "platform/display/WindowImage.h"
