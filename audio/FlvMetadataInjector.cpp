#include "audio/FlvMetadataInjector.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "platform/base/Path.h"

FlvMetaState g_flvMeta;

namespace {

constexpr char kBanner[] = "Orvane FLV MetaData Injector 2.4";
constexpr int kTagHeader = 11;
constexpr int kTagOverhead = 15;  // header and PreviousTagSize
constexpr int kFileHeader = 13;   // what the output puts before its first tag

enum : std::uint8_t { kAudio = 8, kVideo = 9, kScript = 18 };

std::uint32_t Be24(const std::uint8_t* p) {
  return (std::uint32_t{p[0]} << 16) | (p[1] << 8) | p[2];
}
std::uint32_t Be32(const std::uint8_t* p) {
  return (std::uint32_t{p[0]} << 24) | Be24(p + 1);
}

struct FlvTag {
  std::uint8_t type;
  std::uint32_t dataSize;
  double time;  // seconds
  const std::uint8_t* data;
  long long bytes;  // with header and PreviousTagSize
};

// Walks the tags of the input that lie wholly inside it.
class TagWalker {
 public:
  TagWalker(const std::uint8_t* file, long long size) : file_(file), size_(size) {
    pos_ = size >= 9 ? static_cast<long long>(Be32(file + 5)) + 4 : size;
  }
  bool Next(FlvTag* tag) {
    if (pos_ + kTagHeader > size_) return false;
    const std::uint8_t* h = file_ + pos_;
    tag->type = h[0];
    tag->dataSize = Be24(h + 1);
    tag->time = static_cast<double>((std::uint32_t{h[7]} << 24) | Be24(h + 4)) / 1000;
    tag->data = h + kTagHeader;
    tag->bytes = static_cast<long long>(tag->dataSize) + kTagOverhead;
    if (pos_ + tag->bytes > size_) return false;
    pos_ += tag->bytes;
    return true;
  }

