// The process on Windows: the program folder from GetModuleFileNameW, UTF-8 arguments, the console, its
// control events and the record of a fault.
#define WIN32_LEAN_AND_MEAN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <optional>

#include "common/files.h"
#include "common/folder_lock.h"
#include "common/platform/console.h"
#include "common/platform/file_lock.h"
#include "common/platform/process.h"
#include "dcs_corvane/app/settings.h"
#include "workbench_test_support.h"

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

// A program started in this console, its standard output read through a pipe.
class Child {
 public:
  // Starts `command_line`; standard error goes to `err_file`.
  Child(const std::wstring& command_line, const std::filesystem::path& err_file, DWORD flags = 0) {
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE out_write = nullptr;
    if (!CreatePipe(&out_read_, &out_write, &inherit, 0)) return;
    SetHandleInformation(out_read_, HANDLE_FLAG_INHERIT, 0);
    HANDLE err =
        CreateFileW(err_file.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS, 0, nullptr);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = out_write;
    startup.hStdError = err;
    std::wstring line = command_line;
    started_ = CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, flags, nullptr, nullptr, &startup,
                              &process_) != 0;
    CloseHandle(out_write);
    CloseHandle(err);
  }
  ~Child() {
    if (started_) {
      TerminateProcess(process_.hProcess, 1);
      CloseHandle(process_.hProcess);
      CloseHandle(process_.hThread);
    }
    if (out_read_ != nullptr) CloseHandle(out_read_);
  }
  bool started() const { return started_; }
  DWORD id() const { return process_.dwProcessId; }
  // What the program has written to its standard output so far.
  const std::string& output() const { return out_; }
  // Reads standard output until it holds `text` (true) or ends (false).
  bool read_until(const std::string& text) {
    char buffer[4096];
    DWORD n = 0;
    while (out_.find(text) == std::string::npos) {
      if (!ReadFile(out_read_, buffer, sizeof buffer, &n, nullptr) || n == 0) return false;
      out_.append(buffer, n);
    }
    return true;
  }
  // The exit code once the program ends within `ms`; nullopt when it is still running.
  std::optional<DWORD> wait(DWORD ms) {
    read_until("\x01never");  // drains the pipe, so that the program is never held on a full one
    if (WaitForSingleObject(process_.hProcess, ms) != WAIT_OBJECT_0) return std::nullopt;
    DWORD code = 0;
    GetExitCodeProcess(process_.hProcess, &code);
    return code;
  }

 private:
  PROCESS_INFORMATION process_{};
  HANDLE out_read_ = nullptr;
  bool started_ = false;
  std::string out_;
};

BOOL WINAPI ignore_console_event(DWORD) { return TRUE; }

std::filesystem::path bin_path(const char* name) { return path_from_utf8(CORVANE_BIN_DIR) / name; }

std::wstring quoted(const std::filesystem::path& path) { return L"\"" + path.wstring() + L"\""; }

TEST(WindowsFaults, AFaultNothingHandlesLeavesTheCrashLogAndAMinidump) {
  struct Case {
    const wchar_t* how;
    const char* kind;
  };
  for (const Case& c : {Case{L"access", "EXCEPTION_ACCESS_VIOLATION: 访问违例：读取地址 0x0"},
                        Case{L"stack", "EXCEPTION_STACK_OVERFLOW: 栈溢出"}}) {
    SCOPED_TRACE(c.kind);
    test::TempDir dir;
    const std::filesystem::path log = dir.path() / "dcs_crash_error.log";
    Child child(quoted(bin_path("windows_fault_child.exe")) + L" " + c.how + L" " + quoted(log),
                dir.path() / "stderr.txt");
    ASSERT_TRUE(child.started());
    const std::optional<DWORD> status = child.wait(120000);
    // Ended, with a status that differs (Wine's debugger ends a stack overflow with 0).
    ASSERT_TRUE(status.has_value());
    const std::string text = test::read_text(log);
    EXPECT_TRUE(text.starts_with(c.kind)) << text;
    // The trace walks the faulting thread, whose frames lie in the program.
    EXPECT_NE(text.find("windows_fault_child.exe+0x"), std::string::npos) << text;
    EXPECT_EQ(test::read_text(dir.path() / "dcs_crash_error.dmp").substr(0, 4), "MDMP");
  }
}

