// Splits a byte stream into lines in one pass over the bytes. A line longer
// than the cap is dropped whole as it streams past, so memory use never
// depends on the input's size.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

constexpr std::size_t MAX_INPUT_LINE = std::size_t(1) << 20;  // bytes, line end excluded

class LineReader {
 public:
  // Blocks until some bytes arrive and returns their count; 0 at the end.
  using Source = std::function<std::size_t(char* buffer, std::size_t size)>;

  explicit LineReader(Source source, std::size_t max_line = MAX_INPUT_LINE)
      : source_(std::move(source)), max_line_(max_line) {}

  // The next line without its line feed (a carriage return before it stays);
  // false at the end of input. A last line without a line feed still counts.
  bool next_line(std::string& line);

 private:
  static constexpr std::size_t CHUNK_SIZE = 16384;

  Source source_;
  std::size_t max_line_;
  char chunk_[CHUNK_SIZE];
  std::size_t chunk_begin_ = 0, chunk_end_ = 0;  // bytes of the chunk not yet looked at
  bool ended_ = false;
};
