// The main window's speech: the voice, speaking to the sound output or into a WAV file, volume,
// rate, voice choice and output format. Used on the user-interface thread only.
#pragma once

#include <memory>
#include <string>

#include "platform/base/CString.h"
#include "platform/speech/Speech.h"

class CSpeechSynth {
 public:
  // Creates the voice; returns 1 whether or not that worked: callers test HasVoice().
  int InitSpeech();
  bool HasVoice() const { return m_pVoice != nullptr; }
  SpeechVoice* Voice() const { return m_pVoice.get(); }

  // Speaks asynchronously, the text's prosody tags acting. E_FAIL without a voice.
  HRESULT SpeakText(const CString& text);
  void ReleaseSpeech();
  void SetSpeechVolume(int volume);  // volume % 101
  void SetSpeechRate(int rate);      // clamped to -10..10
  void SetSpeechPitch(int pitch);    // the pitch travels in the spoken markup instead
  // The first voice that is 0 male, 1 female, 2 of language 404 (Chinese); another kind sets the
  // chosen voice again. A kind that no voice meets leaves the voice as it is.
  void SelectVoiceKind(int kind);
  // 0 done, -1 the file could not be made, -2 the output format could not be read, -3 no voice.
  int SpeakToWaveFile(const CString& path, const CString& text);
  // Stream format id of the current output, -1 when it cannot be read.
  int GetSpeechOutputFormat() const;
  // Sets the output to 16-bit PCM of rate and channels (1 mono, else stereo); false when no
  // format id names the rate or there is no voice.
  bool SetSpeechOutputFormat(int rate, int channels);

  // The stream format id of 16-bit PCM at rate and channels, -1 for another rate.
  static int SpeechFormatId(int rate, int channels);

 private:
  std::unique_ptr<SpeechVoice> m_pVoice;
  std::string m_voiceToken;  // the voice that SelectVoiceKind found
};