// The output folder's lock between processes: the tool's run into a folder that this process holds is
// refused with status 2 and its line before it writes anything, and a run into another folder goes on.
// The lock is one handle's: a second handle of the file, even in this process, cannot take it meanwhile.
TEST(WindowsFolderLock, ARunIntoAHeldFolderIsRefusedAndAnotherFolderGoesOn) {
  test::TempDir dir;
  test::write_text(dir.path() / "mid" / "a.svg", test::kTinySvg);
  std::filesystem::create_directories(dir.path() / "sama");
  const std::filesystem::path lock_file = dir.path() / ".2.corvane-lock";
  {
    const FolderLock held(dir.path() / "2");
    ASSERT_EQ(held.state(), FolderLock::State::kHeld);
    EXPECT_EQ(held.file(), lock_file);
    const DWORD attributes = GetFileAttributesW(lock_file.c_str());
    ASSERT_NE(attributes, INVALID_FILE_ATTRIBUTES);
    EXPECT_NE(attributes & FILE_ATTRIBUTE_HIDDEN, 0u);

    platform::LockFile second;
    std::string cause;
    ASSERT_EQ(platform::open_lock_file(lock_file, second, cause), platform::LockFileOpening::kOpened)
        << cause;
    EXPECT_EQ(platform::try_lock_file(second, cause), platform::LockTaking::kHeld);
    platform::close_lock_file(second);

    struct Case {
      const char* folder;
      DWORD status;
    };
    for (const Case& c : {Case{"2", 2}, Case{"3", 0}}) {
      SCOPED_TRACE(c.folder);
      const std::filesystem::path out = dir.path() / c.folder;
      Child child(quoted(bin_path("dcs-corvane-cli.exe")) + L" step2 --raw-dir " +
                      quoted(dir.path() / "mid") + L" --sama-dir " + quoted(dir.path() / "sama") +
                      L" --out-dir " + quoted(out) + L" --prefix OTHER. --no-pinyin",
                  dir.path() / "stderr.txt");
      ASSERT_TRUE(child.started());
      const std::optional<DWORD> status = child.wait(60000);
      ASSERT_TRUE(status.has_value());
      EXPECT_EQ(*status, c.status) << child.output();
      const bool refused = child.output().find("[错误] 输出目录正被另一个运行使用: ") != std::string::npos;
      EXPECT_EQ(refused, c.status == 2) << child.output();
      // Refused: not even the folder or its report was made.
      EXPECT_EQ(std::filesystem::exists(out / "a.svg"), c.status == 0);
      EXPECT_EQ(std::filesystem::exists(out), c.status == 0);
      EXPECT_EQ(std::filesystem::exists(dir.path() / (std::string(c.folder) + "-report")), c.status == 0);
    }
  }
  // Let go: the lock is free for another handle, and the file stays.
  platform::LockFile next;
  std::string cause;
  ASSERT_EQ(platform::open_lock_file(lock_file, next, cause), platform::LockFileOpening::kOpened) << cause;
  EXPECT_EQ(platform::try_lock_file(next, cause), platform::LockTaking::kTaken) << cause;
  platform::close_lock_file(next);
}

// Keeps the console's code pages as the test found them.
class ConsoleCodePages : public ::testing::Test {
 protected:
  void SetUp() override {
    // Run without a terminal (ctest, Wine from a script), the test program makes a console of its own.
    if (GetConsoleCP() == 0) AllocConsole();
    input_ = GetConsoleCP();
    output_ = GetConsoleOutputCP();
    // A Chinese engineer's console: GBK, not UTF-8, so that a page left at UTF-8 shows.
    if (input_ == 0 || !SetConsoleCP(936) || !SetConsoleOutputCP(936)) GTEST_SKIP() << "no console";
  }
  void TearDown() override {
    if (input_ == 0) return;
    SetConsoleCP(input_);
    SetConsoleOutputCP(output_);
  }
  UINT input_ = 0;
  UINT output_ = 0;
};

