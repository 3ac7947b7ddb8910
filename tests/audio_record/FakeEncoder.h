// An encoder port whose calls are recorded and whose results a test scripts: each call of
// `code` takes the next scripted output (its byte count and first byte), 0 bytes when the script
// has run out.
#pragma once

#include <deque>
#include <vector>

#include "audio/RecordEncoder.h"

namespace fake_encoder {

struct Output {
  int bytes;
  unsigned char first = 0xFF;
};

struct State {
  int samplesPerCall = 8;
  int outputBytes = 64;
  std::vector<int> initKind;   // 0 new, 1 vbr, 2 abr
  std::vector<int> initArgs;   // the last start's arguments after the two out pointers
  std::vector<int> codeSamples;
  std::deque<Output> script;
  std::deque<Output> endScript;
};

inline State& S() {
  static State s;
  return s;
}

inline int Emit(const Output& o, unsigned char* out) {
  for (int i = 0; i < o.bytes && i < S().outputBytes; ++i) out[i] = static_cast<unsigned char>(i == 0 ? o.first : i);
  return o.bytes;
}

inline int InitNew(int* spc, int* out, int rate, int cbr, int ch, int ver) {
  S().initKind.push_back(0);
  S().initArgs = {rate, cbr, ch, ver};
  *spc = S().samplesPerCall;
  *out = S().outputBytes;
  return 0;
}
inline int InitVbr(int* spc, int* out, int rate, int cbr, int ch, int ver, int q, int mn, int mx) {
  S().initKind.push_back(1);
  S().initArgs = {rate, cbr, ch, ver, q, mn, mx};
  *spc = S().samplesPerCall;
  *out = S().outputBytes;
  return 0;
}
inline int InitAbr(int* spc, int* out, int rate, int cbr, int ch, int ver, int abr) {
  S().initKind.push_back(2);
  S().initArgs = {rate, cbr, ch, ver, abr};
  *spc = S().samplesPerCall;
  *out = S().outputBytes;
  return 0;
}
inline int Code(short*, int samples, unsigned char* out) {
  S().codeSamples.push_back(samples);
  if (S().script.empty()) return 0;
  const Output o = S().script.front();
  S().script.pop_front();
  return Emit(o, out);
}
inline int End(unsigned char* out) {
  if (S().endScript.empty()) return 0;
  const Output o = S().endScript.front();
  S().endScript.pop_front();
  return Emit(o, out);
}

inline Mp3EncoderPort Port() {
  S() = State{};
  Mp3EncoderPort port;
  port.init_new = &InitNew;
  port.init_vbr = &InitVbr;
  port.init_abr = &InitAbr;
  port.code = &Code;
  port.end = &End;
  return port;
}

}  // namespace fake_encoder
