// The loaded template as the composition's track: the facts the waveform view shows and the
// playback and generation use.
#pragma once

#include <memory>
#include <string>

#include "production/model/AdVoiceTemplateFile.h"

struct CompositionTrack {
  int rate = 0;
  int channels = 0;
  int seconds = 0;
  std::string path;  // the template file
  std::string text;  // the advertisement text of the catalogue record
  // The template's channel mode: playback and generation do not start while it is negative.
  int decoderKind = 0;
  int artistId = 0;
  int templateBlocks = 0;
  BlockTables templateTables;  // the template's own block tables, as loaded
  std::shared_ptr<TemplateAudio> audio;

  bool Loaded() const { return audio != nullptr; }
};
