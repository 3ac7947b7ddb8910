// How the rest of the program makes an advertisement voice: the produced-advertisement page's
// "制作" asks the main window, which runs the dialog registered here. It shows the voice dialog
// modally and returns once it has ended (a made voice has then been handed to the main window).
#pragma once

void RunAdVoiceDlg();
// Registers RunAdVoiceDlg as the main window's advertisement voice dialog.
void RegisterAdVoiceDlg();