TEST_F(ConsoleCodePages, TheToolSwitchesToUtf8AndGivesThePagesBack) {
  platform::prepare_console_for_utf8();
  EXPECT_EQ(GetConsoleCP(), static_cast<UINT>(CP_UTF8));
  EXPECT_EQ(GetConsoleOutputCP(), static_cast<UINT>(CP_UTF8));
  platform::restore_console();
  EXPECT_EQ(GetConsoleCP(), 936u);
  EXPECT_EQ(GetConsoleOutputCP(), 936u);

  // The tool in this console, ending well, with an error and with a usage error.
  test::TempDir dir;
  const std::wstring tool = quoted(bin_path("dcs-corvane-cli.exe"));
  for (const std::wstring& arguments :
       {std::wstring(L" --help"), L" step1 --svg-dir " + quoted(dir.path() / "nowhere"), std::wstring()}) {
    Child child(tool + arguments, dir.path() / "stderr.txt");
    ASSERT_TRUE(child.started());
    ASSERT_TRUE(child.wait(60000).has_value());
    EXPECT_EQ(GetConsoleCP(), 936u);
    EXPECT_EQ(GetConsoleOutputCP(), 936u);
  }
}

TEST_F(ConsoleCodePages, CtrlCStopsTheRunWithStatus2AndLeavesNoTemporary) {
  test::TempDir dir;
  const std::filesystem::path demo = path_from_utf8(CORVANE_SOURCE_DIR) / "examples" / "demo_plant";
  std::filesystem::create_directories(dir.path() / "svg");
  for (const auto& entry : std::filesystem::directory_iterator(demo / "svg")) {
    for (int copy = 0; copy < 120; ++copy) {
      std::filesystem::copy_file(
          entry.path(),
          dir.path() / "svg" / (entry.path().stem().wstring() + std::to_wstring(copy) + L".svg"));
    }
  }
  // The spool goes to the temporary folder: a private one shows what the run leaves there.
  std::filesystem::create_directories(dir.path() / "tmp");
  wchar_t old_tmp[MAX_PATH] = L"";
  GetEnvironmentVariableW(L"TMP", old_tmp, MAX_PATH);
  SetEnvironmentVariableW(L"TMP", (dir.path() / "tmp").c_str());
  Child child(quoted(bin_path("dcs-corvane-cli.exe")) + L" pipeline --svg-dir " + quoted(dir.path() / "svg") +
                  L" --gbp-dir " + quoted(demo / "project") + L" --mid-dir " + quoted(dir.path() / "1") +
                  L" --sama-dir " + quoted(demo / "project") + L" --out-dir " + quoted(dir.path() / "2") +
                  L" --prefix DCS05. --pinyin --jump-prefix=",
              dir.path() / "stderr.txt");
  SetEnvironmentVariableW(L"TMP", old_tmp);
  ASSERT_TRUE(child.started());
  ASSERT_TRUE(child.read_until("灌入变色"));  // step 2 is under way
  // Ctrl+C reaches every program of the console (Wine delivers no event to a process group): this one
  // lets it pass.
  SetConsoleCtrlHandler(ignore_console_event, TRUE);
  const bool sent = GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0);
  const std::optional<DWORD> status = child.wait(120000);
  SetConsoleCtrlHandler(ignore_console_event, FALSE);
  ASSERT_TRUE(sent) << GetLastError();
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(*status, 2u);
  const std::string errors = test::read_text(dir.path() / "stderr.txt");
  EXPECT_NE(errors.find("[中断] 运行已被中断"), std::string::npos) << errors;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.path())) {
    const std::string name = path_to_utf8(entry.path().filename());
    EXPECT_EQ(name.find(".corvane-tmp-"), std::string::npos) << name;
    EXPECT_EQ(name.find(".new-"), std::string::npos) << name;
  }
  EXPECT_TRUE(std::filesystem::is_empty(dir.path() / "tmp"));
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "1-report" / "report.json"));
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "2-report"));
  EXPECT_EQ(GetConsoleOutputCP(), 936u);
}

}  // namespace
}  // namespace corvane
