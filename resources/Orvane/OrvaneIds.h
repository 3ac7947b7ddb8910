// Resource and control ids of Orvane, shared by Orvane.rc and the program's code.
#pragma once

// Dialogs
#define IDD_ABOUTBOX 100
#define IDD_ORVANE_DIALOG 102
#define IDD_MUSIC_PAGE 165
#define IDD_VOICE_CLIP_PAGE 166
#define IDD_MIX_PAGE 167
#define IDD_SETTINGS_PAGE 168
#define IDD_NOTICE 169
#define IDD_ANALYSE 170
#define IDD_UPDATE 186
#define IDD_TTS_PAGE 215
#define IDD_AD_LIST_PAGE 217

// Strings
#define IDS_ABOUTBOX 101
// The version of this release; an update installs the resources of the new one.
#define IDS_PROGRAM_VERSION 103

// Icons
#define IDR_MAINFRAME 128
#define IDI_PLAY 144
#define IDI_STOP 146
#define IDI_VOICE_ADJUST 148
#define IDI_TAB_SETTINGS 150
#define IDI_MAKE_AD 152
#define IDI_SAVE_SETTINGS 153
#define IDI_DELETE 155
#define IDI_NOTICE_CLOSE 174
#define IDI_PAUSE 177
#define IDI_REFRESH 184
#define IDI_TAB_VOICE 185
#define IDI_CHOOSE_PATH 187
#define IDI_TAB_MUSIC 198
#define IDI_TAB_ADS 200
#define IDI_TAB_MIX 201
#define IDI_ZOOM_IN 207
#define IDI_ZOOM_OUT 208
#define IDI_CONTACT 210
#define IDI_WEB 211
#define IDI_HELP 212

// Bitmaps
#define IDB_ANALYSE_BACK 157
#define IDB_NOTICE_BACK 195
#define IDB_PAGE_BACK 234
#define IDB_MAIN_BACK 235

// Main dialog
#define IDC_MAIN_TABS 1000
#define IDC_MAIN_CONTACT 1002
#define IDC_MAIN_WEB 1003
#define IDC_MAIN_HELP 1004
#define IDC_MAIN_STATUS 1007
#define IDC_MAIN_LINK 1008
#define IDC_MAIN_PICTURE_PLACE 1076
#define IDC_MAIN_PICTURE_VIEW 1178

// Controls every page's status line and the speech page's voice box use
#define IDC_PAGE_STATUS 1007
#define IDC_TTS_VOICES 1010

// Notice and analysis dialogs
#define IDC_NOTICE_CLOSE 1001
#define IDC_NOTICE_PROGRESS 1006
#define IDC_NOTICE_TEXT 1007
#define IDC_ANALYSE_PROGRESS 1006
#define IDC_ANALYSE_FILE 1008
#define IDC_ANALYSE_CAPTION 1073

// Settings page
#define IDC_SET_SAVE 1001
#define IDC_SET_CHOOSE_PATH 1005
#define IDC_SET_MPEG_LABEL 1008
#define IDC_SET_MODE_LABEL 1009
#define IDC_SET_MPEG 1010
#define IDC_SET_MODE 1011
#define IDC_SET_QUALITY_LABEL 1012
#define IDC_SET_QUALITY 1013
#define IDC_SET_VBR_MIN_LABEL 1014
#define IDC_SET_VBR_MIN 1015
#define IDC_SET_VBR_MAX_LABEL 1016
#define IDC_SET_VBR_MAX 1017
#define IDC_SET_ABR_LABEL 1018
#define IDC_SET_ABR 1019
#define IDC_SET_CBR_LABEL 1020
#define IDC_SET_CBR 1021
#define IDC_SET_RATE_LABEL 1022
#define IDC_SET_RATE 1023
#define IDC_SET_CHANNELS_LABEL 1024
#define IDC_SET_CHANNELS 1025
#define IDC_SET_MONO_LABEL 1026
#define IDC_SET_MONO 1027
#define IDC_SET_OUTPUT_DIR 1069
#define IDC_SET_OUTPUT_LABEL 1070
#define IDC_SET_ABR_RANGE 1071

// Update dialog
#define IDC_UPDATE_UPGRADE 1001
#define IDC_UPDATE_GIVE_UP 1002
#define IDC_UPDATE_PROGRESS 1006
#define IDC_UPDATE_TEXT 1007
#define IDC_UPDATE_SKIP 1020

// Produced-advertisement page (its status line is IDC_PAGE_STATUS)
#define IDC_ADL_MAKE 1001
#define IDC_ADL_PLAY 1002
#define IDC_ADL_WAVE_PLACE 1003
#define IDC_ADL_LIST 1004
#define IDC_ADL_STOP 1005
#define IDC_ADL_DELETE 1006
#define IDC_ADL_VOICE_ADJUST 1008
#define IDC_ADL_SLIDER 1009
#define IDC_ADL_REFRESH 1010
#define IDC_ADL_ZOOM_OUT 1054
#define IDC_ADL_ZOOM_IN 1055
