// The secret prompt in a real console window: what is typed is not shown, the console's mode
// comes back, and Ctrl-C reaches the program's own handling.

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "support/console_program.h"
#include "support/windows_command_line.h"

namespace veyla::testing {
namespace {

using namespace std::chrono_literals;

std::string PromptChild() {
  return ProgramBesideThisOne("veyla-test-secret-prompt.exe");
}

TEST(Console, ReadsASecretLineWithoutEchoAndGivesTheModeBack) {
  ConsoleProgram child(PromptChild(), {}, ConsoleProgram::Streams::kOutputPipe);
  ASSERT_TRUE(child.WaitForScreen("Password: ", 20s)) << child.Screen();
  // Backspace takes back what it follows, a Chinese character included.
  child.Type("s3cret 密x\b码\r");
  EXPECT_EQ(child.Wait(20s), 0);
  EXPECT_EQ(child.Output(), "ok:s3cret 密码");
  const std::string screen = child.Screen();
  EXPECT_EQ(screen.find("s3cret"), std::string::npos) << screen;
  EXPECT_EQ(screen.find("密"), std::string::npos) << screen;
}

TEST(Console, CtrlCGivesTheModeBackAndReachesTheProgramsHandler) {
  ConsoleProgram child(PromptChild(), {}, ConsoleProgram::Streams::kOutputPipe);
  ASSERT_TRUE(child.WaitForScreen("Password: ", 20s)) << child.Screen();
  child.Type("half\x03");
  EXPECT_EQ(child.Wait(20s), 3);  // the mode given back, and the program's own handler ran
  EXPECT_EQ(child.Output().rfind("error:", 0), 0u);
}

}  // namespace
}  // namespace veyla::testing
