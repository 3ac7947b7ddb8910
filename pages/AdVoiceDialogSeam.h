// Where the produced-advertisement page opens the advertisement voice dialog: the production
// windows supply it, so the page names none of their classes.
#pragma once

// Runs the advertisement voice dialog modally and returns when it has ended.
void RunAdVoiceDialog();
