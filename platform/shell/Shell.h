// The shell module: shortcuts, change notices, help and the tray icon.
#pragma once

#include "platform/shell/HtmlHelp.h"
#include "platform/shell/ShellLink.h"
#include "platform/shell/ShellNotify.h"
#include "platform/shell/TrayIcon.h"
