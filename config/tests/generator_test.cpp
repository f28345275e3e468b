// The table generator refuses broken tables, naming the file and line at
// fault, and accepts the project's own.
#include <gtest/gtest.h>
#include <stdio.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "framework/settings/tests/temp_store.h"

namespace {

// Runs the table generator's check command as a child process and judges it by exit status and
// printed text. The first test writes each broken table over the same t.tsv, which is why the
// expected messages can name that file, and wants status 1 with the right complaint. The second
// hands over the project's whole table folder in one command and wants status 0.
struct TRun {
  // Stays -1 when the pipe cannot be opened or the child does not exit normally, so neither case
  // passes for the 0 or 1 the tests expect.
  int status = -1;
  std::string output;
};

TRun Check(const std::string& tables) {
  // The tables go in unquoted because one string may hold several paths. Errors are folded into
  // standard output, since popen reads that stream alone.
  const std::string command = std::string("\"") + ZUDAZ_CONFIGGEN + "\" check - " + tables + " 2>&1";
  TRun run;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return run;
  char buffer[512];
  while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) run.output.append(buffer, n);
  const int status = ::pclose(pipe);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

const char* const kArea = "area\tTA\tIA\t{11111111-2222-3333-4444-555555555555}\t0\teager:0\t2\tfixed\n";

TEST(ConfigGenerator, RefusesBrokenTablesNamingTheLine) {
  struct TCase {
    const char* what;
    std::string table;
    const char* message;
  } cases[] = {
      {"unknown record", std::string(kArea) + "key\tIA\n", "t.tsv:2: unknown record key"},
      {"unknown kind", std::string(kArea) + "op\tIA\t0\t1\tX\tS\tK\tText\tglobal\t\"\"\t-\t-\n", "t.tsv:2: unknown kind Text"},
      {"missing slot", std::string(kArea) + "op\tIA\t0\t-\tX\tS\tK\tString\tglobal\t\"\"\t-\t-\n",
       "t.tsv:1: IA states 2 operations, the table gives 1"},
      {"slot twice", std::string(kArea) + "op\tIA\t0\t0\tX\tS\tK\tString\tglobal\t\"\"\t-\t-\n", "slot 0 given twice"},
      {"unquoted text default", std::string(kArea) + "op\tIA\t0\t1\tX\tS\tK\tString\tglobal\tabc\t-\t-\n",
       "t.tsv:2: a text default is quoted"},
      {"Boolean default", std::string(kArea) + "op\tIA\t0\t1\tX\tS\tK\tBoolean\tglobal\tyes\t-\t-\n",
       "a Boolean default is true or false"},
      {"unknown area", "op\tIB\t0\t1\tX\tS\tK\tString\tglobal\t\"\"\t-\t-\n", "t.tsv:1: unknown area interface IB"},
      {"eager without rank", "area\tTA\tIA\t-\t0\teager\t0\tfixed\n", "an eager area needs its rank"},
      {"bad GUID", "area\tTA\tIA\t{1}\t0\tnew\t0\tfixed\n", "malformed GUID {1}"},
      {"memory in the store", std::string(kArea) + "op\tIA\t0\t1\tX\tS\tK\tMemory\tglobal\tfalse\t-\t-\n",
       "only a Memory value lives in memory"},
      {"empty cell", std::string(kArea) + "op\tIA\t\t1\tX\tS\tK\tString\tglobal\t\"\"\t-\t-\n", "t.tsv:2: empty cell"},
      {"named area with a fixed section", "area\tTA\tIA\t-\t0\tnew-named\t0\tfixed\n",
       "an area made per name has a section rule of its name"},
      {"own section without a section", std::string(kArea) + "op\tIA\t0\t1\tX\t*\tK\tString\tglobal\t\"\"\t-\t-\n",
       "t.tsv:2: section * needs an area with a section of its own"},
      {"unknown section rule", "area\tTA\tIA\t-\t0\tnew\t0\tsection\n", "section rule is fixed, section:<text>"},
      {"member of an unknown area", "field\tIB\tint x_\n", "t.tsv:1: unknown area interface IB"},
      {"member without a declaration", std::string(kArea) + "field\tIA\n", "t.tsv:2:"},
      {"HL7 date default", std::string(kArea) + "op\tIA\t0\t1\tX\tS\tK\tHL7Date\tglobal\tnever\t-\t-\n", "t.tsv:2:"},
  };
  const std::string dir = testing_settings::TempDataDirectory() + "tables/";
  std::filesystem::create_directories(dir);
  for (const TCase& c : cases) {
    // The temporary stream closes at the end of this statement, so the table is on disk before the
    // generator opens it.
    std::ofstream(dir + "t.tsv", std::ios::trunc) << c.table;
    const TRun run = Check(dir + "t.tsv");
    EXPECT_EQ(run.status, 1) << c.what;
    EXPECT_NE(run.output.find(c.message), std::string::npos) << c.what << ": " << run.output;
  }
}

TEST(ConfigGenerator, AcceptsTheProjectsTables) {
  std::string tables;
  // Each path is quoted and followed by a space. The folder is listed in no fixed order, so the
  // tables must pass in whatever order they come.
  for (const auto& entry : std::filesystem::directory_iterator(std::string(ZUDAZ_SOURCE_ROOT) + "/config/tables"))
    tables += "\"" + entry.path().string() + "\" ";
  const TRun run = Check(tables);
  EXPECT_EQ(run.status, 0) << run.output;
}

}  // namespace
