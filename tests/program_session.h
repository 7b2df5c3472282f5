// Runs the built program as a GUI does: its standard input a pipe (or a
// terminal, a console) that the test writes into while the program runs, and
// its output read back as it comes. A session that stalls fails after a
// generous deadline instead of hanging the suite.
#pragma once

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

  explicit ProgramSession(InputKind kind);
  ~ProgramSession();
  ProgramSession(const ProgramSession&) = delete;
  ProgramSession& operator=(const ProgramSession&) = delete;

  bool started() const { return started_; }

  // Writes one command line, ended the way this kind of input ends a line.
  void send(const std::string& command);
  void close_input();

  // Waits for the next output line that starts with `prefix` and returns it;
  // empty when the program exits or the deadline passes first. Lines passed
  // over on the way are kept in skipped().
  std::string wait_for_line(const std::string& prefix);
  const std::vector<std::string>& skipped() const { return skipped_; }

  // The exit status, or -1 when the program is still running at the deadline
  // (it is then killed).
  int wait_for_exit();

 private:
  bool read_more_output();
#if defined(_WIN32)
  bool start_through_unix();
#endif
  bool running();
  void kill_program();  // one still running after the deadline

  InputKind kind_;
  bool started_ = false;
  bool exited_ = false;
  int exit_status_ = -1;
  std::string output_path_;
  std::string output_;          // read from the output file so far
  std::size_t next_line_ = 0;   // offset of the first line not yet handed out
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
