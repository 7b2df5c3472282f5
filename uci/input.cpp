#include "uci/input.h"

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>

#include "uci/line_reader.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <cerrno>
#include <poll.h>
#include <unistd.h>
#endif

namespace {

#if defined(_WIN32)

std::size_t read_standard_input(char* buffer, std::size_t size) {
  const HANDLE handle = GetStdHandle(STD_INPUT_HANDLE);
  const bool pipe = GetFileType(handle) == FILE_TYPE_PIPE;
  for (;;) {
    DWORD got = 0;
    // Consoles, pipes (Windows' own, or a Unix pipe under wine) and files all
    // block here until bytes arrive; any failure, a closed pipe included, ends the input.
    if (!ReadFile(handle, buffer, static_cast<DWORD>(size), &got, nullptr)) return 0;
    if (got > 0 || !pipe) return got;
    // Nothing read from a pipe whose writer is still there: it wrote zero
    // bytes. (A Unix pipe under wine reads nothing at its end, and cannot be peeked.)
    DWORD available = 0;
    if (!PeekNamedPipe(handle, nullptr, 0, nullptr, &available, nullptr)) return 0;
  }
}

#else

std::size_t read_standard_input(char* buffer, std::size_t size) {
  for (;;) {
    const ssize_t got = read(STDIN_FILENO, buffer, size);
    if (got >= 0) return static_cast<std::size_t>(got);
    if (errno == EAGAIN || errno == EWOULDBLOCK) {
      // A parent may hand us a non-blocking descriptor: wait instead of spinning.
      pollfd fd{STDIN_FILENO, POLLIN, 0};
      poll(&fd, 1, -1);
    } else if (errno != EINTR) {
      return 0;
    }
  }
}

#endif

// Lines on their way from the reader thread to the command loop. The loop
// takes the queued lines as one batch, so the two threads meet once per
// batch rather than once per line. The weight of the queue and of the batch
// being handed out is bounded: a thread that gets ahead blocks until the
// loop has worked through its batch.
class LineQueue {
 public:
  void push(std::string line) {
    const std::size_t weight = weight_of(line);
    std::unique_lock<std::mutex> lock(mutex_);
    if (weight_ != 0 && weight_ + weight > MAX_WEIGHT) {
      thread_waits_ = true;
      room_.wait(lock, [&] { return weight_ == 0 || weight_ + weight <= MAX_WEIGHT; });
      thread_waits_ = false;
    }
    weight_ += weight;
    queued_.push_back(std::move(line));
    waiting_.store(true, std::memory_order_release);
    if (loop_waits_) filled_.notify_one();
  }

  void close() {
    std::lock_guard<std::mutex> lock(mutex_);
    closed_ = true;
    waiting_.store(true, std::memory_order_release);
    if (loop_waits_) filled_.notify_one();
  }

  // Called by the command loop only.
  bool pop(std::string& line) {
    if (batch_.empty()) {
      std::unique_lock<std::mutex> lock(mutex_);
      if (queued_.empty() && !closed_) {
        loop_waits_ = true;
        filled_.wait(lock, [&] { return !queued_.empty() || closed_; });
        loop_waits_ = false;
      }
      batch_.swap(queued_);
      batch_weight_ = weight_;
      waiting_.store(closed_, std::memory_order_release);
      if (batch_.empty()) return false;
    }
    line = std::move(batch_.front());
    batch_.pop_front();
    if (batch_.empty()) give_back_batch_room();
    return true;
  }

  // Called by the command loop only, every few thousand nodes of a search: no lock.
  bool ready() const { return !batch_.empty() || waiting_.load(std::memory_order_acquire); }

 private:
  // As soon as the batch is used up, not at the next pop: a search asks
  // ready() before it pops, and a thread waiting for room pushes nothing that
  // would make ready() true.
  void give_back_batch_room() {
    std::lock_guard<std::mutex> lock(mutex_);
    weight_ -= batch_weight_;
    batch_weight_ = 0;
    if (thread_waits_) room_.notify_one();
  }

  static constexpr std::size_t MAX_WEIGHT = 2 * MAX_INPUT_LINE;
  static constexpr std::size_t LINE_OVERHEAD = 64;  // so that empty lines weigh too

  static std::size_t weight_of(const std::string& line) { return line.capacity() + LINE_OVERHEAD; }

  std::mutex mutex_;
  std::condition_variable filled_, room_;
  std::deque<std::string> queued_;
  std::size_t weight_ = 0;  // of the queued lines and the batch
  bool closed_ = false;
  bool thread_waits_ = false, loop_waits_ = false;
  std::atomic<bool> waiting_{false};  // lines queued, or the input closed

  std::deque<std::string> batch_;  // the loop's own: no lock
  std::size_t batch_weight_ = 0;
};

struct StandardInput {
  LineReader reader{read_standard_input};
  LineQueue queue;
  bool threaded = false;  // false: the thread could not start, reads happen in the caller

  void read_all() {
    std::string line;
    while (reader.next_line(line)) queue.push(std::move(line));
    queue.close();
  }
};

// Started on first use, so that the bench and perft modes never touch the
// input. Never destroyed: at exit the thread may still be blocked in a read.
StandardInput& standard_input() {
  static StandardInput* const input = [] {
    StandardInput* created = new StandardInput;
    try {
      std::thread(&StandardInput::read_all, created).detach();
      created->threaded = true;
    } catch (const std::system_error&) {
    }
    return created;
  }();
  return *input;
}

}  // namespace

bool read_input_line(std::string& line) {
  StandardInput& input = standard_input();
  if (!input.threaded) return input.reader.next_line(line);
  return input.queue.pop(line);
}

bool input_line_ready() {
  StandardInput& input = standard_input();
  // Without the thread the input cannot be watched; saying "ready" lets a
  // search hear the next line, even though it waits for it.
  return !input.threaded || input.queue.ready();
}
