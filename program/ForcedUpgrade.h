// The server's forced upgrade, which stops the encoding of a mix.
#pragma once

// False when the server forces an upgrade; the main window is told, and the encoding must not run.
bool CheckForcedUpgrade();
