// The MPEG audio decoder kit: a stream takes MPEG audio bytes and gives
// interleaved 16-bit PCM at the stream's own rate and channel count.
#pragma once

#include "platform/base/Types.h"

using MP3SSC_STATUS = DWORD;
using MP3SSC_HANDLE = struct Mp3SscStream*;

#define MP3SSC_OK 0x00000000u
#define MP3SSC_E_NULLPTR 0xC0000001u
#define MP3SSC_E_OUTOFMEMORY 0xC0000002u
#define MP3SSC_E_INVALIDHANDLE 0xC0000003u
#define MP3SSC_E_DECODE 0xC0000004u

// Creates a stream in *handle; the four options are accepted for the callers' sake and not used.
ORV_EXPORT MP3SSC_STATUS Mp3SscCreate(MP3SSC_HANDLE* handle, int option1, int option2, int option3,
                                      int option4);
// Takes up to length bytes into the stream's input buffer; *consumed tells how many.
ORV_EXPORT MP3SSC_STATUS Mp3SscFeed(MP3SSC_HANDLE handle, const BYTE* data, int length, int* consumed);
// Decodes buffered input into out, at most capacity bytes of whole sample frames; *produced
// tells how many. Decoded PCM that does not fit stays for the next call.
ORV_EXPORT MP3SSC_STATUS Mp3SscDecode(MP3SSC_HANDLE handle, BYTE* out, int capacity, int* produced);
ORV_EXPORT MP3SSC_STATUS Mp3SscDestroy(MP3SSC_HANDLE handle);
