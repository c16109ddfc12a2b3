#include "front/cli/WorkerPool.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <vector>

namespace kanafix::cli {

namespace {

// Both directions carry one fixed-size number first: the caller sends a task
// index, the worker answers with the result's length followed by the result.
using Word = uint64_t;

struct Worker {
  pid_t pid = -1;
  int fd = -1;
  bool busy = false;
  size_t task = 0;
  std::string data;  // what has arrived of the current task's answer
};

bool WriteAll(int fd, const char* data, size_t size) {
  size_t written = 0;
  while (written < size) {
    ssize_t n = ::send(fd, data + written, size - written, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    written += static_cast<size_t>(n);
  }
  return true;
}

// True when size bytes were read; false at the end of the stream or an error.
bool ReadAll(int fd, char* data, size_t size) {
  size_t got = 0;
  while (got < size) {
    ssize_t n = ::read(fd, data + got, size - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    got += static_cast<size_t>(n);
  }
  return true;
}

// The worker's life: tasks until the caller closes its end.
[[noreturn]] void RunChild(const WorkerTasks& tasks, int fd) {
  for (;;) {
    Word task = 0;
    if (!ReadAll(fd, reinterpret_cast<char*>(&task), sizeof task)) ::_exit(0);
    std::string message(sizeof(Word), '\0');
    try {
      message += tasks.run(static_cast<size_t>(task));
    } catch (...) {
      ::_exit(4);
    }
    const Word size = message.size() - sizeof(Word);
    std::memcpy(message.data(), &size, sizeof size);
    if (!WriteAll(fd, message.data(), message.size())) ::_exit(3);
  }
}

std::string DescribeEnd(int status) {
  if (WIFSIGNALED(status)) {
    const int sig = WTERMSIG(status);
    const char* name = ::strsignal(sig);
    return "worker killed by signal " + std::to_string(sig) + (name ? std::string(" (") + name + ")" : "");
  }
  if (WIFEXITED(status)) return "worker exited with status " + std::to_string(WEXITSTATUS(status));
  return "worker ended abnormally";
}

// Closes the caller's end and waits for the worker; how it ended.
std::string Retire(Worker& worker) {
  ::close(worker.fd);
  worker.fd = -1;
  int status = 0;
  pid_t r;
  do {
    r = ::waitpid(worker.pid, &status, 0);
  } while (r < 0 && errno == EINTR);
  if (r < 0) return std::string("cannot wait for the worker: ") + std::strerror(errno);
  return DescribeEnd(status);
}

// True when the whole answer of the current task has arrived.
bool AnswerComplete(const Worker& worker) {
  if (worker.data.size() < sizeof(Word)) return false;
  Word size = 0;
  std::memcpy(&size, worker.data.data(), sizeof size);
  return worker.data.size() - sizeof(Word) >= size;
}

class Pool {
public:
  explicit Pool(const WorkerTasks& tasks)
      : tasks_(tasks), jobs_(tasks.jobs < 1 ? 1 : static_cast<size_t>(tasks.jobs)) {}

  void Run() {
    while (next_ < tasks_.count || !workers_.empty()) {
      HandOutTasks();
      if (workers_.empty()) continue;
      Wait();
      if (tasks_.tick) tasks_.tick();
    }
  }

private:
  // Gives the next tasks to idle workers, starting workers up to the limit.
  void HandOutTasks() {
    for (Worker& worker : workers_) {
      if (!worker.busy && next_ < tasks_.count) Assign(worker, next_++);
    }
    while (workers_.size() < jobs_ && next_ < tasks_.count) {
      const size_t task = next_++;
      std::string error;
      if (!Start(&error)) {
        tasks_.done(task, {false, "", error});
        continue;
      }
      Assign(workers_.back(), task);
    }
    // Workers left idle have nothing more to do.
    for (size_t i = workers_.size(); i-- > 0;) {
      if (!workers_[i].busy) {
        Retire(workers_[i]);
        workers_.erase(workers_.begin() + static_cast<std::ptrdiff_t>(i));
      }
    }
  }

  bool Start(std::string* error) {
    int fds[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) {
      *error = std::string("cannot start a worker: ") + std::strerror(errno);
      return false;
    }
    const pid_t pid = ::fork();
    if (pid < 0) {
      const int e = errno;
      ::close(fds[0]);
      ::close(fds[1]);
      *error = std::string("cannot start a worker: ") + std::strerror(e);
      return false;
    }
    if (pid == 0) {
      // The other workers' sockets belong to the caller alone.
      for (const Worker& w : workers_) ::close(w.fd);
      ::close(fds[0]);
      RunChild(tasks_, fds[1]);
    }
    ::close(fds[1]);
    Worker worker;
    worker.pid = pid;
    worker.fd = fds[0];
    workers_.push_back(std::move(worker));
    return true;
  }

  // A failed send means the worker is gone: its end of the socket then
  // reads as closed, and the task fails with how the worker ended.
  void Assign(Worker& worker, size_t task) {
    worker.busy = true;
    worker.task = task;
    worker.data.clear();
    const Word word = task;
    WriteAll(worker.fd, reinterpret_cast<const char*>(&word), sizeof word);
  }

  void Wait() {
    std::vector<pollfd> polls;
    for (const Worker& w : workers_) polls.push_back({w.fd, POLLIN, 0});
    const int ready = ::poll(polls.data(), polls.size(), tasks_.tickMilliseconds);
    if (ready < 0 && errno != EINTR) {
      // poll itself failed: read each socket in turn (reads block until data).
      for (pollfd& p : polls) p.revents = POLLIN;
    }
    for (size_t i = polls.size(); i-- > 0;) {
      if (polls[i].revents & (POLLIN | POLLHUP | POLLERR)) Read(i);
    }
  }

  void Read(size_t index) {
    Worker& worker = workers_[index];
    char buffer[65536];
    const ssize_t n = ::read(worker.fd, buffer, sizeof buffer);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) return;
    if (n > 0) {
      worker.data.append(buffer, static_cast<size_t>(n));
      if (!AnswerComplete(worker)) return;
      worker.busy = false;
      tasks_.done(worker.task, {true, worker.data.substr(sizeof(Word)), ""});
      worker.data.clear();
      return;
    }
    // The worker's end closed in the middle of a task: it died.
    const size_t task = worker.task;
    std::string failure = Retire(worker);
    workers_.erase(workers_.begin() + static_cast<std::ptrdiff_t>(index));
    tasks_.done(task, {false, "", std::move(failure)});
  }

  const WorkerTasks& tasks_;
  const size_t jobs_;
  std::vector<Worker> workers_;
  size_t next_ = 0;
};

}  // namespace

void RunWorkers(const WorkerTasks& tasks) { Pool(tasks).Run(); }

}  // namespace kanafix::cli
