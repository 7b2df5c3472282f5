// How a test runs the built program in a session: through the emulator when
// the build needs one, its files named after the test (tests may run in
// parallel processes), a line it cannot send failing the test.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "tests/program_session.h"

namespace {

// Far beyond what any of these sessions needs, even under an emulator.
constexpr auto DEADLINE = std::chrono::seconds(120);

std::string output_file_name() {
  static int session_number = 0;
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  return std::string("session_") + test->test_suite_name() + "_" + test->name() + "_" +
         std::to_string(++session_number) + ".out";
}

void fail_test(const std::string& command) { ADD_FAILURE() << "could not write \"" << command << "\" to the program"; }

}  // namespace

ProgramSession::ProgramSession(InputKind kind)
    : ProgramSession(Setup{kind, VANTRAL_PROGRAM_PATH, VANTRAL_EMULATOR, output_file_name(), "", DEADLINE, fail_test}) {}
