#include "tests/program_session.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <thread>

#if defined(_WIN32)
#include <windows.h>
#else
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace {

// Output is looked for again after a pause that starts short, so that a quick
// reply is seen at once, and grows to a limit, so that a long wait costs little.
class PollPause {
 public:
  void wait() {
    std::this_thread::sleep_for(pause_);
    pause_ = std::min(pause_ * 2, LONGEST);
  }

 private:
  static constexpr std::chrono::microseconds LONGEST{10000};
  std::chrono::microseconds pause_{50};
};

#if defined(_WIN32)
constexpr auto START_DEADLINE = std::chrono::seconds(30);

bool under_wine() {
  const HMODULE ntdll = GetModuleHandleA("ntdll.dll");
  return ntdll && GetProcAddress(ntdll, "wine_get_version");
}
#endif

}  // namespace

// The shell command that starts the program with its output going to
// `output`; `on_terminal` runs first on the terminal of a TERMINAL session.
std::string ProgramSession::shell_command(const std::string& output, const std::string& on_terminal) const {
  const std::string program =
      setup_.emulator.empty() ? setup_.program_path : setup_.emulator + " " + setup_.program_path;
  std::string run = "exec " + program + " > " + output;
  if (!setup_.error_path.empty()) run += " 2> " + setup_.error_path;
  // script(1) runs the program on a terminal of its own, fed from script's input.
  if (setup_.kind == InputKind::TERMINAL) return "exec script -qefc '" + on_terminal + run + "' /dev/null > /dev/null";
  return run;
}

#if defined(_WIN32)

bool ProgramSession::available(InputKind kind, std::string& why) {
  switch (kind) {
    case InputKind::PIPE:
      return true;
    case InputKind::NONBLOCKING_PIPE:
      why = "a POSIX descriptor flag";
      return false;
    case InputKind::TERMINAL:
    case InputKind::UNIX_PIPE_UNDER_WINE:
      // Under wine a Windows program can start Unix programs: a shell, which
      // starts the program through wine with a Unix pipe or a terminal (on
      // which wine gives the program a console) for its input.
      if (under_wine()) return true;
      why = "needs wine's Unix side";
      return false;
  }
  return false;
}

namespace {

std::string unix_path(const std::string& windows_path) {
  using Converter = char*(__cdecl*)(const WCHAR*);
  const auto convert = reinterpret_cast<Converter>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name")));
  char full[MAX_PATH];
  WCHAR wide[MAX_PATH];
  if (!convert || !GetFullPathNameA(windows_path.c_str(), MAX_PATH, full, nullptr) ||
      !MultiByteToWideChar(CP_ACP, 0, full, -1, wide, MAX_PATH))
    return windows_path;
  char* converted = convert(wide);
  if (!converted) return windows_path;
  const std::string result = converted;
  HeapFree(GetProcessHeap(), 0, converted);
  return result;
}

const char* const END_OF_INPUT = "end-of-input";

bool wait_for_file(const std::string& path, std::chrono::steady_clock::time_point deadline) {
  PollPause pause;
  while (GetFileAttributesA(path.c_str()) == INVALID_FILE_ATTRIBUTES) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    pause.wait();
  }
  return true;
}

