// The window manager: windows, messages, painting, input state and message boxes.
#pragma once

#include "platform/user/Clipboard.h"
#include "platform/user/Input.h"
#include "platform/user/Menu.h"
#include "platform/user/Message.h"
#include "platform/user/MessageBox.h"
#include "platform/user/Paint.h"
#include "platform/user/Rect.h"
#include "platform/user/ScrollInfo.h"
#include "platform/user/SysParams.h"
#include "platform/user/UserConstants.h"
#include "platform/user/UserStructs.h"
#include "platform/user/Window.h"
