// A model beside others of the same type names: a C++ namespace with
// qualified interface names in the records, one header for the model, and
// the "option" record for a default construction that sets nothing; broken
// options name their line.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// A record model: a sequence the entity's one property holds.
const char* const kRecords =
    "model\tWard\tWardRecords\tward\t-\n"                                                // line 1
    "# no option\n"                                                                      // line 2
    "# no option\n"                                                                      // line 3
    "option\tcreate\tbare\n"                                                             // line 4
    "type\t1\tvisits\t-\t{5A0C7E21-9B3D-4E6F-8A1B-2C3D4E5F6A01}\t-\t-\t-\t2\n"             // line 5
    "type\t2\tSequence(visit)\tSequence\t{5A0C7E21-9B3D-4E6F-8A1B-2C3D4E5F6A02}\tvisit\t-\t-\t1\n"
    "type\t3\tvisit\t-\t{5A0C7E21-9B3D-4E6F-8A1B-2C3D4E5F6A03}\t-\t-\t-\t2\n"
    "member\tvisits\tvisit\tget\t-\tSequence(visit)\t-\t-\n"
    "member\tvisits\tvisit\tset\tValue:Sequence(visit)\t-\t-\t-\n"
    "member\tSequence(visit)\tGetItems\tnative\tIndex:Integer\tvisit\t-\tGetItem\n"
    "member\tvisit\t_type_\tget\t-\tString\t-\t-\n"
    "member\tvisit\t_type_\tset\tValue:String\t-\t-\t-\n";

// Line numbers count from 1. Only the text between two newlines is exchanged, so the records after
// it keep the numbers that the error messages are compared with. The line must exist and end in a
// newline.
std::string Replace(std::string text, int line, const std::string& with) {
  size_t start = 0;
  for (int n = 1; n < line; ++n) start = text.find('\n', start) + 1;
  return text.replace(start, text.find('\n', start) - start, with);
}

// A file that cannot be opened reads as an empty string, so the searches in it fail as
// expectations instead of throwing.
std::string Read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Each test works in a fresh directory: Generate writes the table there and runs the generator
// into h for headers and s for sources, and the test then searches what Read returns.
class ModelGenOptions : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running at the same time apart. Tests within one process
    // share the path, hence the removal before the directories are made.
    dir_ = fs::temp_directory_path() / ("zudaz_modelgen_options_" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "h");
    fs::create_directories(dir_ / "s");
  }
  void TearDown() override { fs::remove_all(dir_); }

  // The generator's exit status and its output, the table's path shortened.
  std::pair<int, std::string> Generate(const std::string& table, bool oneHeader = true) {
    // The unnamed stream is destroyed at the end of this statement, which closes the file before
    // the generator opens it.
    std::ofstream(dir_ / "ward.tsv", std::ios::binary) << table;
    // The paths are quoted because a shell splits the command. Both branches of the choice end in
    // the quote that opens the table's path. Error output joins standard output, since the pipe
    // carries only the latter.
    const std::string command = std::string("\"") + ZUDAZ_MODELGEN + "\" ward \"" + (dir_ / "h").string() +
                                "\" ward \"" + (dir_ / "s").string() + "\" 50 " +
                                (oneHeader ? "--header=ward --parts=1 \"" : "\"") + (dir_ / "ward.tsv").string() +
                                "\" 2>&1";
    std::string output;
    FILE* pipe = ::popen(command.c_str(), "r");
    char buffer[512];
    while (pipe && std::fgets(buffer, sizeof buffer, pipe)) output += buffer;
    // This is the wait status from pclose, not the plain exit code, so callers compare it with 0
    // only. A pipe that never opened counts as failure with -1.
    const int status = pipe ? ::pclose(pipe) : -1;
    // One final newline goes, so a single-line message can be compared whole; any further line of
    // output would break the equality.
    if (!output.empty() && output.back() == '\n') output.pop_back();
    const std::string prefix = (dir_ / "ward.tsv").string() + ":";
    // Searching backwards from position 0 matches only a prefix. The temporary directory drops out
    // and a message starts with, say, "ward.tsv:4:" on every machine.
    if (output.rfind(prefix, 0) == 0) output = "ward.tsv:" + output.substr(prefix.size());
    return {status, output};
  }

  fs::path dir_;
};

TEST_F(ModelGenOptions, ANamespacedModelInOneHeader) {
  const auto [status, output] = Generate(kRecords);
  ASSERT_EQ(status, 0) << output;
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_ / "h"), fs::directory_iterator()), 1);
  const std::string h = Read(dir_ / "h/ward.h"), c = Read(dir_ / "s/ward_0.cpp");
  EXPECT_NE(h.find("namespace ward {"), std::string::npos);
  // The parent of a type comes before it; the registration is the model's.
  EXPECT_LT(h.find("class Tvisits : public TOCLAny"), h.find("class Tvisit : public TOCLAny"));
  EXPECT_LT(h.find("void RegisterWardRecords("), h.find("}  // namespace ward"));
  // Records name model types with the namespace, so they resolve to this model.
  EXPECT_NE(c.find("ZUDAZ_TYPEINFO_AS(\"ward::Ivisits\", Ivisits"), std::string::npos);
  // Sequence(visit) becomes an identifier by turning its parentheses into underscores.
  EXPECT_NE(c.find("ZUDAZ_FN0(Getvisit, ward::ISequence_visit_)"), std::string::npos);
  EXPECT_NE(c.find("ZUDAZ_NATIVE_FN(\"GetItems\", \"Index: Integer\", \"ward::Ivisit\")"), std::string::npos);
  EXPECT_NE(c.find("&ISequence_visit_::TypeInfo, &ward::Ivisit::TypeInfo"), std::string::npos);
  // A bare construction: no new collection for the one property.
  EXPECT_NE(c.find("Tvisits::Tvisits() = default;"), std::string::npos);
}

