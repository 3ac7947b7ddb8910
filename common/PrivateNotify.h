// The program's private notification message and its codes (wParam); lParam is the detail.
#pragma once

#include "platform/base/Types.h"

constexpr UINT WM_PRIVATE_NOTIFY = 0x9999;

enum PrivateNotifyCode : WPARAM {
  PN_LOAD_TEMPLATE = 1,
  PN_SELECT_PAGE_START = 2,
  PN_CATALOGUE_READY = 3,
  PN_REC_LEVEL = 12,
  PN_PICTURE_CLICKED = 88,
  PN_REC_TIME = 88,
  PN_PICTURE_LOADED = 89,
  PN_VOICE_DIALOG = 99,
  PN_SPEECH_COMMAND = 100,
  PN_SPEECH_VOICE = 101,
  PN_SPEECH_VOLUME = 201,
  PN_SPEECH_RATE = 202,
  PN_SPEECH_PITCH = 203,
  PN_SPEECH_TEXT_CHANGED = 205,
  PN_ADD_PRODUCED_AD = 301,
  PN_STATUS_TEXT = 501,
  PN_SLOT_CHOSEN = 1000,  // + the segment index, up to 1999
  PN_MIX_SOURCE = 1111,
  PN_MIX_RUN = 2222,
  PN_OPEN_AD_VOICE = 3010,  // "制作": the main window runs the advertisement voice dialog
  PN_SHOW_NEWEST_AD = 3011,
  PN_MIX_RESULT = 3333,
  PN_VOICE_RESULT = 3336,
  PN_ANALYSE_PROGRESS = 4444,
  PN_ANNOUNCEMENT = 5550,
  PN_UPDATE_LENGTH = 5552,
  PN_UPDATE_PROGRESS = 5553,
  PN_UPDATE_RESULT = 5555,
  PN_CLIP_LIST = 6000,  // a page's clip-list file; the detail says what became of it
  PN_SAVE_FAILED = 6001,  // a list or the settings were not saved: the main window takes the failures
  PN_VIEW_REPAINT = 8886,
  PN_VIEW_SEEK = 8887,
  PN_VIEW_CURSOR = 8888,
  PN_VIEW_SCHEME = 8889,
  PN_VIEW_OPTION = 8890,
  PN_TEXT_COMMAND = 9990,
  PN_VIEW_SEL_START = 9991,
  PN_VIEW_SEL_END = 9992,
  PN_RUN_ENDED = 9995,
  PN_TEXT_TAG = 9999,
  PN_DOWNLOAD_PROGRESS = 123456,
  PN_FRAME_COMMAND = 1333999,
};

// PN_MIX_SOURCE details: what changed for the mix.
enum MixSourceDetail : LPARAM {
  MIX_MUSIC_CHOSEN = 10,
  MIX_MUSIC_START_MOVED = 11,
  MIX_MUSIC_END_MOVED = 12,
  MIX_VOICE_CHOSEN = 20,
  MIX_VOICE_START_MOVED = 21,
  MIX_VOICE_END_MOVED = 22,
  MIX_MUSIC_CROP_ENDED = 41,
  MIX_VOICE_CROP_ENDED = 42,
  // A mix parameter changed; the hub treats the five alike. Each is named after the slider that
  // sends it; the mix page's table says which other slider or edit box shares it.
  MIX_PARAM_MUSIC_GAIN = 60,
  MIX_PARAM_VOICE_GAIN = 61,
  MIX_PARAM_RATIO = 62,
  MIX_PARAM_START = 63,
  MIX_PARAM_INTERVAL = 64,
  MIX_OUTPUT_FORMAT = 101,  // the settings page saved a new output format
};

// PN_MIX_RUN details: the mix page's playback or encoding run.
enum MixRunDetail : LPARAM {
  MIX_RUN_STARTED = 60,
  MIX_RUN_ENDED = 61,
  MIX_RUN_HIDE_VOICE_WINDOW = 62,
};

// PN_MIX_RESULT detail asking the hub for a fresh output file name before an encoding run.
constexpr LPARAM MIX_RESULT_NAME_OUTPUT = 33;

// PN_RUN_ENDED detail: a playback or composition run reached its end.
constexpr LPARAM RUN_ENDED_DETAIL = 9999999;

// PN_CLIP_LIST detail: a page's save kept its list's damaged old file aside; the main window tells
// the user at once of every such copy not told yet.
constexpr LPARAM CLIP_LIST_KEPT_ASIDE = 1;

// PN_ANALYSE_PROGRESS details: a decoding for analysis starts or ends.
enum AnalyseProgressDetail : LPARAM {
  ANALYSE_STARTED = 10,
  ANALYSE_ENDED = 11,
};
