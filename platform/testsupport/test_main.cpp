// The main of every test program: GoogleTest's run, and a program, or a part
// of one (q_test's PARTS, cmake/Project.cmake), that runs no test fails,
// naming itself. A part names its tests by a GoogleTest filter, which a
// renamed test leaves matching nothing, and GoogleTest reports a run of no
// test as passed.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// CTest's name of the test (cmake/Project.cmake's q_test_limit sets
// Q_TEST_NAME), or else the program's file name.
std::string TestName(const char* program) {
  if (const char* name = std::getenv("Q_TEST_NAME"); name != nullptr && *name != '\0') return name;
  const std::string path = program != nullptr ? program : "the test program";
  const size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  const int status = RUN_ALL_TESTS();
  if (status != 0 || GTEST_FLAG_GET(list_tests)) return status;
  if (testing::UnitTest::GetInstance()->test_to_run_count() == 0) {
    std::fprintf(stderr, "%s: no test ran: its filter \"%s\" names none of its tests\n", TestName(argv[0]).c_str(),
                 GTEST_FLAG_GET(filter).c_str());
    return 1;
  }
  return 0;
}
