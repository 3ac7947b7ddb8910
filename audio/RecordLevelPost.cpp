#include "audio/RecordLevelPost.h"

bool RecordLevelPost::Offer(LPARAM packed) {
  latest_.store(packed);
  return !posted_.exchange(true);
}

// The flag is cleared before the level is read: a level stored after the read finds the flag
// clear and posts again, so the newest level is always shown.
LPARAM RecordLevelPost::Take(LPARAM carried) {
  if (!posted_.exchange(false)) return carried;
  return latest_.load();
}
