// A directory reply's common name is outside input: however long, reading
// it into its parts must not bring the program down. The search reads the
// "cn" of every entry the server sends through ParseCN; the parse runs in a
// child process, where running out of stack ends only the child.
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/core/exceptions.h"
#include "security/pki/directory/hicldap.h"

namespace {

// Runs ParseCN on cn in a child process; its exit status: 0 when it
// answered the expected surname and number, 1 when it answered others, 2
// when it raised; 128 + the signal when one ended it.
int ParseInChild(const std::string& cn, const std::string& expectedNumber) {
  const pid_t child = ::fork();
  if (child == 0) {
    try {
      std::string surname, number, middle, first;
      THicLdap::ParseCN(cn, surname, number, middle, first);
      ::_exit(number == expectedNumber && surname == "SMITH" ? 0 : 1);
    } catch (...) {
      ::_exit(2);
    }
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(DirectoryLongNames, ACommonNameOfAnyLengthIsParsedWithoutCrashing) {
  struct Row {
    const char* name;
    std::string cn, number;
  };
  const std::string digits(200000, '7');
  const std::string blanks(200000, ' ');
  const std::vector<Row> rows = {
      {"a short name (control)", "JOHN SMITH : 4011", "4011"},
      {"a 200,000-digit number", "JOHN SMITH : " + digits, digits},
      {"200,000 blanks after the number", "JOHN SMITH : 42" + blanks, "42"},
      {"200,000 blanks before the colon", "JOHN SMITH" + blanks + ": 42", "42"},
      {"200,000 blanks after the colon", "JOHN SMITH :" + blanks + "42", "42"},
      {"a 100,000-letter middle name", "JOHN " + std::string(100000, 'A') + blanks.substr(0, 1) + "SMITH : 9", "9"},
  };
  for (const Row& row : rows)
    EXPECT_EQ(ParseInChild(row.cn, row.number), 0) << row.name << " (139 is a segmentation fault: out of stack)";
}

// A long name that is no name of the directory's form is refused as the
// short ones are.
TEST(DirectoryLongNames, ALongNameWithoutItsNumberIsRefused) {
  for (const std::string& cn : {std::string(200000, '7'), "JOHN SMITH " + std::string(200000, '7'),
                                "JOHN SMITH : 42" + std::string(200000, 'x')}) {
    std::string s, n, m, f;
    EXPECT_THROW(THicLdap::ParseCN(cn, s, n, m, f), Exception) << cn.size();
  }
}

}  // namespace