 private:
  const std::uint8_t* file_;
  long long size_;
  long long pos_;
};

// A video tag's frame type 1 is a keyframe; 0x10 alone would also match types 3 and 5.
bool IsKeyframe(const FlvTag& t) {
  return t.dataSize >= 1 && (t.data[0] >> 4) == 1;
}

void ReadH263Size(const std::uint8_t* d, size_t n, FlvMetaState& m) {
  if (n < 9 || (((d[0] << 16) | (d[1] << 8) | d[2]) >> 7) != 1) return;
  int code = (d[3] & 3) * 2 + (d[4] >> 7);
  static const int kSizes[5][2] = {{352, 288}, {176, 144}, {128, 96}, {320, 240}, {160, 120}};
  if (code == 0) {
    m.width = ((d[4] & 0x7F) << 1) | (d[5] >> 7);
    m.height = ((d[5] & 0x7F) << 1) | (d[6] >> 7);
  } else if (code == 1) {
    m.width = ((d[4] & 0x7F) << 9) | (d[5] << 1) | (d[6] >> 7);
    m.height = ((d[6] & 0x7F) << 9) | (d[7] << 1) | (d[8] >> 7);
  } else if (code <= 6) {
    m.width = kSizes[code - 2][0];
    m.height = kSizes[code - 2][1];
  }
}

void ReadPictureSize(int codec, const std::uint8_t* d, size_t n, FlvMetaState& m) {
  if (codec == 2) {
    ReadH263Size(d, n, m);
  } else if ((codec == 3 || codec == 6) && n >= 4) {
    m.width = ((d[0] & 0x0F) << 8) | d[1];
    m.height = ((d[2] & 0x0F) << 8) | d[3];
  } else if (codec == 4 && n >= 5) {
    m.width = d[4] * 16 - (d[0] >> 4);
    m.height = d[3] * 16 - (d[0] & 0x0F);
  } else if (codec == 5 && n >= 8) {
    m.width = d[7] * 16 - (d[0] >> 4);
    m.height = d[6] * 16 - (d[0] & 0x0F);
  }
}

void InitState(const char* creator, int onLastSecond) {
  g_flvMeta = FlvMetaState{};
  g_flvMeta.hasMetadata = 1;
  if (creator != nullptr) std::snprintf(g_flvMeta.creator, sizeof g_flvMeta.creator, "%s", creator);
  std::snprintf(g_flvMeta.metadatacreator, sizeof g_flvMeta.metadatacreator, "%s", kBanner);
  g_flvMeta.onLastSecond = onLastSecond;
}

void FirstPass(const std::uint8_t* file, long long size) {
  FlvMetaState& m = g_flvMeta;
  double audioPayload = 0, videoPayload = 0;
  int videoTags = 0;
  TagWalker walker(file, size);
  FlvTag t;
  while (walker.Next(&t)) {
    if (t.type == kAudio) {
      m.datasize += t.bytes;
      m.audiosize += t.bytes - 4;
      audioPayload += t.dataSize;
      if (!m.hasAudio && t.dataSize >= 1) {
        int flags = t.data[0];
        static const double kRates[4] = {5500, 11000, 22000, 44100};
        m.audiocodecid = flags >> 4;
        m.audiosamplerate = kRates[(flags >> 2) & 3];
        m.audiosamplesize = (flags & 2) ? 16 : 8;
        m.stereo = flags & 1;
        m.hasAudio = 1;
      }
    } else if (t.type == kVideo) {
      m.datasize += t.bytes;
      m.videosize += t.bytes - 4;
      videoPayload += t.dataSize;
      if (!m.hasVideo && t.dataSize >= 1) {
        m.videocodecid = t.data[0] & 0x0F;
        m.hasVideo = 1;
        ReadPictureSize(t.data[0] & 0x0F, t.data + 1, t.dataSize - 1, m);
      }
      if (IsKeyframe(t)) {
        m.canSeekToEnd = 1;
        ++m.keyframeCount;
        m.lastkeyframetimestamp = t.time;
      } else {
        m.canSeekToEnd = 0;
      }
      m.lastvideoframetimestamp = t.time;
      ++videoTags;
    }
    m.lasttimestamp = t.time;
  }
  m.duration = m.lasttimestamp;
  if (m.keyframeCount > 0) {
    m.hasKeyframes = 1;
    m.filepositions.assign(m.keyframeCount, 0);
    m.times.assign(m.keyframeCount, 0);
  }
  if (m.duration > 0) {
    if (videoTags > 0) m.framerate = videoTags / m.duration;
    if (videoPayload > 0) m.videodatarate = videoPayload * 8 / 1024 / m.duration;
    if (audioPayload > 0) m.audiodatarate = audioPayload * 8 / 1024 / m.duration;
  }
}

void SecondPass(const std::uint8_t* file, long long size) {
  FlvMetaState& m = g_flvMeta;
  double s = 0;
  int k = 0, c = 0;
  TagWalker walker(file, size);
  FlvTag t;
  while (walker.Next(&t)) {
    if (t.type == kVideo && IsKeyframe(t) && k < m.keyframeCount) {
      m.filepositions[k] = s;
      m.times[k] = t.time;
      ++k;
    }
    if (t.type == kAudio || t.type == kVideo) s += t.bytes;
    if (t.type == kVideo && m.onLastSecond && m.lastSecondAfterVideoTag == 0 &&
        m.lastvideoframetimestamp - 1 > 1) {
      ++c;
      if (m.lastvideoframetimestamp - 1 < t.time) {
        m.lastSecondAfterVideoTag = c;
        s += m.lastSecondTotal;
      }
    }
  }
}

// Script data in AMF0.
class Amf {
 public:
  explicit Amf(std::vector<std::uint8_t>& out) : out_(out) {}
  void U8(int v) { out_.push_back(static_cast<std::uint8_t>(v)); }
  void U16(unsigned v) { U8(v >> 8), U8(v); }
  void U24(std::uint32_t v) { U8(v >> 16), U8(v >> 8), U8(v); }
  void U32(std::uint32_t v) { U8(v >> 24), U24(v); }
  void Name(const char* s) {
    size_t n = std::strlen(s);
    U16(static_cast<unsigned>(n));
    out_.insert(out_.end(), s, s + n);
  }
  void String(const char* s) { U8(2), Name(s); }
  void Number(double v) {
    std::uint64_t bits;
    std::memcpy(&bits, &v, 8);
    U8(0);
    for (int i = 7; i >= 0; --i) U8(static_cast<int>(bits >> (8 * i)));
  }
  void Bool(int v) { U8(1), U8(v & 1); }
  void End() { U8(0), U8(0), U8(9); }
  void Prop(const char* name, double v) { Name(name), Number(v), ++count; }
  void PropBool(const char* name, int v) { Name(name), Bool(v), ++count; }
  void PropString(const char* name, const char* v) { Name(name), String(v), ++count; }
  int count = 0;

