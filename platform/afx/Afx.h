// The class library: resources, dialogs and the window classes over them.
#pragma once

#include "platform/afx/DialogManager.h"
#include "platform/afx/ResourceScript.h"
#include "platform/afx/Resources.h"
#include "platform/afx/MessageMap.h"
#include "platform/afx/Wnd.h"
#include "platform/afx/Dialog.h"
#include "platform/afx/DataExchange.h"
#include "platform/afx/Geometry.h"
#include "platform/afx/GdiObject.h"
#include "platform/afx/Dc.h"
#include "platform/afx/RuntimeClass.h"
#include "platform/afx/View.h"
#include "platform/afx/ScrollView.h"
#include "platform/afx/WinApp.h"
#include "platform/afx/ImageList.h"
#include "platform/afx/Collections.h"
