/*
 * Checks how the saved settings are cleared while another instance is closing, using real child
 * processes in place of that instance. ClearSettings has to wait for the process to end, then
 * delete both files, then start the program. If the wait runs out, it throws and the files stay.
 */
#include "gui/core/CommandLineController.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "core/items/settings/AppPaths.h"
#include "platform/Errors.h"
#include "support/TempDir.h"

namespace vant {
namespace {

// A stand-in for the closing instance: a shell that runs `script` and ends.
pid_t StartShell(const std::string& script) {
  const char* argv[] = {"/bin/sh", "-c", script.c_str(), nullptr};
  pid_t pid = 0;
  // posix_spawn does not modify the arguments, which makes the const_cast acceptable. The caller
  // must wait for the returned child.
  EXPECT_EQ(::posix_spawn(&pid, "/bin/sh", nullptr, nullptr, const_cast<char* const*>(argv), environ), 0);
  return pid;
}

class ClearSettingsTest : public ::testing::Test {
 protected:
  ClearSettingsTest() {
    ForgetDataFolder();
    config_ = GetAppPath(apConfigJson);
    methods_ = GetAppPath(apMethodsVant);
    test::WriteFile(config_, "{}");
    test::WriteFile(methods_, "{}");
  }
  ~ClearSettingsTest() override { ForgetDataFolder(); }

  test::TempDir program_;
  std::string config_;
  std::string methods_;
};

// The closing instance writes config.json as it ends; the files must be gone after
// it, and the program restarted only then.
TEST_F(ClearSettingsTest, DeletesTheFilesOnlyAfterTheClosingInstanceEnded) {
  // Deleting before the shell ends would be undone, because the shell writes the file again after
  // half a second.
  const pid_t closing = StartShell("sleep 0.5; echo '{\"late\": 1}' > '" + config_ + "'");
  const std::string record = program_ / "record";
  TClearSettingsOptions options;
  options.WaitFor = closing;
  options.Program = program_ / "Vantrel";
  // The restarted program notes whether the file was still there when it ran, which proves the
  // order of deleting and starting.
  test::WriteExecutable(options.Program, "#!/bin/sh\n[ -e '" + config_ + "' ] && echo kept > '" + record +
                                             "' || echo cleared > '" + record + "'\n");
  ClearSettings(options);
  int status = 0;
  ::waitpid(closing, &status, 0);
  EXPECT_FALSE(test::Exists(config_));
  EXPECT_FALSE(test::Exists(methods_));
  EXPECT_EQ(test::ReadFile(record), "cleared\n");
}

TEST_F(ClearSettingsTest, AnInstanceThatDoesNotEndKeepsTheSettings) {
  // With exec the sleep takes over the shell's process id, so the kill below ends the sleep
  // itself.
  const pid_t closing = StartShell("exec sleep 30");
  TClearSettingsOptions options;
  options.WaitFor = closing;
  options.MaxWait = std::chrono::milliseconds(200);
  EXPECT_THROW(ClearSettings(options), EVantError);
  EXPECT_TRUE(test::Exists(config_));
  EXPECT_TRUE(test::Exists(methods_));
  ::kill(closing, SIGKILL);
  ::waitpid(closing, nullptr, 0);
}

TEST_F(ClearSettingsTest, TheProcessIdComesFromTheEnvironment) {
  const std::pair<const char*, pid_t> cases[] = {{"4242", 4242}, {"42x", 0}, {"-5", 0}, {"", 0}};
  // The whole text must be a positive number: "42x" is not read as 42. Otherwise the id is 0, as
  // when the variable is unset.
  for (const auto& [text, pid] : cases) {
    ::setenv(kClosingPidVariable, text, 1);
    EXPECT_EQ(ClearSettingsFromEnvironment().WaitFor, pid) << text;
  }
  ::unsetenv(kClosingPidVariable);
  EXPECT_EQ(ClearSettingsFromEnvironment().WaitFor, 0);
  EXPECT_EQ(ClearSettingsFromEnvironment().Program, GetAppPath(apProgramFolder) + "Vantrel");
}

}  // namespace
}  // namespace vant
