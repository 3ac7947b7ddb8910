// The base module: types, strings, files, settings, threads and modules.
#pragma once

#include "platform/base/Types.h"
#include "platform/base/Errors.h"
#include "platform/base/ProgramFolder.h"
#include "platform/base/CodePage.h"
#include "platform/base/CString.h"
#include "platform/base/Object.h"
#include "platform/base/CmdTarget.h"
#include "platform/base/KernelObject.h"
#include "platform/base/Threads.h"
#include "platform/base/WinThread.h"
#include "platform/base/CriticalSection.h"
#include "platform/base/Path.h"
#include "platform/base/Module.h"
