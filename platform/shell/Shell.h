// The shell module: shortcuts, change notices, help, the tray icon and the taskbar.
#pragma once

#include "platform/shell/AppBar.h"
#include "platform/shell/HtmlHelp.h"
#include "platform/shell/ShellLink.h"
#include "platform/shell/ShellNotify.h"
#include "platform/shell/TrayIcon.h"
