// Runs a list of tasks in worker processes, at most a given number at a time.
// Each worker is forked from the caller once and then runs task after task,
// each handed to it and answered through a socket, so that what a worker
// builds for one task (a font catalogue, loaded tables) serves the next ones.
// Whatever a task does to process-wide state (locale, open files, a crash)
// stays in the worker: a worker that dies fails only the task it was running,
// and a new worker takes the tasks still to come.
#pragma once
#include <functional>
#include <string>

namespace kanafix::cli {

struct WorkerResult {
  bool completed = false;  // the task returned and its result arrived whole
  std::string data;        // what the task returned (when completed)
  std::string failure;     // otherwise: how the worker ended, e.g. "worker killed by signal 11 (...)"
};

struct WorkerTasks {
  size_t count = 0;
  int jobs = 1;
  // Runs task i in a worker process and returns its result. A worker runs
  // its tasks one after the other; a task that throws ends its worker, and
  // the task fails with "worker exited with status 4".
  std::function<std::string(size_t)> run;
  // Called in the calling process as each task ends, in the order they end.
  std::function<void(size_t, WorkerResult)> done;
  // Called in the calling process about every tickMilliseconds while tasks run.
  std::function<void()> tick;
  int tickMilliseconds = 200;
};

// Runs every task and returns when all have ended and every worker has been
// waited for. The caller must flush its own stdio buffers before (a forked
// child would otherwise inherit them; the workers leave with _exit and never
// flush them).
void RunWorkers(const WorkerTasks& tasks);

}  // namespace kanafix::cli
