/*
 * Gives every caller a null picture view, whatever window and place.
 */
#include "shell/app/PictureViewPort.h"

std::unique_ptr<IPictureView> CreatePictureView(CWnd&, const RECT&) { return nullptr; }
