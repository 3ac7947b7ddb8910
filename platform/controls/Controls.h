// The standard controls: classes, messages, notifications and the owner-draw protocol.
#pragma once

#include "platform/controls/CommonConstants.h"
#include "platform/controls/CommonControls.h"
#include "platform/controls/ControlConstants.h"
#include "platform/controls/FlatScrollBar.h"
#include "platform/controls/ListViewConstants.h"
#include "platform/controls/RichEditConstants.h"
#include "platform/controls/ScrollBar.h"
#include "platform/controls/TabConstants.h"
#include "platform/controls/ToolTip.h"
#include "platform/user/Menu.h"
