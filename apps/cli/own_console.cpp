// The help of a double-clicked tool and the wait for a key before its console closes.
#include "own_console.h"

#include "common/platform/console.h"

namespace corvane::cli {

// Holds the help text and the closing pause for a tool running in a console of its own. main
// prints the text in place of a command when there are no arguments, and calls the wait after the
// work is done, before it restores the console.
std::string double_click_help() {
  // The subcommand list is written by hand and has to follow the commands registered in main.cpp.
  return "DCS Corvane 命令行工具 (dcs-corvane-cli.exe)\n"
         "\n"
         "这是一个命令行程序，请在“命令提示符”(cmd) 或 PowerShell 中运行，例如:\n"
         "  cd /d \"本程序所在的文件夹\"\n"
         "  dcs-corvane-cli.exe pipeline --svg-dir D:\\画面\\svg --gbp-dir D:\\画面\\project ^\n"
         "      --mid-dir D:\\画面\\1 --sama-dir D:\\画面\\project --out-dir D:\\画面\\2\n"
         "\n"
         "子命令:\n"
         "  step1      步骤 1：DCS 原生转图 (整个文件夹)\n"
         "  step2      步骤 2：测点穿透与脚本直灌 (整个文件夹)\n"
         "  pipeline   两步全流程\n"
         "  translate  转换单张图纸 (步骤 1)，结果以 JSON 输出\n"
         "  inject     直灌单张图纸 (步骤 2)，结果以 JSON 输出\n"
         "  native     查看一个原生图形文件的内容\n"
         "  resolve    查询测点如何解析\n"
         "  overrides  生成步骤 2 的修正表\n"
         "各子命令的选项: dcs-corvane-cli.exe <子命令> --help\n"
         "\n"
         "图形界面请打开同一文件夹中的 dcs-corvane.exe。\n";
}

void wait_before_closing_own_console() {
  // In a console shared with a shell the tool must return at once, or a calling script would hang
  // waiting for a key.
  if (platform::console_is_own()) platform::wait_for_key("\n按任意键关闭…");
}

}  // namespace corvane::cli
