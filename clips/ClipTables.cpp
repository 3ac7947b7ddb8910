/*
 * Defines the two clip tables and their counts, both starting empty.
 */
#include "clips/ClipTables.h"

ClipRecord g_aMusicClips[kClipTableSize];
int g_nMusicClips = 0;
TextClipRecord g_aTextClips[kClipTableSize];
int g_nTextClips = 0;
