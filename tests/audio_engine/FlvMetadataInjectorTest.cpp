#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "audio/FlvMetadataInjector.h"
#include "tests/audio_engine/AudioTestFiles.h"

namespace {

struct TagSpec {
  std::uint8_t type;
  std::uint32_t ms;
  std::vector<std::uint8_t> data;
};

void Put24(std::vector<std::uint8_t>& out, std::uint32_t v) {
  out.push_back(static_cast<std::uint8_t>(v >> 16));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
  out.push_back(static_cast<std::uint8_t>(v));
}

std::vector<std::uint8_t> BuildFlv(const std::vector<TagSpec>& tags) {
  std::vector<std::uint8_t> out = {'F', 'L', 'V', 1, 5, 0, 0, 0, 9, 0, 0, 0, 0};
  for (const TagSpec& t : tags) {
    out.push_back(t.type);
    Put24(out, static_cast<std::uint32_t>(t.data.size()));
    Put24(out, t.ms & 0xFFFFFF);
    out.push_back(static_cast<std::uint8_t>(t.ms >> 24));
    Put24(out, 0);
    out.insert(out.end(), t.data.begin(), t.data.end());
    std::uint32_t previous = static_cast<std::uint32_t>(11 + t.data.size());
    out.push_back(static_cast<std::uint8_t>(previous >> 24));
    Put24(out, previous);
  }
  return out;
}

TagSpec Audio(std::uint32_t ms) {
  return {8, ms, {0x2F, 1, 2, 3, 4, 5, 6, 7}};
}
// H.263 video; frame type in the high nibble; size code 2 (352 x 288) unless told.
TagSpec Video(std::uint32_t ms, int frameType, int sizeCode = 2) {
  std::uint8_t d3 = static_cast<std::uint8_t>(sizeCode >> 1);
  std::uint8_t d4 = static_cast<std::uint8_t>((sizeCode & 1) << 7);
  return {9, ms, {static_cast<std::uint8_t>(frameType << 4 | 2), 0, 0, 0x84, d3, d4, 0, 0, 0, 0, 0, 0}};
}
TagSpec OldMetadata() {
  return {18, 0, {2, 0, 10, 'o', 'n', 'M', 'e', 't', 'a', 'D', 'a', 't', 'a', 5}};
}

struct ParsedTag {
  std::uint8_t type;
  double time;
  size_t offset;
  std::vector<std::uint8_t> data;
};

std::vector<ParsedTag> ParseFlv(const std::vector<std::uint8_t>& f) {
  std::vector<ParsedTag> tags;
  size_t at = 13;
  while (at + 11 <= f.size()) {
    std::uint32_t size = (f[at + 1] << 16) | (f[at + 2] << 8) | f[at + 3];
    std::uint32_t ms = (std::uint32_t{f[at + 7]} << 24) | (f[at + 4] << 16) | (f[at + 5] << 8) | f[at + 6];
    if (at + size + 15 > f.size()) break;
    tags.push_back({f[at], ms / 1000.0, at, {f.begin() + at + 11, f.begin() + at + 11 + size}});
    at += size + 15;
  }
  return tags;
}

bool HasName(const std::vector<std::uint8_t>& data, const std::string& name) {
  std::string s(data.begin(), data.end());
  std::string key = std::string(1, '\0') + static_cast<char>(name.size()) + name;
  return s.find(key) != std::string::npos;
}

double Number(const std::vector<std::uint8_t>& data, const std::string& name) {
  std::string s(data.begin(), data.end());
  std::string key = std::string(1, '\0') + static_cast<char>(name.size()) + name + std::string(1, '\0');
  size_t at = s.find(key);
  if (at == std::string::npos) return -1;
  std::uint64_t bits = 0;
  for (int i = 0; i < 8; ++i) bits = bits << 8 | data[at + key.size() + i];
  double v;
  std::memcpy(&v, &bits, 8);
  return v;
}

class FlvMetadataInjectorTest : public ::testing::Test {
 protected:
  std::vector<std::uint8_t> Inject(const std::vector<TagSpec>& tags) {
    WriteAll(in_, BuildFlv(tags));
    EXPECT_EQ(FlvMetaInjector(in_.c_str(), out_.c_str()), 0);
    return ReadAll(out_);
  }
  TempFolder folder_;
  std::string in_ = folder_.File("in.flv");
  std::string out_ = folder_.File("out.flv");
};

TEST_F(FlvMetadataInjectorTest, MetadataFirstWithKeyframeIndexAndLastSecond) {
  std::vector<TagSpec> tags = {OldMetadata()};
  for (std::uint32_t ms = 0; ms <= 4000; ms += 500) tags.push_back(Audio(ms));
  tags.push_back(Video(0, 1));
  tags.push_back(Video(1000, 2));
  tags.push_back(Video(2000, 1));
  tags.push_back(Video(3000, 3));  // disposable inter frame: not a keyframe
  tags.push_back(Video(4000, 2));
  std::vector<std::uint8_t> out = Inject(tags);
  ASSERT_GT(out.size(), 13u);
  EXPECT_EQ(out[4], 5) << "audio and video flags";
  auto parsed = ParseFlv(out);
  ASSERT_FALSE(parsed.empty());
  int scripts = 0;
  for (const ParsedTag& t : parsed) scripts += t.type == 18 ? 1 : 0;
  EXPECT_EQ(scripts, 2) << "the old metadata is dropped; onMetaData and onLastSecond";
  const auto& meta = parsed[0].data;
  EXPECT_EQ(parsed[0].type, 18);
  EXPECT_TRUE(HasName(meta, "onMetaData"));
  EXPECT_EQ(Number(meta, "duration"), 4.0);
  EXPECT_EQ(Number(meta, "width"), 352);
  EXPECT_EQ(Number(meta, "height"), 288);
  EXPECT_EQ(Number(meta, "audiosamplerate"), 44100);
  EXPECT_EQ(Number(meta, "audiocodecid"), 2);
  EXPECT_EQ(Number(meta, "filesize"), static_cast<double>(out.size()));
  EXPECT_EQ(Number(meta, "lastkeyframetimestamp"), 2.0);
  EXPECT_EQ(g_flvMeta.keyframeCount, 2);
  // The index points at the keyframes in the written file.
  ASSERT_EQ(g_flvMeta.filepositions.size(), 2u);
  for (size_t k = 0; k < 2; ++k) {
    size_t at = static_cast<size_t>(g_flvMeta.filepositions[k]);
    ASSERT_LT(at + 11, out.size());
    EXPECT_EQ(out[at], 9);
    EXPECT_EQ(out[at + 11] >> 4, 1);
    EXPECT_EQ(g_flvMeta.times[k], k * 2.0);
  }
  EXPECT_EQ(Number(meta, "lastkeyframelocation"), g_flvMeta.filepositions[1]);
  // onLastSecond follows the first video tag later than the last frame's time - 1 s.
  ASSERT_EQ(parsed.back().type, 18);
  EXPECT_TRUE(HasName(parsed.back().data, "onLastSecond"));
  EXPECT_EQ(parsed.back().time, 4.0);
  EXPECT_EQ(parsed[parsed.size() - 2].type, 9);
}

TEST_F(FlvMetadataInjectorTest, AudioOnlyHasNoVideoOrKeyframeProperties) {
  std::vector<std::uint8_t> out = Inject({Audio(0), Audio(500), Audio(1000)});
  auto parsed = ParseFlv(out);
  ASSERT_EQ(parsed.size(), 4u);
  const auto& meta = parsed[0].data;
  EXPECT_FALSE(HasName(meta, "width"));
  EXPECT_FALSE(HasName(meta, "keyframes"));
  EXPECT_FALSE(HasName(meta, "videosize"));
  EXPECT_EQ(out[4], 4);
  EXPECT_EQ(Number(meta, "filesize"), static_cast<double>(out.size()));
}

TEST_F(FlvMetadataInjectorTest, ShortVideoGetsNoLastSecondAndAnExactFileSize) {
  std::vector<std::uint8_t> out = Inject({Video(0, 1), Video(1000, 2), Video(2000, 2)});
  auto parsed = ParseFlv(out);
  ASSERT_EQ(parsed.size(), 4u);
  EXPECT_EQ(parsed.back().type, 9);
  EXPECT_EQ(Number(parsed[0].data, "filesize"), static_cast<double>(out.size()));
}

TEST_F(FlvMetadataInjectorTest, H263SizeCode7LeavesNoPictureSize) {
  std::vector<std::uint8_t> out = Inject({Video(0, 1, 7), Video(1000, 2, 7)});
  auto parsed = ParseFlv(out);
  ASSERT_FALSE(parsed.empty());
  EXPECT_FALSE(HasName(parsed[0].data, "width"));
  EXPECT_FALSE(HasName(parsed[0].data, "height"));
  EXPECT_TRUE(HasName(parsed[0].data, "videocodecid"));
}

TEST_F(FlvMetadataInjectorTest, TruncatedTagEndsTheWalk) {
  std::vector<std::uint8_t> flv = BuildFlv({Audio(0), Video(0, 1), Audio(500)});
  flv.resize(flv.size() - 5);
  WriteAll(in_, flv);
  ASSERT_EQ(FlvMetaInjector(in_.c_str(), out_.c_str()), 0);
  auto parsed = ParseFlv(ReadAll(out_));
  ASSERT_EQ(parsed.size(), 3u);
  EXPECT_EQ(parsed[2].type, 9);
}

TEST_F(FlvMetadataInjectorTest, Errors) {
  EXPECT_EQ(FlvMetaInjector(folder_.File("missing.flv").c_str(), out_.c_str()), -11);
  WriteAll(in_, {'N', 'O', 'T', 'F', 'L', 'V', 0, 0, 0});
  EXPECT_EQ(FlvMetaInjector(in_.c_str(), out_.c_str()), -5);
  EXPECT_EQ(FlvMetaInjector(in_.c_str(), folder_.File("no/such/dir.flv").c_str()), -2);
  std::vector<std::uint8_t> flv = BuildFlv({Audio(0), Audio(500)});
  WriteAll(in_, flv);
  EXPECT_EQ(FlvMetaInjector(in_.c_str(), in_.c_str()), -2);
  EXPECT_EQ(ReadAll(in_), flv) << "the input is not overwritten";
  std::string alias = folder_.File("./in.flv");
  EXPECT_EQ(FlvMetaInjector(in_.c_str(), alias.c_str()), -2);
}

TEST_F(FlvMetadataInjectorTest, XmlReport) {
  Inject({Audio(0), Video(0, 1), Video(1500, 2), Audio(3000)});
  std::string xml = folder_.File("report.xml");
  FILE* f = std::fopen(xml.c_str(), "w");
  ASSERT_NE(f, nullptr);
  FlvWriteXml(f, "in.flv", "a<b>&\"c\".flv");
  std::fclose(f);
  auto bytes = ReadAll(xml);
  std::string text(bytes.begin(), bytes.end());
  EXPECT_EQ(text.rfind("<?xml version='1.0' encoding='UTF-8'?>\n<fileset>\n", 0), 0u);
  EXPECT_NE(text.find("<flv name=\"a&lt;b&gt;&amp;&quot;c&quot;.flv\">\n"), std::string::npos);
  for (const char* line :
       {"<hasVideo>true</hasVideo>\n", "<hasCuePoints>false</hasCuePoints>\n", "<width>352</width>\n",
        "<audiosamplerate>44100</audiosamplerate>\n", "<audiodelay>0.00</audiodelay>\n",
        "<lasttimestamp>3.00</lasttimestamp>\n", "<value id=\"0\">0.00</value>\n",
        "<duration>3.00</duration>\n</flv>\n</fileset>\n"}) {
    EXPECT_NE(text.find(line), std::string::npos) << line;
  }
}

}  // namespace
