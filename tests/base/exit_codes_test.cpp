// The exit codes header is the list: the README's table and the man page's EXIT STATUS name
// every code in it and no other.
#include "base/exit_codes.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

namespace {

// Reads the named file, relative to the source tree, whole and in binary, so the regexes below see
// the exact bytes, line ends included.
std::string SourceFile(const std::string& name) {
  std::ifstream in(std::string(VARNEX_SOURCE_DIR) + "/" + name, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Each match's first capture group becomes one integer; duplicates collapse, so the comparisons
// below check which codes appear, not how often or in what order.
std::set<int> Numbers(const std::string& text, const std::regex& pattern) {
  std::set<int> numbers;
  for (std::sregex_iterator it(text.begin(), text.end(), pattern), end; it != end; ++it) {
    numbers.insert(std::stoi((*it)[1]));
  }
  return numbers;
}

TEST(ExitCodes, TheReadmeAndTheManPageListEveryCodeOfTheHeader) {
  // A header code counts only when written as "= N,"; an enumerator with no explicit value or no
  // trailing comma is not picked up.
  const std::set<int> codes = Numbers(SourceFile("src/base/exit_codes.h"), std::regex(R"(= (\d+),)"));
  ASSERT_TRUE(codes.count(ExitStatus(ExitCode::Normal)) && codes.count(ExitStatus(ExitCode::DisplayLost)));

  const std::string readme = SourceFile("README.md");
  const size_t table = readme.find("### Exit codes");
  ASSERT_NE(table, std::string::npos);
  // The README rows run from the heading to the first blank line after the "| code |" header row,
  // so numbers elsewhere in the README are not counted.
  const std::string rows = readme.substr(table, readme.find("\n\n", readme.find("| code |", table)) - table);
  EXPECT_EQ(Numbers(rows, std::regex(R"(\n\| (\d+) \|)")), codes) << rows;

  // ".B 11, 12, 13" lists several codes in one entry.
  const std::string man = SourceFile("dist/varnex.6.in");
  const size_t status = man.find(".SH EXIT STATUS");
  ASSERT_NE(status, std::string::npos);
  // Searching from status + 1 skips this section's own ".SH"; with no later section, npos makes
  // substr take the rest of the page.
  const std::string section = man.substr(status, man.find(".SH", status + 1) - status);
  std::set<int> listed;
  const std::regex entry(R"(\n\.B ([\d, ]+)\n)");
  for (std::sregex_iterator it(section.begin(), section.end(), entry), end; it != end; ++it) {
    // The appended comma lets the last number match too: "11, 12, 13" becomes "11, 12, 13," and
    // gives 11, 12 and 13.
    const std::set<int> numbers = Numbers((*it)[1].str() + ",", std::regex(R"((\d+),)"));
    listed.insert(numbers.begin(), numbers.end());
  }
  EXPECT_EQ(listed, codes) << section;
}

}  // namespace
