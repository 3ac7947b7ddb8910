#include <gtest/gtest.h>

#include <future>
#include <thread>
#include <type_traits>
#include <vector>

#include "program/BusyState.h"

namespace {

// Only the jobs that count themselves in change the state: nothing writes it as a flag.
static_assert(!std::is_assignable_v<BusyState&, int>);

TEST(BusyState, AJobThatEndsNeverClearsAnotherThatRuns) {
  BusyState busy;
  EXPECT_EQ(busy, 0);
  {
    BusyJob fetch(busy);
    EXPECT_EQ(busy, 1);
    {
      BusyJob playback(busy);
      EXPECT_EQ(busy.Jobs(), 2);
    }
    EXPECT_EQ(busy, 1) << "the fetch still runs";
  }
  EXPECT_FALSE(busy);
  BusyJob job(busy);
  EXPECT_EQ(busy, 1);
  job.Release();
  job.Release();
  EXPECT_EQ(busy, 0);
  EXPECT_EQ(busy.Jobs(), 0);
}

TEST(BusyState, ATicketTakenOnOneThreadEndsOnAnother) {
  BusyState busy;
  std::promise<void> go;
  std::shared_future<void> started = go.get_future().share();
  std::vector<std::thread> jobs;
  for (int i = 0; i < 8; ++i) {
    BusyJob ticket(busy);  // counted in before the job's thread runs
    jobs.emplace_back([t = std::move(ticket), started]() mutable {
      started.wait();
      t.Release();
    });
  }
  EXPECT_EQ(busy.Jobs(), 8);
  go.set_value();
  for (std::thread& t : jobs) t.join();
  EXPECT_EQ(busy.Jobs(), 0);
  EXPECT_EQ(busy.load(), 0);
}

}  // namespace
