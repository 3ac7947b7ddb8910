// How the main window opens the advertisement voice dialog for "制作". The production windows
// register their dialog at start-up; until then the request is traced and nothing opens.
#pragma once

#include <functional>

// Runs the dialog modally and returns once it has ended.
using AdVoiceDialogRunner = std::function<void()>;

// Replaces the registered dialog; an empty runner takes it away.
void SetAdVoiceDialogRunner(AdVoiceDialogRunner runner);

// Runs the registered dialog; false when there is none.
bool RunAdVoiceDialog();
