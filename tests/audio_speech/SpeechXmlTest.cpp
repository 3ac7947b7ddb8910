#include <gtest/gtest.h>

#include "audio/SpeechXml.h"

namespace {

const std::string kOpen = "<rate speed='5'><volume level='80'><pitch middle='5'><emph>";
const std::string kClose = "</emph></pitch></volume></rate>";

std::string Tagged(const std::string& digits) {
  return kOpen + digits + kClose;
}

TEST(BuildSpeechXml, WrapsEveryRunOfDigits) {
  const struct {
    std::string text, xml;
  } cases[] = {
      {"abc", "abc"},
      {"", ""},
      {"2008", Tagged("2008")},
      {"12a34", Tagged("12") + "a" + Tagged("34")},
      {"x9", "x" + Tagged("9")},
      {"特价8123元", "特价" + Tagged("8123") + "元"},
      {"<pitch>7", "<pitch>" + Tagged("7")},
  };
  for (const auto& c : cases) EXPECT_EQ(c.xml, BuildSpeechXmlText(c.text)) << c.text;
  EXPECT_EQ(90u, kOpen.size() + kClose.size());
}

TEST(BuildSpeechXml, DigitBytesInsideAFourByteCharacterStay) {
  // U+1F600 is 94 39 FC 36 in GB18030: two of its bytes are digits.
  const std::string face = "\x94\x39\xFC\x36";
  EXPECT_EQ("价" + face + Tagged("99"), BuildSpeechXmlText("价" + face + "99"));
  EXPECT_EQ(face + face, BuildSpeechXmlText(face + face));
}

TEST(BuildSpeechXml, LongTextsAreNotCut) {
  std::string text;
  for (int i = 0; i < 3000; ++i) text += "5a";  // 6000 bytes, 3000 runs
  const std::string xml = BuildSpeechXmlText(text);
  EXPECT_EQ(6000u + 3000u * 90u, xml.size());
  EXPECT_EQ(Tagged("5") + "a", xml.substr(xml.size() - 92));
}

TEST(BuildSpeechXml, TakesAndGivesTheProgramsStrings) {
  const CString xml = BuildSpeechXml(CString("第1名"));
  EXPECT_EQ("第" + Tagged("1") + "名", std::string(xml.GetString()));
}

}  // namespace
