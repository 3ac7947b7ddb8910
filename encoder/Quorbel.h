// Exports of the MP3 encoder library, bound by name at run time by the program.
// Every call returns whole MPEG audio frames only, so any output begins with the 0xFF sync byte.
#pragma once

#include "platform/base/Types.h"

// Starts a run: writes the 16-bit values one call takes (all channels) and the output buffer
// size one call needs. Returns 0, or -1 when the settings cannot be encoded (the sizes are
// still written; every later call of the run then returns -1).
ORV_EXPORT int quorbelinit_new(int* samplesPerCall, int* outBufferBytes, int sampleRate, int cbrKbps,
                               int channels, int mpegVersion);
ORV_EXPORT int quorbelinit_vbr(int* samplesPerCall, int* outBufferBytes, int sampleRate, int cbrKbps,
                               int channels, int mpegVersion, int quality, int minKbps, int maxKbps);
ORV_EXPORT int quorbelinit_abr(int* samplesPerCall, int* outBufferBytes, int sampleRate, int cbrKbps,
                               int channels, int mpegVersion, int averageKbps);
// Encodes up to samples-per-call values; fewer are carried over. Returns the bytes written to out.
ORV_EXPORT int quorbelcode(short* pcm, int samples, unsigned char* out);
// Ends the run: encodes the samples the encoder still holds. Call until it returns 0.
ORV_EXPORT int quorbelend(unsigned char* out);
// No header frame is kept apart from the stream: always 0.
ORV_EXPORT int quorbel_vbrheader(unsigned char* out);
