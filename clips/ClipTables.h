// The in-memory clip tables of the pages: the music page's own, and the one that the voice clip,
// speech and produced-advertisement pages share (each refills it from its list file when its
// window is initialised). Records occupy entries 0 .. count - 1 in list order; the pages change
// them on the GUI thread.
#pragma once

#include "clips/ClipListFile.h"
#include "clips/ClipRecord.h"

extern ClipRecord g_aMusicClips[kClipTableSize];
extern int g_nMusicClips;
extern TextClipRecord g_aTextClips[kClipTableSize];
extern int g_nTextClips;
