// Writes a copy of an FLV file that begins with a complete onMetaData tag (durations, sizes, codec
// properties, rates, keyframe index) and an onLastSecond event; reports the same as XML.
#pragma once

#include <cstdio>
#include <vector>

struct FlvMetaState {
  int hasKeyframes, hasVideo, hasAudio, hasMetadata, hasCuePoints, canSeekToEnd;
  double audiocodecid, audiosamplerate, audiodatarate, audiosamplesize, audiodelay;
  int stereo;
  double videocodecid, framerate, videodatarate, height, width;
  double datasize, audiosize, videosize, filesize;
  double lasttimestamp, lastvideoframetimestamp, lastkeyframetimestamp, lastkeyframelocation;
  int keyframeCount;
  std::vector<double> filepositions;
  std::vector<double> times;
  double duration;
  char creator[256];
  char metadatacreator[256];
  int onLastSecond;
  // The sizes the last write found.
  int metaDataSize, lastSecondDataSize, lastKeyframeDataSize;
  int lastSecondTotal, lastKeyframeTotal;
  int metaPropertyCount;
  int lastSecondAfterVideoTag;  // 1-based; 0 when no place was chosen
};

extern FlvMetaState g_flvMeta;

// 0 done; -11 the input cannot be examined; -1 not opened; -2 the output cannot be created (or
// names the input); -3 not mapped; -4 not viewed; -5 no "FLV" signature.
int FlvMetaInjector(const char* inputPath, const char* outputPath);
void FlvWriteXml(FILE* out, const char* inputName, const char* outputName);
void FlvPrintUsage();
