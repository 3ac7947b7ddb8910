/*
 * Checks one addition against the list's capacity, the key-word boxes and the joined text length,
 * in that order, and returns the first refusal.
 */
#include "production/model/SegmentLimits.h"

#include <cstring>

namespace {

constexpr char kTitle[] = "添加关键词火短语";
constexpr char kTooMany[] = "添加关键词火短语太多，超过系统范围，添加失败";
constexpr char kTooLong[] = "添加关键词火短语太长，超过系统范围，添加失败";

}  // namespace

SegmentLimitResult CheckSegmentLimits(const SegmentList& list, const char* addedText) {
  if (list.Count() + 1 > SegmentList::kCapacity) return {-1, kTooMany, kTitle};
  // With 127 clips already, 127 + 1 reaches 128 and is refused.
  if (list.ClipSegments() + 1 >= SegmentList::kSlotBoxes) return {-2, kTooMany, kTitle};
  // A null text counts as empty.
  const std::size_t joined = list.JoinedText().size() + std::strlen(addedText != nullptr ? addedText : "");
  if (joined >= kMaxJoinedTextBytes) return {-3, kTooLong, kTitle};
  return {};
}
