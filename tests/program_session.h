// Runs a program as a GUI does: its standard input a pipe (or a terminal, a
// console) written into while the program runs, and its output read back as
// it comes. A session that stalls fails after a generous deadline instead of
// hanging the caller. The tests run the built program (program_session_gtest.cpp
// ties a session to the running test); the stress runs any program it is given.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

enum class InputKind {
  PIPE,               // a pipe of the platform's own
  NONBLOCKING_PIPE,   // POSIX: a pipe with O_NONBLOCK set by the parent
  TERMINAL,           // POSIX: a terminal; under wine: a console on a terminal
  UNIX_PIPE_UNDER_WINE,
};

class ProgramSession {
 public:
  // False, with the reason in `why`, when this kind of input cannot be made here.
  static bool available(InputKind kind, std::string& why);

  // The built program, its files named after the running test, which fails
  // when a line cannot be sent.
  explicit ProgramSession(InputKind kind);
#if !defined(_WIN32)
  // `program` fed through a pipe, its standard output and error going to the
  // files `file_stem`.out and .err; every wait ends after `wait_limit`.
  ProgramSession(const std::string& program, const std::string& file_stem, std::chrono::seconds wait_limit);
#endif
  ~ProgramSession();
  ProgramSession(const ProgramSession&) = delete;
  ProgramSession& operator=(const ProgramSession&) = delete;

  bool started() const { return started_; }

  // Writes one command line, ended the way this kind of input ends a line.
  // False when the program does not take it (a stalled one by the deadline).
  bool send(const std::string& command);
  void close_input();

  // Waits for the next output line that starts with `prefix` and returns it;
  // empty when the program exits or the deadline passes first. Lines passed
  // over on the way are kept in skipped().
  std::string wait_for_line(const std::string& prefix);
  const std::vector<std::string>& skipped() const { return skipped_; }
  std::vector<std::string> take_skipped();

  // The exit status, or -1 when the program did not exit normally (one still
  // running at the deadline is killed: timed_out()).
  int wait_for_exit();
  bool timed_out() const { return timed_out_; }

  // Once the program has exited: the output lines not yet handed out, a last
  // one without its line end included, and everything it wrote on standard
  // error (when that has a file of its own).
  std::vector<std::string> remaining_lines();
  std::string error_output() const;

#if !defined(_WIN32)
  int pid() const { return pid_; }
#endif

 private:
  struct Setup {
    InputKind kind;
    std::string program_path;
    std::string emulator;     // what starts the program from a shell; empty natively
    std::string output_path;
    std::string error_path;   // empty: standard error is the caller's
    std::chrono::seconds wait_limit;
    void (*on_failed_send)(const std::string& command);  // may be null
  };
  explicit ProgramSession(const Setup& setup);

  std::string shell_command(const std::string& output, const std::string& on_terminal = "") const;
  bool read_more_output();
  bool write_line(const std::string& text);
#if defined(_WIN32)
  bool start_through_unix();
#endif
  bool running();
  void kill_program();  // one still running after the deadline

  Setup setup_;
  std::string output_path_;
  bool started_ = false;
  bool exited_ = false;
  bool timed_out_ = false;
  int exit_status_ = -1;
  std::string output_;                 // read from the output file, less the lines handed out
  std::size_t output_read_ = 0;        // bytes of the output file read so far
  std::size_t next_line_ = 0;          // offset in output_ of the first line not yet handed out
  std::vector<std::string> skipped_;
#if defined(_WIN32)
  void* process_ = nullptr;  // the program itself, or nothing when started through Unix
  void* input_ = nullptr;
  std::string status_path_;  // through Unix: holds the exit status once the program has ended
#else
  int pid_ = -1;
  int input_ = -1;
#endif
};