// Starts a Unix shell command. Wine gives a Unix program started from here
// the Unix process's own standard streams, not the handles of the start-up
// information, and no process handle to wait on: the command talks through
// named files only.
bool start_unix_command(const std::string& command) {
  std::string line = "/bin/sh -c \"" + command + "\"";
  STARTUPINFOA startup{};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION process{};
  if (!CreateProcessA(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
    return false;
  if (process.hThread) CloseHandle(process.hThread);
  if (process.hProcess) CloseHandle(process.hProcess);
  return true;
}

}  // namespace

// The test writes into a named pipe that the shell holds open. sed passes the
// lines on to the program (through a Unix pipe, or through script's terminal)
// and ends its output at END_OF_INPUT, as a closed pipe would.
bool ProgramSession::start_through_unix() {
  const std::string fifo_path = output_path_ + ".in", open_path = output_path_ + ".open";
  const std::string terminal_ready_path = output_path_ + ".ready";
  status_path_ = output_path_ + ".status";
  for (const std::string& path : {fifo_path, open_path, terminal_ready_path, status_path_})
    std::remove(path.c_str());
  const std::string fifo = unix_path(fifo_path), status = unix_path(status_path_);
  const std::string output = unix_path(output_path_);
  // Wine's console takes a carriage return for Enter only once it has put the
  // terminal in raw mode; bytes that came earlier would have had their
  // carriage returns turned into line feeds. So the terminal starts raw, and
  // the test writes only once it is.
  const std::string program =
      setup_.kind == InputKind::TERMINAL
          ? shell_command(output, "stty raw -echo && touch " + unix_path(terminal_ready_path) + " && ")
          : shell_command(output);
  const std::string pass_lines = "sed -u '/^" + std::string(END_OF_INPUT) + "$/Q' <&3 3<&-";
  const std::string save_status = "echo $? > " + status + ".part; mv " + status + ".part " + status;
  const std::string command = "exec < /dev/null > /dev/null 2>&1; mkfifo " + fifo + " && exec 3<> " + fifo +
                              " && touch " + unix_path(open_path) + " && " + pass_lines + " | { (" + program +
                              ") 3<&-; " + save_status + "; }; rm -f " + fifo;
  const auto deadline = std::chrono::steady_clock::now() + START_DEADLINE;
  if (!start_unix_command(command) || !wait_for_file(open_path, deadline)) return false;
  std::remove(open_path.c_str());
  const HANDLE input = CreateFileA(fifo_path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                   OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (input == INVALID_HANDLE_VALUE) return false;
  input_ = input;
  const bool ready = setup_.kind != InputKind::TERMINAL || wait_for_file(terminal_ready_path, deadline);
  std::remove(terminal_ready_path.c_str());
  if (!ready) close_input();
  return ready;
}

ProgramSession::ProgramSession(const Setup& setup) : setup_(setup), output_path_(setup.output_path) {
  SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  if (setup.kind != InputKind::PIPE) {
    // Now and then a Unix program started from wine never runs: try again,
    // with files of its own in case the first one still wakes up.
    for (int attempt = 0; attempt < 3 && !started_; ++attempt) {
      if (attempt > 0) {
        std::cout << "[   NOTE   ] the shell did not start, starting it again\n";
        output_path_ = setup.output_path + "." + std::to_string(attempt);
      }
      started_ = start_through_unix();
    }
    return;
  }

  HANDLE read_end = nullptr, write_end = nullptr;
  if (!CreatePipe(&read_end, &write_end, &inherited, 0)) return;
  SetHandleInformation(write_end, HANDLE_FLAG_INHERIT, 0);
  input_ = write_end;
  std::string command = "\"" + setup.program_path + "\"";
  const HANDLE output = CreateFileA(output_path_.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    &inherited, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  STARTUPINFOA startup{};
  startup.cb = sizeof(startup);
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = read_end;
  startup.hStdOutput = output;
  startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  PROCESS_INFORMATION process{};
  started_ = output != INVALID_HANDLE_VALUE &&
             CreateProcessA(nullptr, &command[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process);
  CloseHandle(read_end);
  if (output != INVALID_HANDLE_VALUE) CloseHandle(output);
  if (!started_) return;
  CloseHandle(process.hThread);
  process_ = process.hProcess;
}

ProgramSession::~ProgramSession() {
  if (process_ && !exited_) TerminateProcess(process_, 1);
  if (process_) {
    WaitForSingleObject(process_, 10000);
    CloseHandle(process_);
  }
  // A program started through Unix that still runs sees its input end here.
  close_input();
  std::remove(output_path_.c_str());
  if (!status_path_.empty()) std::remove(status_path_.c_str());
}

bool ProgramSession::send(const std::string& command) {
  // A console's Enter key arrives through the terminal as a carriage return;
  // sed passes a line on at its line feed, which the console then takes as
  // the first character of the next line: white space to the program.
  const std::string text = command + (setup_.kind == InputKind::TERMINAL ? "\r\n" : "\n");
  DWORD written = 0;
  const bool sent = input_ && WriteFile(input_, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) &&
                    written == text.size();
  if (!sent && setup_.on_failed_send) setup_.on_failed_send(command);
  return sent;
}

void ProgramSession::close_input() {
  if (!input_) return;
  if (!status_path_.empty()) {
    const std::string end = std::string(END_OF_INPUT) + "\n";
    DWORD written = 0;
    WriteFile(input_, end.data(), static_cast<DWORD>(end.size()), &written, nullptr);
  }
  CloseHandle(input_);
  input_ = nullptr;
}

bool ProgramSession::running() {
  if (exited_ || !started_) return false;
  if (process_) {
    if (WaitForSingleObject(process_, 0) != WAIT_OBJECT_0) return true;
    DWORD status = 0;
    GetExitCodeProcess(process_, &status);
    exit_status_ = static_cast<int>(status);
  } else {
    std::ifstream status(status_path_);
    if (!(status >> exit_status_)) return true;
  }
  exited_ = true;
  return false;
}

void ProgramSession::kill_program() {
  if (!process_) return;
  TerminateProcess(process_, 1);
  WaitForSingleObject(process_, 10000);
}

#else

bool ProgramSession::available(InputKind kind, std::string& why) {
  switch (kind) {
    case InputKind::PIPE:
    case InputKind::NONBLOCKING_PIPE:
      return true;
    case InputKind::TERMINAL:
      if (access("/usr/bin/script", X_OK) == 0) return true;
      why = "script(1) is not installed";
      return false;
    case InputKind::UNIX_PIPE_UNDER_WINE:
      why = "only for the Windows builds";
      return false;
  }
  return false;
}

ProgramSession::ProgramSession(const std::string& program, const std::string& file_stem,
                               std::chrono::seconds wait_limit)
    : ProgramSession(Setup{InputKind::PIPE, program, "", file_stem + ".out", file_stem + ".err", wait_limit, nullptr}) {}

ProgramSession::ProgramSession(const Setup& setup) : setup_(setup), output_path_(setup.output_path) {
  std::signal(SIGPIPE, SIG_IGN);  // a program that died must fail the session, not end the caller
  int ends[2];
  // Close-on-exec from the start: a program that another thread starts
  // meanwhile must not hold this pipe open, or its end would never be seen.
  if (pipe2(ends, O_CLOEXEC) != 0) return;
  if (setup.kind == InputKind::NONBLOCKING_PIPE) fcntl(ends[0], F_SETFL, fcntl(ends[0], F_GETFL) | O_NONBLOCK);
  // The writing end does not block, so that a send to a stalled program ends at the deadline.
  fcntl(ends[1], F_SETFL, fcntl(ends[1], F_GETFL) | O_NONBLOCK);
  const std::string command = shell_command(output_path_);
  // Spawned, not forked: a fork copies the page tables of the whole caller,
  // which for a sanitized stress run holding a large heap costs more than the
  // session itself.
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, ends[0], STDIN_FILENO);  // the copy is inherited
  const char* const argv[] = {"sh", "-c", command.c_str(), nullptr};
  pid_t pid = -1;
  if (posix_spawn(&pid, "/bin/sh", &actions, nullptr, const_cast<char* const*>(argv), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  pid_ = pid;
  close(ends[0]);
  input_ = ends[1];
  started_ = pid_ > 0;
}

ProgramSession::~ProgramSession() {
  if (pid_ > 0 && !exited_) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  close_input();
  std::remove(output_path_.c_str());
  if (!setup_.error_path.empty()) std::remove(setup_.error_path.c_str());
}

bool ProgramSession::send(const std::string& command) {
  const std::string text = command + "\n";
  const auto deadline = std::chrono::steady_clock::now() + setup_.wait_limit;
  std::size_t done = 0;
  while (input_ >= 0 && done < text.size()) {
    const ssize_t wrote = write(input_, text.data() + done, text.size() - done);
    if (wrote > 0) {
      done += static_cast<std::size_t>(wrote);
      continue;
    }
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote < 0 && errno != EAGAIN) break;  // the program no longer reads
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
    if (left <= 0) break;
    pollfd room{input_, POLLOUT, 0};
    poll(&room, 1, static_cast<int>(std::min<long long>(left, 1000)));
  }
  const bool sent = done == text.size();
  if (!sent && setup_.on_failed_send) setup_.on_failed_send(command);
  return sent;
}

void ProgramSession::close_input() {
  if (input_ >= 0) close(input_);
  input_ = -1;
}

bool ProgramSession::running() {
  if (exited_ || pid_ <= 0) return false;
  int status = 0;
  if (waitpid(pid_, &status, WNOHANG) == 0) return true;
  exit_status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  exited_ = true;
  return false;
}

void ProgramSession::kill_program() {
  kill(pid_, SIGKILL);
  waitpid(pid_, nullptr, 0);
}

#endif

int ProgramSession::wait_for_exit() {
  const auto deadline = std::chrono::steady_clock::now() + setup_.wait_limit;
  PollPause pause;
  while (running() && std::chrono::steady_clock::now() < deadline) pause.wait();
  if (running()) {
    kill_program();
    exited_ = true;
    timed_out_ = true;
    return -1;
  }
  return exit_status_;
}

bool ProgramSession::read_more_output() {
  std::ifstream in(output_path_, std::ios::binary);
  in.seekg(static_cast<std::streamoff>(output_read_));
  // Lines handed out are let go: a long session writes a lot.
  output_.erase(0, next_line_);
  next_line_ = 0;
  char buffer[4096];
  bool got = false;
  while (in.read(buffer, sizeof(buffer)) || in.gcount() > 0) {
    output_.append(buffer, static_cast<std::size_t>(in.gcount()));
    output_read_ += static_cast<std::size_t>(in.gcount());
    got = true;
  }
  return got;
}

std::string ProgramSession::wait_for_line(const std::string& prefix) {
  const auto deadline = std::chrono::steady_clock::now() + setup_.wait_limit;
  PollPause pause;
  for (;;) {
    const std::size_t end = output_.find('\n', next_line_);
    if (end != std::string::npos) {
      std::string line = output_.substr(next_line_, end - next_line_);
      next_line_ = end + 1;
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (line.compare(0, prefix.size(), prefix) == 0) return line;
      skipped_.push_back(line);
      continue;
    }
    if (read_more_output()) continue;
    // Output written just before the exit is read once more, then nothing is left.
    if (!running() && !read_more_output()) return "";
    if (std::chrono::steady_clock::now() >= deadline) return "";
    pause.wait();
  }
}

std::vector<std::string> ProgramSession::take_skipped() {
  std::vector<std::string> lines;
  lines.swap(skipped_);
  return lines;
}

std::vector<std::string> ProgramSession::remaining_lines() {
  while (read_more_output()) {
  }
  std::vector<std::string> lines;
  for (std::size_t start = next_line_; start < output_.size();) {
    std::size_t end = output_.find('\n', start);
    if (end == std::string::npos) end = output_.size();
    lines.push_back(output_.substr(start, end - start));
    if (!lines.back().empty() && lines.back().back() == '\r') lines.back().pop_back();
    start = end + 1;
  }
  next_line_ = output_.size();
  return lines;
}

std::string ProgramSession::error_output() const {
  if (setup_.error_path.empty()) return "";
  std::ifstream in(setup_.error_path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}
