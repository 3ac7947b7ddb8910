// Another program's clipboard answer, whole or in pieces (INCR), is taken up to the transfer's cap:
// beyond it the answer is refused and what it held is let go, however long the sender keeps sending.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/display/XClipboardTransfer.h"

namespace {

constexpr unsigned long kIncr = 99, kUtf8 = 5;
constexpr size_t kCap = 1000;

// The INCR marker's property as Xlib hands it over: one long, the size to come.
std::string IncrMarker(long announced) {
  return std::string(reinterpret_cast<const char*>(&announced), sizeof announced);
}

// One answer: the property that answered and the pieces after it (the empty end piece included).
struct AnswerCase {
  const char* what;
  unsigned long type;
  std::string first;
  std::vector<std::string> pieces;
  XClipboardTransfer::Step last;
  size_t taken;  // bytes of the answer held at the end
};

TEST(XClipboardTransferTest, AnswersUpToTheCapArriveWholeAndLargerOnesAreRefused) {
  const std::string half(kCap / 2, 'a'), full(kCap, 'b');
  const AnswerCase kCases[] = {
      {"whole, below the cap", kUtf8, half, {}, XClipboardTransfer::Step::kWhole, half.size()},
      {"whole, at the cap", kUtf8, full, {}, XClipboardTransfer::Step::kWhole, kCap},
      {"whole, a byte over the cap", kUtf8, full + "c", {}, XClipboardTransfer::Step::kTooLarge, 0},
      {"in pieces to the cap",
       kIncr,
       IncrMarker(kCap),
       {half, half, ""},
       XClipboardTransfer::Step::kWhole,
       kCap},
      {"in pieces, the marker announcing more than the cap",
       kIncr,
       IncrMarker(kCap + 1),
       {},
       XClipboardTransfer::Step::kTooLarge,
       0},
      {"in pieces, a marker announcing less than comes",
       kIncr,
       IncrMarker(10),
       {half, half, "c"},
       XClipboardTransfer::Step::kTooLarge,
       0},
      {"in pieces, one piece over the cap",
       kIncr,
       IncrMarker(0),
       {full + "c"},
       XClipboardTransfer::Step::kTooLarge,
       0},
  };
  for (const AnswerCase& c : kCases) {
    SCOPED_TRACE(c.what);
    XClipboardTransfer transfer(kIncr, kCap);
    XClipboardTransfer::Step step = transfer.Begin(c.type, c.first);
    for (const std::string& piece : c.pieces) {
      ASSERT_EQ(step, XClipboardTransfer::Step::kMore);
      step = transfer.Add(kUtf8, piece);
    }
    EXPECT_EQ(step, c.last);
    EXPECT_EQ(transfer.Data().size(), c.taken);
  }
}

TEST(XClipboardTransferTest, ASenderThatKeepsSendingIsRefusedAtTheCapWithoutGrowingPastIt) {
  constexpr size_t kBigCap = size_t{1} << 20, kPiece = 60000;
  XClipboardTransfer transfer(kIncr, kBigCap);
  ASSERT_EQ(transfer.Begin(kIncr, IncrMarker(0)), XClipboardTransfer::Step::kMore);
  const std::string piece(kPiece, 'x');
  XClipboardTransfer::Step step = XClipboardTransfer::Step::kMore;
  size_t sent = 0, most = 0;
  // A sender without end: many times the cap, had it not been refused.
  for (int i = 0; i < 1000 && step == XClipboardTransfer::Step::kMore; ++i) {
    step = transfer.Add(kUtf8, piece);
    sent += piece.size();
    most = std::max(most, transfer.Data().capacity());
  }
  EXPECT_EQ(step, XClipboardTransfer::Step::kTooLarge);
  EXPECT_LE(sent, kBigCap + kPiece) << "pieces were taken past the cap";
  EXPECT_LE(most, kBigCap) << "the answer held more room than the cap";
  EXPECT_LT(transfer.Data().capacity(), kPiece) << "the refused answer was kept";
  EXPECT_EQ(transfer.Add(kUtf8, piece), XClipboardTransfer::Step::kTooLarge) << "a refused answer grew again";
  EXPECT_EQ(transfer.Add(kUtf8, ""), XClipboardTransfer::Step::kTooLarge) << "a refused answer ended whole";
  EXPECT_TRUE(transfer.Data().empty());
}

}  // namespace
