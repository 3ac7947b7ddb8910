// The worker threads the program starts for the main window and its pages. The main window's
// close path stops them and waits for each to end before it frees what they use.
#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>

#include "platform/base/Base.h"

// How StopAndJoin makes a worker end soon, and undoes that once every worker has ended.
struct WorkerStop {
  std::function<void()> stop;
  std::function<void()> resume;
};

class WorkerThreads {
 public:
  // Starts proc(parameter) as AfxBeginThread does and keeps count of it until it returns.
  CWinThread* Start(AFX_THREADPROC proc, LPVOID parameter, int priority = THREAD_PRIORITY_NORMAL,
                    WorkerStop stop = {});
  // Asks every running worker to stop, waits until none runs, then resumes what the stops held.
  // Messages other threads send to the calling thread are served meanwhile, so a worker waiting
  // in SendMessage can finish.
  void StopAndJoin();
  int Running() const;

 private:
  struct Job;
  static UINT Run(LPVOID job);
  void Finished(Job* job);

  mutable std::mutex m_lock;
  std::condition_variable m_changed;
  Job* m_jobs = nullptr;  // the running ones, linked
  int m_running = 0;
};

// The program's one set of workers.
WorkerThreads& ProgramWorkers();
