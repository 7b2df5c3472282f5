#include "tests/program_runner.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#if !defined(_WIN32)
#include <sys/wait.h>
#endif

namespace {

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

ProgramRun run_program(const std::string& arguments, const std::string& input) {
  // Tests may run in parallel processes: name the files after the test.
  static int run_number = 0;
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  const std::string stem = std::string("run_") + test->test_suite_name() + "_" + test->name() + "_" +
                           std::to_string(++run_number);
  const std::string in_path = stem + ".in", out_path = stem + ".out", err_path = stem + ".err";
  std::ofstream(in_path, std::ios::binary) << input;

  const std::string command = std::string(VANTRAL_PROGRAM_COMMAND) + (arguments.empty() ? "" : " " + arguments) +
                              " < " + in_path + " > " + out_path + " 2> " + err_path;
  ProgramRun run;
#if defined(_WIN32)
  // Under wine, with several suites starting programs at once, the shell now
  // and then fails to start one and answers "not recognised" (9009) without
  // having run it. The program itself never exits with that status.
  const int shell_could_not_start = 9009;
  int status = std::system(command.c_str());
  for (int retry = 0; retry < 3 && status == shell_could_not_start; ++retry) status = std::system(command.c_str());
  run.exit_status = status;
#else
  const int status = std::system(command.c_str());
  run.exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
#endif
  run.raw_output = read_file(out_path);
  run.error_output = read_file(err_path);
  std::istringstream lines(run.raw_output);
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    run.lines.push_back(line);
  }
  std::remove(in_path.c_str());
  std::remove(out_path.c_str());
  std::remove(err_path.c_str());
  return run;
}
