#include <gtest/gtest.h>

#include "platform/media/Mixer.h"

// Without a mixer device every caller sees "no mixer" and gets no handle.
TEST(Mixer, ReportsNoMixer) {
  EXPECT_EQ(0u, mixerGetNumDevs());
  HMIXER mixer = reinterpret_cast<HMIXER>(&mixer);
  EXPECT_NE(MMSYSERR_NOERROR, mixerOpen(&mixer, 0, 0, 0, CALLBACK_WINDOW));
  EXPECT_EQ(nullptr, mixer);
  UINT id = 0;
  EXPECT_NE(MMSYSERR_NOERROR, mixerGetID(nullptr, &id, MIXER_OBJECTF_HWAVEIN));
  MIXERLINEA line{};
  line.cbStruct = sizeof(line);
  line.dwComponentType = MIXERLINE_COMPONENTTYPE_DST_WAVEIN;
  EXPECT_NE(MMSYSERR_NOERROR,
            mixerGetLineInfo(nullptr, &line, MIXER_OBJECTF_HMIXER | MIXER_GETLINEINFOF_COMPONENTTYPE));
}
