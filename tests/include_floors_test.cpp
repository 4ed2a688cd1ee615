// Includes go only downward: platform, graphics, toolkit, app. Beneath the platform's shared
// core each backend keeps to its own folder, all three sharing the script language, and each
// program's main includes its own backend. Every file of src/ is read.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "test_support.h"

namespace {

// The folder a file of src/ lives in, or an include names: "platform/window", "graphics".
std::string Room(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? "" : path.substr(0, slash);
}

const std::map<std::string, std::set<std::string>> reachable = {
    {"platform", {"platform"}},
    {"platform/script", {"platform", "platform/script"}},
    {"platform/window", {"platform", "platform/script", "platform/window"}},
    {"platform/replay", {"platform", "platform/script", "platform/replay"}},
    {"platform/web", {"platform", "platform/script", "platform/web"}},
    {"graphics", {"platform", "graphics"}},
    {"toolkit", {"platform", "graphics", "toolkit"}},
    {"app", {"platform", "graphics", "toolkit", "app"}},
};

// The project includes of a file (its path under src/, and its text) that reach a room it may
// not, as "line N: NAME"; a file in a folder without a rule is one too.
std::vector<std::string> ClimbingIncludes(const std::string& path, const std::string& text) {
  const std::string room = Room(path);
  auto rule = reachable.find(room);
  if (rule == reachable.end()) return {"no rule for the folder " + room};
  std::set<std::string> allowed = rule->second;
  const std::string file = path.substr(path.rfind('/') + 1);
  if (room == "app" && file.starts_with("main_"))
    allowed.insert("platform/" + file.substr(5, file.find('.') - 5));
  static const std::regex include(R"(^\s*#\s*include\s*"([^"]+)\")");
  std::vector<std::string> climbing;
  std::istringstream lines(text);
  int number = 0;
  for (std::string line; std::getline(lines, line);) {
    ++number;
    std::smatch match;
    if (!std::regex_search(line, match, include)) continue;
    const std::string target = Room(match[1].str());
    // A bare name is a file beside this one, such as a generated table.
    if (!target.empty() && !allowed.contains(target))
      climbing.push_back("line " + std::to_string(number) + ": " + match[1].str());
  }
  return climbing;
}

}  // namespace

TEST(IncludeFloors, TheCheckFindsEachWayUp) {
  struct {
    const char* path;
    const char* text;
    std::vector<std::string> climbing;
  } cases[] = {
      {"graphics/axes.cpp", "#include \"graphics/axes.h\"\n#include \"toolkit/message_line.h\"\n",
       {"line 2: toolkit/message_line.h"}},
      {"platform/pages.cpp", "#include <cmath>\n#include \"graphics/numbers.h\"\n",
       {"line 2: graphics/numbers.h"}},
      {"toolkit/menu_bar.cpp", "  #  include \"app/main_loop.h\"\n", {"line 1: app/main_loop.h"}},
      {"platform/platform_core.cpp", "#include \"platform/web/web.h\"\n",
       {"line 1: platform/web/web.h"}},
      {"platform/window/window_backend.cpp",
       "#include \"platform/script/replay_script.h\"\n#include \"platform/replay/replay.h\"\n",
       {"line 2: platform/replay/replay.h"}},
      {"platform/web/web_backend.cpp",
       "#include \"platform/script/replay_script.h\"\n#include \"platform/window/window.h\"\n",
       {"line 2: platform/window/window.h"}},
      {"app/main_web.cpp", "#include \"platform/script/script_player.h\"\n",
       {"line 1: platform/script/script_player.h"}},
      {"app/main_window.cpp", "#include \"platform/window/window.h\"\n", {}},
      {"app/main_replay.cpp", "#include \"platform/window/window.h\"\n",
       {"line 1: platform/window/window.h"}},
      {"app/run_layout.cpp", "#include \"platform/replay/replay.h\"\n",
       {"line 1: platform/replay/replay.h"}},
      {"platform/pages.cpp", "#include \"font8x8_glyphs.inc\"\n// #include \"app/x.h\"\n", {}},
      {"extras/tool.cpp", "", {"no rule for the folder extras"}},
  };
  for (const auto& c : cases) EXPECT_EQ(ClimbingIncludes(c.path, c.text), c.climbing) << c.path;
}

TEST(IncludeFloors, NoFileOfTheSourcesIncludesUpwards) {
  const std::filesystem::path src = std::filesystem::path(SOURCE_DIR) / "src";
  int files = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(src)) {
    const std::string extension = entry.path().extension().string();
    if (extension != ".h" && extension != ".cpp" && extension != ".inc") continue;
    const std::string path = std::filesystem::relative(entry.path(), src).generic_string();
    EXPECT_EQ(ClimbingIncludes(path, ReadTextFile(entry.path().string())),
              std::vector<std::string>{})
        << path;
    ++files;
  }
  EXPECT_GT(files, 50) << "the sources were not found under " << src;
}
