#include <cstdint>
#include <cstdio>

#include "audio/Id3v1Tag.h"
#include "audio/Mp3FileInfo.h"
#include "audio/WaveHeader.h"
#include "fuzz/audio_engine/FuzzFile.h"
#include "platform/user/MessageBox.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  static bool quiet = [] {
    PlatformSetMessageBoxHandler([](HWND, const char*, const char*, UINT) { return IDOK; });
    return true;
  }();
  (void)quiet;
  Mp3FindFrameSync(data, static_cast<int>(size));
  std::string path = WriteFuzzFile(".mp3", data, size);
  int bitrate, frameLength, rate, channels, mode, copyright, original, vbr, spf, frames, layer, version,
      offset;
  unsigned length;
  char time[32];
  std::uint8_t header[4];
  Mp3ReadFileInfo(path.c_str(), &bitrate, &frameLength, &rate, &channels, &mode, &length, time, &copyright,
                  &original, &vbr, &spf, &frames);
  Mp3ReadFirstFrame(path.c_str(), &layer, &vbr, &version, &offset, header);
  Mp3ProbeVersion(path.c_str(), &offset, &vbr);
  CId3v1Tag().ReadTag(path.c_str());
  PcmWaveFormat format;
  ReadWaveHeader(path.c_str(), &format);
  std::remove(path.c_str());
  return 0;
}
