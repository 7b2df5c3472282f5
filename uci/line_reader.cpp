/*
 * Each call resumes at chunk_begin_ and asks the source for bytes only when the chunk is used up,
 * so a line may span several chunks.
 */
#include "uci/line_reader.h"

#include <cstring>

bool LineReader::next_line(std::string& line) {
  line.clear();
  bool too_long = false;
  for (;;) {
    if (chunk_begin_ == chunk_end_) {
      if (!ended_) {
        chunk_begin_ = 0;
        chunk_end_ = source_(chunk_, CHUNK_SIZE);
        ended_ = chunk_end_ == 0;
      }
      // ended_ stays set, so later calls return false without asking the source again.
      if (ended_) return !too_long && !line.empty();
    }
    const char* begin = chunk_ + chunk_begin_;
    const std::size_t available = chunk_end_ - chunk_begin_;
    const char* feed = static_cast<const char*>(std::memchr(begin, '\n', available));
    const std::size_t length = feed ? std::size_t(feed - begin) : available;
    chunk_begin_ += feed ? length + 1 : length;
    if (!too_long) {
      // The subtraction cannot wrap, as line never outgrows the cap: with a cap of 10 and 8 bytes
      // held, 2 more fit, 3 do not.
      if (length > max_line_ - line.size()) {
        too_long = true;
        std::string().swap(line);  // no memory kept for the dropped line
      } else {
        line.append(begin, length);
      }
    }
    if (feed) {
      if (!too_long) return true;
      too_long = false;  // the long line is over: the next one starts afresh
    }
  }
}
