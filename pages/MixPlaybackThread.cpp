#include "pages/MixPlaybackThread.h"

#include "audio/Mp3StreamPlayer.h"
#include "common/PrivateNotify.h"
#include "pages/MixRun.h"
#include "platform/base/Trace.h"

namespace {


}  // namespace

int MixPlaybackThread::Run(MixRunPort& port) {
  MixRunFlags& flags = port.Flags();
  TrackSnapshot track;
  if (!port.Track(&track) || !track.Playable()) {
    // The page claimed the run when it started this thread.
    flags.running = 0;
    return -1;
  }
  Mp3StreamPlayer& player = port.Player();
  if (player.OpenPlayback(Mp3StreamPlayer::Pcm16Format(track.rate, track.channels)) != 0) {
    ORV_TRACE_WARN("mix page", "the wave output did not open for %d Hz, %d channels", track.rate, track.channels);
    flags.running = 0;
    port.ShowStatus(kEndText);
    port.SetPosition(0);
    port.NotifyMain(PN_RUN_ENDED, RUN_ENDED_DETAIL);
    return 0;
  }
  MixRun run(port, track, kReadBytes, {});
  run.Begin();
  player.m_bPlaying = 1;
  run.ReadAll([&player](std::uint8_t* block, int n) {
    player.QueuePcm(block, n);
    return true;
  });
  run.Release();
  port.MoveCursor(0);
  // Plays out what is queued, unless Stop cleared the player's flag: then it ends at once.
  player.ClosePlayback();
  player.m_bPlaying = 0;
  run.Close(kEndText);
  return 0;
}