TEST_F(ModelGenOptions, WithoutTheOptionsTheModelIsAsBefore) {
  std::string table = Replace(Replace(kRecords, 1, "model\tWard\tWardRecords"), 4, "# c");
  const auto [status, output] = Generate(table, false);
  ASSERT_EQ(status, 0) << output;
  EXPECT_TRUE(fs::exists(dir_ / "h/Tvisit.h"));
  const std::string c = Read(dir_ / "s/ward_0.cpp");
  EXPECT_NE(c.find("ZUDAZ_TYPEINFO(Ivisits"), std::string::npos);
  // Without the bare option the constructor gives the property an empty collection to start with.
  EXPECT_NE(c.find("Tvisits::Tvisits() { visit_ = Ref<TSequence_visit_>(new TSequence_visit_); }"), std::string::npos);
}

// Types of another model and a hand-written base, declared by outside records.
TEST_F(ModelGenOptions, OutsideTypesHoldPropertiesAndParentARoot) {
  std::string table = Replace(Replace(kRecords, 2, "outside\tCD\tTCD\tICD\tiso21090/TCD.h"), 3,
                              "outside\tBase\tTRecordBase\tIRecordBase\tmodels/ward/recordbase.h");
  // visit moves from no parent to Base, and its last cell grows from 2 to 4 with the getter and
  // setter of code appended next.
  table = Replace(table, 7, "type\t3\tvisit\tBase\t{5A0C7E21-9B3D-4E6F-8A1B-2C3D4E5F6A03}\t-\t-\t-\t4");
  table += "member\tvisit\tcode\tget\t-\tCD\t-\t-\nmember\tvisit\tcode\tset\tValue:CD\t-\t-\t-\n";
  const auto [status, output] = Generate(table);
  ASSERT_EQ(status, 0) << output;
  const std::string h = Read(dir_ / "h/ward.h"), c = Read(dir_ / "s/ward_0.cpp");
  EXPECT_NE(h.find("#include \"iso21090/TCD.h\""), std::string::npos);
  EXPECT_NE(h.find("#include \"models/ward/recordbase.h\""), std::string::npos);
  EXPECT_NE(h.find("class Tvisit : public TRecordBase {"), std::string::npos);
  EXPECT_NE(h.find("using Parent = IRecordBase;"), std::string::npos);
  EXPECT_NE(h.find("virtual Ref<ICD> Getcode();"), std::string::npos);
  EXPECT_NE(h.find("Ref<ICD> code_;"), std::string::npos);
  // Records name an outside type by its own interface, without the namespace.
  EXPECT_NE(c.find("ZUDAZ_FN0(Getcode, ICD)"), std::string::npos);
  EXPECT_NE(c.find("return TRecordBase::GetInterface(iid, obj);"), std::string::npos);
  EXPECT_NE(c.find("ZUDAZ_DEFINE_MODEL_CLASS(Tvisit, TRecordBase);"), std::string::npos);

  const struct {
    int line;
    const char* with;
    const char* message;
  } broken[] = {
      {3, "outside\tCD\tTCD\tICD\tiso21090/TCD.h", "ward.tsv:3: outside type CD declared twice or a System name"},
      {3, "outside\tString\tTS\tIS\tiso21090/TS.h", "ward.tsv:3: outside type String declared twice or a System name"},
      {3, "outside\tBase\tTRecordBase\tIRecordBase\trecordbase.h",
       "ward.tsv:3: an outside type names its header from the source root"},
      {3, "outside\tBase\tT::Base\tIRecordBase\tmodels/b.h", "ward.tsv:3: class and interface are identifiers"},
      {3, "outside\tvisit\tTv\tIv\tmodels/v.h", "ward.tsv:7: type visit declared twice"},
  };
  for (const auto& k : broken) {
    SCOPED_TRACE(k.with);
    // The headers of the successful run are still in h, so only status and message are checked
    // here.
    const auto [bad, message] = Generate(Replace(table, k.line, k.with));
    EXPECT_NE(bad, 0);
    EXPECT_EQ(message, k.message);
  }
}

TEST_F(ModelGenOptions, BrokenOptionsNameTheirLine) {
  const struct {
    int line;
    const char* with;
    const char* message;
  } cases[] = {
      {1, "model\tWard\tWardRecords\tward::inner\t-", "ward.tsv:1: malformed C++ namespace ward::inner"},
      {4, "option\tcreate\tfull", "ward.tsv:4: option create is bare, not full"},
      {3, "option\tcreate\tbare", "ward.tsv:4: option create given twice"},
      {4, "option\theader\tone", "ward.tsv:4: unknown option header"},
      {4, "option\tcreate", "ward.tsv:4: option record needs 2 cells, has 1"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.with);
    const auto [status, output] = Generate(Replace(kRecords, k.line, k.with));
    EXPECT_NE(status, 0);
    EXPECT_EQ(output, k.message);
    // A rejected table must leave no header behind, so the generator has to find these errors
    // before it writes any.
    EXPECT_TRUE(fs::is_empty(dir_ / "h"));
  }
}

}  // namespace
