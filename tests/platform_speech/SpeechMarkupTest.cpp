#include <gtest/gtest.h>

#include "platform/speech/SpeechMarkup.h"
#include "platform/speech/SpeechTypes.h"

namespace {

TEST(SpeechMarkup, OnlyTheVoiceTagsActEverythingElseIsText) {
  struct Case {
    const char* text;
    bool xml;
    const char* ssml;
  };
  const Case cases[] = {
      {"abc", true, "<speak>abc</speak>"},
      // The number emphasis the program builds around digits, inside the pitch it sets.
      {"<pitch absmiddle='0'>ab<rate speed='5'><volume level='80'><pitch middle='5'><emph>2024</emph></pitch>"
       "</volume></rate>c</pitch>",
       true,
       "<speak><prosody pitch='100%'>ab<prosody rate='173%'><prosody volume='80%'><prosody pitch='133%'>"
       "<emphasis>2024</emphasis></prosody></prosody></prosody>c</prosody></speak>"},
      {"<rate speed=\"-10\">x</rate>", true, "<speak><prosody rate='33%'>x</prosody></speak>"},
      {"<rate speed='99'>x</rate>", true, "<speak><prosody rate='300%'>x</prosody></speak>"},
      // Text from the user: stray signs, other tags and tags of the synthesiser stay text.
      {"a < b > c", true, "<speak>a &lt; b &gt; c</speak>"},
      {"<b>x</b>", true, "<speak>&lt;b&gt;x&lt;/b&gt;</speak>"},
      {"<audio src='/etc/passwd'/>", true, "<speak>&lt;audio src='/etc/passwd'/&gt;</speak>"},
      {"<prosody rate='x-slow'>y", true, "<speak>&lt;prosody rate='x-slow'&gt;y</speak>"},
      {"<emph/>", true, "<speak>&lt;emph/&gt;</speak>"},
      {"<rate speed='fast'>", true, "<speak>&lt;rate speed='fast'&gt;</speak>"},
      {"</emph>x", true, "<speak>&lt;/emph&gt;x</speak>"},
      // End tags must match; open ones are closed at the end.
      {"<emph><rate speed='1'>x</emph>", true,
       "<speak><emphasis><prosody rate='112%'>x&lt;/emph&gt;</prosody></emphasis></speak>"},
      {"&lt;&amp;&foo;&#60;", true, "<speak>&lt;&amp;&amp;foo;&amp;#60;</speak>"},
      {"a\x01z", true, "<speak>a z</speak>"},
      // Plain text: nothing acts.
      {"<emph>2</emph> &lt;", false, "<speak>&lt;emph&gt;2&lt;/emph&gt; &amp;lt;</speak>"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.ssml, SpeechMarkupToSsml(c.text, c.xml)) << c.text;
}

// Text escaped for the markup comes out of it as the same text, whatever it holds.
TEST(SpeechMarkup, EscapedUserTextStaysText) {
  const char* texts[] = {"<emph>1</emph>", "a & b", "&lt;", "<rate speed='10'>", "x>y"};
  for (const char* t : texts) {
    const std::string ssml = SpeechMarkupToSsml(SpeechEscapeText(t), true);
    EXPECT_EQ(SpeechMarkupToSsml(t, false), ssml) << t;
  }
  EXPECT_EQ("<speak><emphasis>1&lt;2</emphasis></speak>",
            SpeechMarkupToSsml("<emph>" + SpeechEscapeText("1<2") + "</emph>", true));
}

TEST(SpeechFormat, IdsNameTheirPcmFormats) {
  struct Case {
    int id;
    DWORD rate;
    WORD channels;
    WORD bits;
  };
  const Case cases[] = {{4, 8000, 1, 8},    {6, 8000, 1, 16},   {7, 8000, 2, 16},   {22, 22050, 1, 16},
                        {30, 32000, 1, 16}, {35, 44100, 2, 16}, {39, 48000, 2, 16}, {13, 12000, 2, 8}};
  for (const Case& c : cases) {
    WAVEFORMATEX f{};
    ASSERT_TRUE(SpeechFormatFromId(c.id, &f)) << c.id;
    EXPECT_EQ(c.rate, f.nSamplesPerSec) << c.id;
    EXPECT_EQ(c.channels, f.nChannels) << c.id;
    EXPECT_EQ(c.bits, f.wBitsPerSample) << c.id;
    EXPECT_EQ(c.channels * c.bits / 8, f.nBlockAlign) << c.id;
    EXPECT_EQ(c.rate * f.nBlockAlign, f.nAvgBytesPerSec) << c.id;
    EXPECT_EQ(c.id, SpeechFormatToId(f));
  }
  WAVEFORMATEX f{};
  EXPECT_FALSE(SpeechFormatFromId(3, &f));
  EXPECT_FALSE(SpeechFormatFromId(40, &f));
  EXPECT_FALSE(SpeechFormatFromId(-1, &f));
  SpeechFormatFromId(SPSF_44kHz16BitStereo, &f);
  f.nSamplesPerSec = 12345;
  EXPECT_EQ(-1, SpeechFormatToId(f));
}

}  // namespace
