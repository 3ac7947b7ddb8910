#include "pages/EncodeMp3Thread.h"

#include <memory>

#include "audio/Mp3EncoderRun.h"
#include "common/PrivateNotify.h"
#include "online/KeyDataFiles.h"
#include "pages/MixRun.h"
#include "platform/base/Trace.h"
#include "program/Settings.h"

namespace {

// What a finished run reports; the file is complete under its name only for kWritten.
LPARAM Settle(bool readToEnd, Mp3EncoderRun& encoder, AtomicFileWriter& file) {
  if (encoder.Failed()) return EncodeMp3Thread::kEncodingFailed;
  if (!readToEnd) return EncodeMp3Thread::kStopped;
  if (!encoder.Drain() || encoder.Output().empty()) return EncodeMp3Thread::kEncodingFailed;
  const std::vector<std::uint8_t>& mp3 = encoder.Output();
  if (!file.Write(mp3.data(), mp3.size()) || !file.Commit()) return EncodeMp3Thread::kCannotOpen;
  return EncodeMp3Thread::kWritten;
}

}  // namespace

int EncodeMp3Thread::Run(MixRunPort& port, const QuorbelApi& api) {
  MixRunFlags& flags = port.Flags();
  TrackSnapshot track;
  // The page claimed the run when it started this thread; a run that does not start gives it back.
  if (!port.Track(&track) || !track.Playable()) {
    flags.running = 0;
    return -1;
  }
  if (track.rate != g_nOutputRate || track.channels != g_nOutputChannels) {
    ORV_TRACE_WARN("mix page", "the mix is %d Hz, %d channels; the encoder is set to %d Hz, %d channels",
                   track.rate, track.channels, g_nOutputRate, g_nOutputChannels);
    flags.running = 0;
    return -3;
  }
  if (!port.EncodingAllowed()) {
    flags.running = 0;
    return -4;
  }
  Mp3EncoderRun encoder(api.EncoderPort());
  encoder.Start(CurrentEncoderSettings());
  const std::string path = port.EncodeTarget();
  auto file = std::make_unique<AtomicFileWriter>(path);
  if (!file->IsOpen()) {
    flags.running = 0;
    port.NotifyMain(PN_MIX_RESULT, kCannotOpen);
    return 0;
  }
  // A first guess at the MP3's size; it grows as needed.
  encoder.Reserve(static_cast<std::size_t>(track.pcmBytes) / 5);

  MixRun run(port, track, encoder.BlockBytes(), path);
  run.Begin();
  const bool readToEnd = run.ReadAll([&encoder](std::uint8_t* block, int n) { return encoder.Encode(block, n / 2); });
  run.Release();
  const LPARAM result = Settle(readToEnd, encoder, *file);
  file.reset();  // an unfinished file goes with its temporary name
  port.NotifyMain(PN_MIX_RESULT, result);
  port.MoveCursor(0);
  run.Close(kEndText);
  return 0;
}
