// The process on Windows: the program folder from GetModuleFileNameW, UTF-8 arguments, the console.
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>

#include "common/files.h"
#include "common/platform/console.h"
#include "common/platform/process.h"
#include "dcs_corvane/app/settings.h"

namespace corvane {
namespace {

TEST(WindowsProcess, ProgramFolderHoldsTheRunningExecutable) {
  wchar_t module[MAX_PATH];
  const DWORD length = GetModuleFileNameW(nullptr, module, MAX_PATH);
  ASSERT_GT(length, 0u);
  const std::filesystem::path exe(std::wstring(module, length));
  EXPECT_EQ(platform::executable_path(), exe);
  EXPECT_EQ(program_directory(), exe.parent_path());
  EXPECT_EQ(get_config_path(program_directory()), exe.parent_path() / "dcs_corvane_config.json");
  EXPECT_EQ(exe.filename(), "windows_tests.exe");
}

TEST(WindowsProcess, ArgumentsAreTheUtf16CommandLineInUtf8) {
  // The test program's own command line: at least the program, in UTF-8 (ASCII here, since ctest
  // names it by an ASCII path); the Chinese paths are covered by the pipeline under Wine.
  char program[] = "ignored";
  char* argv[] = {program};
  const std::vector<std::string> arguments = platform::utf8_arguments(1, argv);
  ASSERT_FALSE(arguments.empty());
  EXPECT_NE(arguments[0].find("windows_tests"), std::string::npos) << arguments[0];
}

TEST(WindowsConsole, RedirectedOutputGetsPlainText) {
  std::FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  EXPECT_FALSE(platform::is_terminal(file));
  EXPECT_FALSE(platform::enable_colours(file));
  std::fclose(file);
}

}  // namespace
}  // namespace corvane
