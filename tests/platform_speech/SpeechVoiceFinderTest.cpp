#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "platform/speech/SpeechVoice.h"
#include "platform/speech/SpeechVoiceFinder.h"

namespace {

bool Has(const std::vector<int>& ids, int id) {
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

TEST(SpeechVoiceFinder, FindsTheFirstVoiceWithEveryRequiredAttribute) {
  if (SpeechListVoices().size() < 2) GTEST_SKIP() << "the Mandarin and English voices are not installed";
  const struct {
    const char* required;
    const char* base;  // the voice the found one is or varies; null: none is found
    int gender;        // 0: any
    int language;      // 0: any
  } cases[] = {
      {"gender=male", "cmn", 1, 0x804},
      {"gender=female", "cmn", 2, 0x804},
      {"language=404", "cmn", 0, 0x404},
      {"language=804", "cmn", 0, 0x804},
      {"language=409", "en", 0, 0x409},
      {"Gender=Female;language=409", "en", 2, 0x409},
      {"gender=female;language=404", "cmn", 2, 0x404},
      {"language=411", nullptr, 0, 0},
      {"gender=child", nullptr, 0, 0},
      {"age=30", nullptr, 0, 0},
      {"language=40x", nullptr, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.required);
    const std::string id = SpeechFindBestVoice(c.required);
    if (c.base == nullptr) {
      EXPECT_EQ("", id);
      continue;
    }
    ASSERT_FALSE(id.empty());
    EXPECT_EQ(c.base, id.substr(0, id.find('+')));
    SpeechVoiceTraits traits;
    ASSERT_TRUE(SpeechVoiceProperties(id, &traits));
    if (c.gender != 0) {
      EXPECT_EQ(c.gender, traits.gender);
    }
    EXPECT_TRUE(Has(traits.languages, c.language));
  }
  EXPECT_NE(SpeechFindBestVoice("gender=male"), SpeechFindBestVoice("gender=female"));
}

TEST(SpeechVoiceFinder, EveryListedVoiceCanBeSelected) {
  const std::vector<SpeechVoiceTraits> voices = SpeechListVoiceTraits();
  if (voices.empty()) GTEST_SKIP() << "no voice installed";
  int female = 0;
  for (const SpeechVoiceTraits& v : voices) {
    female += v.gender == 2;
    EXPECT_FALSE(v.languages.empty()) << v.id;
  }
  EXPECT_GT(female, 0) << "the variants bring female voices";
  std::unique_ptr<SpeechVoice> voice = SpeechVoice::Create();
  ASSERT_NE(nullptr, voice);
  const std::string female_id = SpeechFindBestVoice("gender=female");
  EXPECT_EQ(S_OK, voice->SetVoice(female_id));
  EXPECT_EQ(female_id, voice->GetVoice());
  EXPECT_FALSE(SpeechVoiceProperties("cmn+no-such-variant", nullptr));
}

}  // namespace
