/*
 * Counts and links the workers started through Start. Each job stays in m_jobs until Finished
 * unlinks and deletes it, either when its procedure returns or when its thread could not start.
 * StopAndJoin runs every job's stop, waits until m_running is 0, then runs each resume. m_lock
 * guards the list and the count, and m_changed signals each finish.
 */
#include "program/WorkerThreads.h"

#include <chrono>
#include <vector>

#include "platform/user/User.h"

struct WorkerThreads::Job {
  WorkerThreads* owner;
  AFX_THREADPROC proc;
  LPVOID parameter;
  WorkerStop stop;
  Job* next = nullptr;
};

CWinThread* WorkerThreads::Start(AFX_THREADPROC proc, LPVOID parameter, int priority, WorkerStop stop) {
  // The job is owned by the list from here until Finished deletes it.
  auto* job = new Job{this, proc, parameter, std::move(stop)};
  {
    std::lock_guard<std::mutex> lock(m_lock);
    job->next = m_jobs;
    m_jobs = job;
    ++m_running;
  }
  CWinThread* thread = AfxBeginThread(&WorkerThreads::Run, job, priority);
  // A thread that did not start is unlinked and uncounted at once, so StopAndJoin never waits for
  // it.
  if (!thread) Finished(job);
  return thread;
}

UINT WorkerThreads::Run(LPVOID p) {
  auto* job = static_cast<Job*>(p);
  const UINT result = job->proc(job->parameter);
  job->owner->Finished(job);
  return result;
}

void WorkerThreads::Finished(Job* job) {
  std::lock_guard<std::mutex> lock(m_lock);
  for (Job** link = &m_jobs; *link; link = &(*link)->next) {
    if (*link == job) {
      *link = job->next;
      break;
    }
  }
  --m_running;
  delete job;
  m_changed.notify_all();
}

int WorkerThreads::Running() const {
  std::lock_guard<std::mutex> lock(m_lock);
  return m_running;
}

void WorkerThreads::StopAndJoin() {
  std::vector<WorkerStop> stops;
  {
    std::lock_guard<std::mutex> lock(m_lock);
    // The stops are copied under the lock and run outside it, since a worker that ends meanwhile
    // needs the lock in Finished.
    for (Job* job = m_jobs; job; job = job->next) stops.push_back(job->stop);
  }
  for (const WorkerStop& s : stops) {
    if (s.stop) s.stop();
  }
  {
    std::unique_lock<std::mutex> lock(m_lock);
    while (m_running > 0) {
      lock.unlock();
      MSG msg;
      // Peeking lets Windows deliver messages other threads sent to this thread; the wait is then
      // limited to 10 ms, so those messages keep being served.
      PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE);
      lock.lock();
      m_changed.wait_for(lock, std::chrono::milliseconds(10));
    }
  }
  // Resumes run only after every worker has ended.
  for (const WorkerStop& s : stops) {
    if (s.resume) s.resume();
  }
}

WorkerThreads& ProgramWorkers() {
  // Never destroyed: workers may still report to it while the process ends.
  static auto* workers = new WorkerThreads;
  return *workers;
}
