#include "uci/input.h"

#include <cstddef>

#if defined(_WIN32)
#include <windows.h>
#else
#include <cerrno>
#include <poll.h>
#include <unistd.h>
#endif

namespace {

std::string pending;  // bytes read but not yet handed out as lines
bool input_ended = false;

#if defined(_WIN32)

HANDLE input_handle() { return GetStdHandle(STD_INPUT_HANDLE); }

// Blocks until some input arrives; returns the byte count, 0 at the end.
std::size_t read_some(char* buffer, std::size_t size) {
  DWORD got = 0;
  if (!ReadFile(input_handle(), buffer, static_cast<DWORD>(size), &got, nullptr)) return 0;
  return got;
}

bool descriptor_ready() {
  const HANDLE handle = input_handle();
  switch (GetFileType(handle)) {
    case FILE_TYPE_PIPE: {
      DWORD available = 0;
      // A failing peek means the writer has gone: the read will report the end.
      if (!PeekNamedPipe(handle, nullptr, 0, nullptr, &available, nullptr)) return true;
      return available > 0;
    }
    case FILE_TYPE_CHAR: {
      // A console read returns only once the line is entered, so wait for Enter.
      INPUT_RECORD records[128];
      DWORD count = 0;
      if (!PeekConsoleInputA(handle, records, 128, &count)) return true;
      for (DWORD i = 0; i < count; ++i)
        if (records[i].EventType == KEY_EVENT && records[i].Event.KeyEvent.bKeyDown &&
            records[i].Event.KeyEvent.wVirtualKeyCode == VK_RETURN)
          return true;
      return false;
    }
    default:
      return true;  // files are always ready
  }
}

#else

std::size_t read_some(char* buffer, std::size_t size) {
  for (;;) {
    const ssize_t got = read(STDIN_FILENO, buffer, size);
    if (got >= 0) return static_cast<std::size_t>(got);
    if (errno != EINTR) return 0;
  }
}

bool descriptor_ready() {
  pollfd fd{STDIN_FILENO, POLLIN, 0};
  // Errors and hang-ups count as ready: the read then reports the end.
  return poll(&fd, 1, 0) != 0;
}

#endif

bool fill_buffer() {
  char chunk[4096];
  const std::size_t got = read_some(chunk, sizeof(chunk));
  if (got == 0) {
    input_ended = true;
    return false;
  }
  pending.append(chunk, got);
  return true;
}

}  // namespace

bool read_input_line(std::string& line) {
  std::size_t end;
  while ((end = pending.find('\n')) == std::string::npos) {
    if (input_ended || !fill_buffer()) {
      if (pending.empty()) return false;
      line.swap(pending);  // a last line without its line end
      pending.clear();
      return true;
    }
  }
  line.assign(pending, 0, end);
  pending.erase(0, end + 1);
  return true;
}

bool input_line_ready() {
  if (input_ended || pending.find('\n') != std::string::npos) return true;
  while (descriptor_ready()) {
    if (!fill_buffer()) return true;
    if (pending.find('\n') != std::string::npos) return true;
  }
  return false;
}
