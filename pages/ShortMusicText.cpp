/*
 * Builds the refusal message piece by piece from the fit. It gives the start second, the music
 * length needed when the voice starts there, the optional lengths that fit a voice starting at 0,
 * and the music's current length, whole or as a selected part.
 */
#include "pages/ShortMusicText.h"

namespace {

std::string Seconds(int n) {
  return std::to_string(n) + "秒";
}

// The lengths that hold the voice at 0: one length, a range, or none.
std::string AtZero(const MixVoiceFit& fit) {
  // A start of zero or below means no length holds the voice at 0, and the empty string drops that
  // clause.
  if (fit.secondsAtZeroFrom <= 0) return {};
  // Example: a start and end of 30 give "30秒", while 30 to 40 gives "30到40秒".
  if (fit.secondsAtZeroFrom == fit.secondsAtZeroTo) return Seconds(fit.secondsAtZeroFrom);
  return std::to_string(fit.secondsAtZeroFrom) + "到" + Seconds(fit.secondsAtZeroTo);
}

}  // namespace

std::string ShortMusicText(const MixVoiceFit& fit, const MixSession::MusicLength& music) {
  std::string text = "广告声音放不进背景音乐，没有合成。";
  const std::string atZero = AtZero(fit), atStart = "第" + Seconds(fit.startSeconds);
  // When the start lies past the end of the music, the at-zero choice comes first; otherwise the
  // at-start need comes first.
  if (fit.startPastEnd) {
    text += "开始时间" + atStart + "已在背景音乐结束之后，背景音乐需要";
    if (!atZero.empty()) text += atZero + "（广告声音从第0秒开始），或者";
    text += "至少" + Seconds(fit.secondsAtStart) + "（广告声音从" + atStart + "开始），";
  } else {
    text += "广告声音从" + atStart + "开始，背景音乐至少需要" + Seconds(fit.secondsAtStart) + "，";
    if (!atZero.empty()) text += "或者" + atZero + "（广告声音从第0秒开始），";
  }
  return text + (music.part ? "选中的部分只有" : "现在只有") + Seconds(music.seconds) + "。";
}
