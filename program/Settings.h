// The program's settings: read from "Quenzo.ini" at start-up and repaired there.
#pragma once

#include <string>

#include "audio/RecordEncoder.h"
#include "platform/base/Types.h"

extern const char kSettingsFile[];     // "Quenzo.ini"
extern const char kSettingsSection[];  // "Ardento"
extern const char kOutputFolderKey[];  // the output folder, in program text with a separator at the end

// EncoderSettings: the MP3 output format, passed to the encoder as stored.
extern int g_nMpegVersion;     // 0 MPEG-1, 1 MPEG-2, 2 MPEG-2.5
extern int g_nEncodeMode;      // 0 CBR, 1 VBR, 2 ABR
extern int g_nOutputRate;      // Hz
extern int g_nOutputChannels;  // 1 or 2
extern int g_nMonoMode;        // 0 both channels mixed, 1 left, 2 right
extern int g_nVbrQuality;
extern int g_nVbrMinKbps;
extern int g_nVbrMaxKbps;
extern int g_nCbrKbps;
extern int g_nAbrKbps;
extern int g_nFileType;      // stored choices, kept and written back only
extern int g_nFileSaveMode;
extern int g_nMp3Method;

// MixSettings: how voice and music are mixed.
extern int g_nMusicGainDb;
extern int g_nVoiceGainDb;
extern int g_nMusicRatio;
extern int g_nLeftGainDb;
extern int g_nRightGainDb;
extern int g_nVoiceStartSec;
extern int g_nVoiceIntervalSec;
extern int g_nMusicTailSec;
extern int g_nVoiceRepeats;

// The 14 selectable Layer III bit rates (kbit/s) and 3 sample rates of each MPEG version.
extern const int kMpegBitRates[3][14];
extern const int kMpegSampleRates[3][3];
bool IsBitRateOfVersion(int kbps, int version);
bool IsSampleRateOfVersion(int rate, int version);
int FallbackSampleRate(int version);

// The encoder settings of the output as they stand now.
Mp3EncoderSettings CurrentEncoderSettings();

struct StartupSettings {
  std::string picturePath;  // the stored picture to show, empty when there is none
};

// The settings file's path, in program text.
std::string SettingsFilePath();

// Fills every setting from the file, writing back the default of each value that is
// missing or out of range: the file is read once and replaced once, when the call ends.
StartupSettings LoadStartupSettings();
