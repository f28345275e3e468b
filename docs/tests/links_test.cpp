// README.md and the pages under docs/ name files and folders of the
// repository; a rename or a removal must not leave a guide pointing at
// nothing. Checked: relative Markdown links, and backticked paths whose first
// component is an entry at the repository's root (so `framework/json/json.h`
// is checked, while `vmr/visits.h` relative to the folder a paragraph is
// about and setting names like `SERVER/MESSAGEDIR` are not). A path may also
// name what the build generates (`hl7/typed/gen/person.h`, as sources include
// it) or what a run leaves in a folder the repository ignores
// (`fuzz/artifacts/`).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const fs::path kRoot = ZUDAZ_SOURCE_ROOT;
const fs::path kBuild = ZUDAZ_BUILD_ROOT;

std::string ReadText(const fs::path& file) {
  std::ifstream in(file);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::vector<fs::path> Guides() {
  std::vector<fs::path> guides{kRoot / "README.md"};
  for (const auto& entry : fs::directory_iterator(kRoot / "docs"))
    if (entry.path().extension() == ".md") guides.push_back(entry.path());
  return guides;
}

// Text outside fenced code blocks: examples may name files they make.
std::string Prose(const std::string& text) {
  std::string out;
  bool fenced = false;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("```", 0) == 0) {
      fenced = !fenced;
      continue;
    }
    if (!fenced) out += line + "\n";
  }
  return out;
}

// Root entries a backticked path may start with: build outputs aside.
std::set<std::string> RootEntries() {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(kRoot)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("build", 0) != 0 && name[0] != '.') names.insert(name);
  }
  names.insert(".ci");
  return names;
}

// Root paths the repository ignores ("/fuzz/artifacts/" in .gitignore).
std::vector<std::string> IgnoredRootPaths() {
  std::vector<std::string> paths;
  std::istringstream lines(ReadText(kRoot / ".gitignore"));
  for (std::string line; std::getline(lines, line);)
    if (line.size() > 1 && line[0] == '/' && line.find('*') == std::string::npos) paths.push_back(line.substr(1));
  return paths;
}

// The build's generated files and folders, by the path their includers use:
// <build>/<dir>/generated/hl7/typed/gen/person.h is "hl7/typed/gen/person.h".
std::set<std::string> GeneratedPaths() {
  std::set<std::string> paths;
  for (auto it = fs::recursive_directory_iterator(kBuild, fs::directory_options::skip_permission_denied);
       it != fs::recursive_directory_iterator(); ++it) {
    const std::string path = it->path().string();
    const size_t g = path.find("/generated/");
    if (g == std::string::npos) {
      // Object and test folders hold nothing a guide names.
      if (it->is_directory() && it->path().filename() == "CMakeFiles") it.disable_recursion_pending();
      continue;
    }
    paths.insert(path.substr(g + 11));
    if (it->is_directory()) paths.insert(path.substr(g + 11) + "/");
  }
  return paths;
}

bool Exists(const std::string& path) {
  static const std::set<std::string> generated = GeneratedPaths();
  static const std::vector<std::string> ignored = IgnoredRootPaths();
  const std::string rel = fs::path(path).lexically_relative(kRoot).string();
  if (fs::exists(path) || fs::exists(kBuild / rel) || generated.count(rel) || generated.count(rel + "/")) return true;
  for (const std::string& prefix : ignored)
    if (rel.rfind(prefix, 0) == 0 || rel + "/" == prefix) return true;
  return false;
}

struct Reference {
  std::string guide;
  std::string target;
};

// The repository paths a guide names: "(path)" links and `path` spans.
std::vector<Reference> References(const fs::path& guide) {
  const std::string text = Prose(ReadText(guide));
  const std::set<std::string> roots = RootEntries();
  std::vector<Reference> refs;
  const std::string name = guide.filename().string();
  static const std::regex link(R"(\]\(([^)#\s]+)(#[^)]*)?\))");
  for (auto it = std::sregex_iterator(text.begin(), text.end(), link); it != std::sregex_iterator(); ++it) {
    const std::string target = (*it)[1];
    if (target.find("://") != std::string::npos || target.rfind("mailto:", 0) == 0) continue;
    refs.push_back({name, (guide.parent_path() / target).lexically_normal().string()});
  }
  static const std::regex span("`([^`\\s]+)`");
  for (auto it = std::sregex_iterator(text.begin(), text.end(), span); it != std::sregex_iterator(); ++it) {
    std::string target = (*it)[1];
    const size_t slash = target.find('/');
    if (slash == std::string::npos) continue;
    if (!roots.count(target.substr(0, slash))) continue;
    // A placeholder or a pattern (`fuzz/fuzz_<harness>`, `data/*.xml`) names no one file.
    if (target.find_first_of("<>*?{}$") != std::string::npos) continue;
    refs.push_back({name, (kRoot / target).string()});
  }
  return refs;
}

TEST(Guides, EveryNamedPathExists) {
  size_t checked = 0;
  for (const fs::path& guide : Guides()) {
    for (const Reference& ref : References(guide)) {
      ++checked;
      EXPECT_TRUE(Exists(ref.target)) << ref.guide << " names " << fs::relative(ref.target, kRoot).string()
                                          << ", which the repository does not hold";
    }
  }
  // The README alone names dozens of paths: a reader that finds none is broken.
  EXPECT_GT(checked, 50u);
}

TEST(Guides, ReferenceReaderSeesLinksAndPaths) {
  const fs::path sample = fs::temp_directory_path() / "zudaz_docs_links_sample.md";
  {
    std::ofstream out(sample);
    out << "See [the build](build.md) and [a site](https://example.org/x), `framework/json/json.h`,\n"
           "`SERVER/MESSAGEDIR`, `vmr/visits.h`, `fuzz/fuzz_<harness>` and `build/bench/x`.\n"
           "```\nscripts/not-checked\n```\n";
  }
  std::vector<std::string> targets;
  for (const Reference& ref : References(sample)) targets.push_back(fs::path(ref.target).filename().string());
  fs::remove(sample);
  EXPECT_EQ(targets, (std::vector<std::string>{"build.md", "json.h"}));
}

}  // namespace
