// The per-user folders: the XDG conventions on POSIX systems, the known folders on Windows.
#include "common/platform/user_folders.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "common/files.h"
#include "test_support.h"

namespace corvane {
namespace {

#ifdef _WIN32

// Checks where the user's configuration and documents folders are found, with one test for Windows
// and one for other systems. The Windows test checks just that the paths are absolute and how the
// configuration folder is named, since the rest depends on the account. The other test changes
// HOME and XDG_CONFIG_HOME step by step through Environment, which restores them at the end, and
// asks for the folders again after each step, so the answers must follow the current environment.
TEST(UserFolders, AreTheKnownFoldersOfTheUser) {
  EXPECT_TRUE(platform::user_config_folder().is_absolute());
  EXPECT_EQ(platform::user_config_folder().filename(), "DcsCorvane");
  EXPECT_TRUE(platform::user_documents_folder().is_absolute());
}

#else

// Sets environment variables for one test and puts the old values back.
class Environment {
 public:
  void set(const char* name, const std::optional<std::string>& value) {
    const char* old = std::getenv(name);
    // The old value is copied before apply runs, because setenv may invalidate the pointer from
    // getenv. nullopt records that the variable was unset, which differs from empty.
    saved_.emplace_back(name, old != nullptr ? std::optional<std::string>(old) : std::nullopt);
    apply(name, value);
  }
  ~Environment() {
    // Goes backwards because one variable may be set several times: the value saved first, from
    // before the test, must be applied last.
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) apply(it->first, it->second);
  }

 private:
  static void apply(const char* name, const std::optional<std::string>& value) {
    if (value) {
      setenv(name, value->c_str(), 1);
    } else {
      unsetenv(name);
    }
  }
  std::vector<std::pair<const char*, std::optional<std::string> > > saved_;
};

TEST(UserFolders, FollowTheXdgConventions) {
  testing::TempDir dir;
  const std::string home = path_to_utf8(dir.path() / "家");
  const std::string config = path_to_utf8(dir.path() / "配置");
  Environment env;
  env.set("HOME", home);

  env.set("XDG_CONFIG_HOME", std::nullopt);
  EXPECT_EQ(platform::user_config_folder(), path_from_utf8(home) / ".config" / "dcs-corvane");
  EXPECT_EQ(platform::user_documents_folder(), path_from_utf8(home) / "Documents");
  env.set("XDG_CONFIG_HOME", "relative/config");  // not absolute: ignored, as the convention says
  EXPECT_EQ(platform::user_config_folder(), path_from_utf8(home) / ".config" / "dcs-corvane");

  env.set("XDG_CONFIG_HOME", config);
  EXPECT_EQ(platform::user_config_folder(), path_from_utf8(config) / "dcs-corvane");
  // A Chinese desktop names its documents folder in user-dirs.dirs.
  std::filesystem::create_directories(path_from_utf8(config));
  testing::write_bytes(path_from_utf8(config) / "user-dirs.dirs",
                       "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/桌面\"\n"
                       "XDG_DOCUMENTS_DIR=\"$HOME/文档\"\n");
  // The reader must pick the documents line, not the desktop one, and replace $HOME with the value
  // set above.
  EXPECT_EQ(platform::user_documents_folder(), path_from_utf8(home) / "文档");

  env.set("HOME", std::nullopt);
  env.set("XDG_CONFIG_HOME", std::nullopt);
  // With neither variable set there is no base to build on, and an empty path reports that.
  EXPECT_TRUE(platform::user_config_folder().empty());
  EXPECT_TRUE(platform::user_documents_folder().empty());
}

#endif

}  // namespace
}  // namespace corvane
