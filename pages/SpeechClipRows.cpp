#include "pages/SpeechClipRows.h"

#include "clips/ClipText.h"

namespace {

const char* const kChannelModes[] = {"立体声", "联合立体声", "双通道", "单通道"};
const char* const kVbrKinds[] = {"CBR(固定速率编码)", "VBR(VBRI)可变速率编码", "VBR(XING)可变速率编码"};

// The MPEG version of an MP3 row, from its sample rate: the record keeps no version of its own.
const char* EncodingText(int sampleRate) {
  switch (sampleRate) {
    case 44100: case 48000: case 32000: return "MPEG1音频编码";
    case 22050: case 24000: case 16000: return "MPEG2音频编码";
    case 11025: case 12000: case 8000: return "MPEG2.5音频编码";
    default: return "";
  }
}

// A record's kind names its VBR header; produced clips are encoded at a constant rate.
const char* VbrText(int kind) {
  return kind >= kClipMp3Cbr && kind <= kClipMp3Xing ? kVbrKinds[kind] : kVbrKinds[0];
}

std::string Number(long value) { return std::to_string(value); }

}  // namespace

std::vector<std::string> SpeechRowTexts(const TextClipRecord& record) {
  const ClipRecord& r = record.clip;
  const bool wav = r.kind == kClipWav;
  std::string mode;
  if (wav) {
    mode = r.channels == 1 ? "单通道" : "双通道";
  } else if (r.mode >= 0 && r.mode <= 3) {
    mode = kChannelModes[r.mode];
  }
  return {
      FileNameFromPath(r.path),
      wav ? "WAV 文件" : record.text,
      Number(r.rateValue),
      Number(r.seconds),
      mode,
      Number(r.sampleRate),
      Number(r.size),
      wav ? "WAV PCM编码" : EncodingText(r.sampleRate),
      wav ? "" : VbrText(r.kind),
      wav ? "" : "第三层编码",
      wav ? "" : r.artist,
      r.path,
  };
}