 private:
  std::vector<std::uint8_t>& out_;
};

// A script tag around the body; returns its total size.
int WriteScriptTag(std::vector<std::uint8_t>& out, std::uint32_t ms, const std::vector<std::uint8_t>& body) {
  Amf a(out);
  a.U8(kScript);
  a.U24(static_cast<std::uint32_t>(body.size()));
  a.U24(ms & 0xFFFFFF);
  a.U8(static_cast<int>(ms >> 24));
  a.U24(0);
  out.insert(out.end(), body.begin(), body.end());
  a.U32(static_cast<std::uint32_t>(kTagHeader + body.size()));
  return static_cast<int>(kTagOverhead + body.size());
}

int WriteMetaData(std::vector<std::uint8_t>& out) {
  FlvMetaState& m = g_flvMeta;
  std::vector<std::uint8_t> props;
  Amf p(props);
  if (m.creator[0] != '\0') p.PropString("creator", m.creator);
  p.PropString("metadatacreator", m.metadatacreator);
  p.PropBool("hasKeyframes", m.hasKeyframes);
  p.PropBool("hasVideo", m.hasVideo);
  p.PropBool("hasAudio", m.hasAudio);
  p.PropBool("hasMetadata", m.hasMetadata);
  p.PropBool("canSeekToEnd", m.canSeekToEnd);
  p.Prop("duration", m.duration);
  p.Prop("datasize", m.datasize);
  if (m.hasVideo) {
    p.Prop("videosize", m.videosize);
    p.Prop("videocodecid", m.videocodecid);
    if (m.width != 0) p.Prop("width", m.width);
    if (m.height != 0) p.Prop("height", m.height);
    p.Prop("framerate", m.framerate);
    p.Prop("videodatarate", m.videodatarate);
  }
  if (m.hasAudio) {
    p.Prop("audiosize", m.audiosize);
    p.Prop("audiocodecid", m.audiocodecid);
    p.Prop("audiosamplerate", m.audiosamplerate);
    p.Prop("audiosamplesize", m.audiosamplesize);
    p.PropBool("stereo", m.stereo);
    p.Prop("audiodatarate", m.audiodatarate);
  }
  p.Prop("filesize", m.filesize);
  p.Prop("lasttimestamp", m.lasttimestamp);
  if (m.hasKeyframes) {
    p.Prop("lastkeyframetimestamp", m.lastkeyframetimestamp);
    p.Prop("lastkeyframelocation", m.lastkeyframelocation);
    p.Name("keyframes");
    p.U8(3);
    p.Name("filepositions");
    p.U8(10);
    p.U32(static_cast<std::uint32_t>(m.filepositions.size()));
    for (double v : m.filepositions) p.Number(v);
    p.Name("times");
    p.U8(10);
    p.U32(static_cast<std::uint32_t>(m.times.size()));
    for (double v : m.times) p.Number(v);
    p.End();
    ++p.count;
  }
  p.End();
  std::vector<std::uint8_t> body;
  Amf b(body);
  b.String("onMetaData");
  b.U8(8);
  b.U32(static_cast<std::uint32_t>(p.count));
  body.insert(body.end(), props.begin(), props.end());
  m.metaPropertyCount = p.count;
  m.metaDataSize = static_cast<int>(body.size());
  return WriteScriptTag(out, 0, body);
}

int WriteEvent(std::vector<std::uint8_t>& out, const char* name, double time, int* dataSize) {
  std::vector<std::uint8_t> body;
  Amf b(body);
  b.String(name);
  b.U8(8);
  b.U32(0);
  b.End();
  *dataSize = static_cast<int>(body.size());
  return WriteScriptTag(out, static_cast<std::uint32_t>(time * 1000), body);
}

bool WriteAll(int fd, const std::uint8_t* p, size_t n) {
  while (n > 0) {
    ssize_t w = ::write(fd, p, n);
    if (w <= 0) return false;
    p += w;
    n -= static_cast<size_t>(w);
  }
  return true;
}

void WriteFile(int fd, const std::uint8_t* file, long long size) {
  FlvMetaState& m = g_flvMeta;
  std::vector<std::uint8_t> out;
  const std::uint8_t header[kFileHeader] = {
      'F', 'L', 'V', 1, static_cast<std::uint8_t>((m.hasAudio ? 4 : 0) | (m.hasVideo ? 1 : 0)), 0, 0, 0, 9,
      0,   0,   0,   0};
  out.insert(out.end(), header, header + kFileHeader);
  WriteMetaData(out);
  WriteAll(fd, out.data(), out.size());
  int videoIndex = 0;
  TagWalker walker(file, size);
  FlvTag t;
  while (walker.Next(&t)) {
    if (t.type != kAudio && t.type != kVideo) continue;
    WriteAll(fd, t.data - kTagHeader, static_cast<size_t>(t.bytes));
    if (t.type != kVideo || ++videoIndex != m.lastSecondAfterVideoTag) continue;
    out.clear();
    WriteEvent(out, "onLastSecond", t.time, &m.lastSecondDataSize);
    WriteAll(fd, out.data(), out.size());
  }
}

bool SameFile(const struct stat& a, const char* path) {
  struct stat b {};
  return ::stat(path, &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

std::string XmlEscaped(const char* text) {
  std::string r;
  for (const char* p = text; *p != '\0'; ++p) {
    switch (*p) {
      case '&':
        r += "&amp;";
        break;
      case '<':
        r += "&lt;";
        break;
      case '>':
        r += "&gt;";
        break;
      case '"':
        r += "&quot;";
        break;
      default:
        r += *p;
    }
  }
  return r;
}

}  // namespace

int FlvMetaInjector(const char* inputPath, const char* outputPath) {
  if (inputPath == nullptr || outputPath == nullptr) return -1;
  std::string input = PathToNative(inputPath);
  std::string output = PathToNative(outputPath);
  struct stat st {};
  if (::stat(input.c_str(), &st) != 0) {
    std::fprintf(stderr, "Couldn't stat on %s.\n", inputPath);
    return -11;
  }
  int in = ::open(input.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return -1;
  // Creating the output would truncate the input when both name one file.
  if (SameFile(st, output.c_str())) {
    ::close(in);
    return -2;
  }
  int out = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (out < 0) {
    ::close(in);
    return -2;
  }
  long long size = st.st_size;
  void* view =
      size > 0 ? ::mmap(nullptr, static_cast<size_t>(size), PROT_READ, MAP_PRIVATE, in, 0) : MAP_FAILED;
  if (view == MAP_FAILED) {
    ::close(out);
    ::close(in);
    return -3;
  }
  const auto* file = static_cast<const std::uint8_t*>(view);
  int rc = 0;
  if (size < 3 || std::memcmp(file, "FLV", 3) != 0) {
    rc = -5;
  } else {
    InitState(nullptr, 1);
    FirstPass(file, size);
    std::vector<std::uint8_t> measure;
    FlvMetaState& m = g_flvMeta;
    int metaTotal = WriteMetaData(measure);
    m.lastSecondTotal = WriteEvent(measure, "onLastSecond", 0, &m.lastSecondDataSize);
    m.lastKeyframeTotal = WriteEvent(measure, "onLastKeyframe", 0, &m.lastKeyframeDataSize);
    if (m.hasKeyframes) {
      SecondPass(file, size);
      for (double& position : m.filepositions) position += metaTotal + kFileHeader;
      m.lastkeyframelocation = m.filepositions.back();
    }
    // The onLastSecond tag counts only where one is written.
    m.filesize =
        metaTotal + kFileHeader + m.datasize + (m.lastSecondAfterVideoTag > 0 ? m.lastSecondTotal : 0);
    WriteFile(out, file, size);
  }
  ::munmap(view, static_cast<size_t>(size));
  ::close(out);
  ::close(in);
  return rc;
}

void FlvWriteXml(FILE* out, const char* inputName, const char* outputName) {
  if (out == nullptr) return;
  const FlvMetaState& m = g_flvMeta;
  auto b = [](int v) { return v ? "true" : "false"; };
  auto i = [](double v) { return static_cast<int>(v); };
  const char* name = outputName != nullptr ? outputName : inputName != nullptr ? inputName : "";
  std::fprintf(out, "<?xml version='1.0' encoding='UTF-8'?>\n<fileset>\n<flv name=\"%s\">\n",
               XmlEscaped(name).c_str());
  std::fprintf(out, "<hasKeyframes>%s</hasKeyframes>\n<hasVideo>%s</hasVideo>\n<hasAudio>%s</hasAudio>\n",
               b(m.hasKeyframes), b(m.hasVideo), b(m.hasAudio));
  std::fprintf(out, "<hasMetadata>%s</hasMetadata>\n<hasCuePoints>%s</hasCuePoints>\n", b(m.hasMetadata),
               b(m.hasCuePoints));
  std::fprintf(out, "<canSeekToEnd>%s</canSeekToEnd>\n", b(m.canSeekToEnd));
  std::fprintf(out, "<audiocodecid>%i</audiocodecid>\n<audiosamplerate>%i</audiosamplerate>\n",
               i(m.audiocodecid), i(m.audiosamplerate));
  std::fprintf(out, "<audiodatarate>%i</audiodatarate>\n<audiosamplesize>%i</audiosamplesize>\n",
               i(m.audiodatarate), i(m.audiosamplesize));
  std::fprintf(out, "<audiodelay>%.2f</audiodelay>\n", m.audiodelay);
  std::fprintf(out, "<stereo>%i</stereo>\n<videocodecid>%i</videocodecid>\n", m.stereo, i(m.videocodecid));
  std::fprintf(out, "<framerate>%.2f</framerate>\n", m.framerate);
  std::fprintf(out, "<videodatarate>%i</videodatarate>\n<height>%i</height>\n<width>%i</width>\n",
               i(m.videodatarate), i(m.height), i(m.width));
  std::fprintf(out, "<datasize>%i</datasize>\n<audiosize>%i</audiosize>\n<videosize>%i</videosize>\n",
               i(m.datasize), i(m.audiosize), i(m.videosize));
  std::fprintf(out, "<filesize>%i</filesize>\n", i(m.filesize));
  std::fprintf(out, "<lasttimestamp>%.2f</lasttimestamp>\n", m.lasttimestamp);
  std::fprintf(out, "<lastvideoframetimestamp>%.2f</lastvideoframetimestamp>\n", m.lastvideoframetimestamp);
  std::fprintf(out, "<lastkeyframetimestamp>%.2f</lastkeyframetimestamp>\n", m.lastkeyframetimestamp);
  std::fprintf(out, "<lastkeyframelocation>%i</lastkeyframelocation>\n", i(m.lastkeyframelocation));
  std::fprintf(out, "<keyframes>\n<times>\n");
  for (size_t k = 0; k < m.times.size(); ++k) {
    std::fprintf(out, "<value id=\"%i\">%.2f</value>\n", static_cast<int>(k), m.times[k]);
  }
  std::fprintf(out, "</times>\n<filepositions>\n");
  for (size_t k = 0; k < m.filepositions.size(); ++k) {
    std::fprintf(out, "<value id=\"%i\">%i</value>\n", static_cast<int>(k), i(m.filepositions[k]));
  }
  std::fprintf(out, "</filepositions>\n</keyframes>\n<duration>%.2f</duration>\n</flv>\n</fileset>\n",
               m.duration);
}

void FlvPrintUsage() {
  std::fputs(
      "Usage: FlvMetaInjector -i input.flv [-o output.flv] [-x report.xml] [-c creator] [-l] [-h]\n"
      "  -i  the FLV file to read\n"
      "  -o  the FLV file to write with the injected metadata\n"
      "  -x  write the metadata as XML to this file\n"
      "  -c  the creator text to store\n"
      "  -l  insert an onLastSecond event\n"
      "  -h  this help\n",
      stderr);
}
