// Broken model tables stop the generator with the table line at fault, and
// nothing is written.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

namespace fs = std::filesystem;

// A small model whose lines the cases replace or add to.
const char* const kModel =
    "model\tClinic\tClinic\n"                                                          // line 1
    "type\t1\tPerson\t-\t{0F1E2D3C-4B5A-4978-8695-A4B3C2D1E0F1}\t-\t-\t-\t2\n"            // line 2
    "type\t2\tDoctor\tPerson\t{0F1E2D3C-4B5A-4978-8695-A4B3C2D1E0F2}\t-\t-\t-\t1\n"       // line 3
    "type\t3\tStaff\tSet\t{0F1E2D3C-4B5A-4978-8695-A4B3C2D1E0F3}\tPerson\t-\t-\t0\n"      // line 4
    "member\tPerson\tname\tget\t-\tString\t-\t-\n"                                     // line 5
    "member\tPerson\tname\tset\tvalue:String\t-\t-\t-\n"                               // line 6
    "member\tDoctor\ttreat\top\tpatient:Person\tBoolean\thand\t-\n";                   // line 7

// Lines count from 1, as the table comments and the generator's messages do. The swap covers the
// text between two newlines, so with carries no newline of its own and later lines keep their
// numbers: Replace("a\nb\n", 2, "x") finds start 2 and end 3 and gives "a\nx\n". The text comes in
// by value, so the caller's model stays whole for the next case.
std::string Replace(std::string text, int line, const std::string& with) {
  size_t start = 0;
  // Each step lands just past a newline. The line must exist: a search that finds nothing returns
  // npos, and npos + 1 wraps to 0, the start of the text.
  for (int n = 1; n < line; ++n) start = text.find('\n', start) + 1;
  const size_t end = text.find('\n', start);
  return text.replace(start, end - start, with);
}

// The status is what pclose returns, a wait status and not the bare exit code: an exit code of 1
// reads as 256 on Linux. The tests therefore compare it with 0 and nothing else. It is -1 when the
// pipe could not be opened.
struct TRun {
  int status = 0;
  std::string output;
};

// Gives a test its own scratch directory and runs the real generator binary in it through the
// shell. The tests then judge the exit status, the text printed and the files left in h and s.
class ModelGen : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test programs that run at the same time apart. Tests within one process
    // share the path, so it is emptied first, which also clears what a killed run with the same id
    // left behind.
    dir_ = fs::temp_directory_path() / ("zudaz_modelgen_" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    // Both output directories must exist before Wrote() looks at them, since fs::is_empty throws
    // on a missing path.
    fs::create_directories(dir_ / "h");
    fs::create_directories(dir_ / "s");
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Writes the table, runs the generator on it with two types to a source part, and returns what
  // it printed in a form that does not depend on the scratch path. It can be called repeatedly in
  // one test: the table is overwritten, while generated files stay for the next run to find.
  TRun Generate(const std::string& table) {
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the generator opens it.
    std::ofstream(dir_ / "clinic.tsv", std::ios::binary) << table;
    // The command goes through a shell, so the paths are quoted in case the temporary directory
    // has a space in its name. The closing 2>&1 sends error messages into the same pipe as normal
    // output; without it they would miss run.output.
    const std::string command = std::string("\"") + ZUDAZ_MODELGEN + "\" clinic \"" + (dir_ / "h").string() +
                                "\" clinic \"" + (dir_ / "s").string() + "\" 2 \"" + (dir_ / "clinic.tsv").string() +
                                "\" 2>&1";
    TRun run;
    FILE* pipe = ::popen(command.c_str(), "r");
    // A line longer than the buffer arrives in several pieces, which the appending joins again.
    char buffer[512];
    while (pipe && std::fgets(buffer, sizeof buffer, pipe)) run.output += buffer;
    // pclose waits for the generator to end, so its files are complete when Generate returns.
    run.status = pipe ? ::pclose(pipe) : -1;
    // One final newline is dropped so that the expected messages can be written without it. Any
    // further line of output stays and makes an exact comparison fail.
    if (!run.output.empty() && run.output.back() == '\n') run.output.pop_back();
    // A message starts with the table's full path, which differs from run to run. Cutting it at
    // the front turns "/tmp/zudaz_modelgen_4711/clinic.tsv:3: unknown parent Nurse" into
    // "clinic.tsv:3: unknown parent Nurse".
    const std::string prefix = (dir_ / "clinic.tsv").string() + ":";
    if (run.output.rfind(prefix, 0) == 0) run.output = "clinic.tsv:" + run.output.substr(prefix.size());
    return run;
  }
  // Looks at the directories as they are now, not at the last run alone. A loop over broken tables
  // thus also relies on the earlier cases having written nothing, and a test that generated
  // successfully must empty h and s before it asks.
  bool Wrote() const { return !fs::is_empty(dir_ / "h") || !fs::is_empty(dir_ / "s"); }

  // Tables lie directly in here, beside h and s and not inside them, so that Wrote() does not
  // count them as output.
  fs::path dir_;
};

// Three types at two to a part fill part 0 with Person and Doctor and part 1 with Staff, so there
// must be no part 2.
TEST_F(ModelGen, TheSmallModelGenerates) {
  const TRun run = Generate(kModel);
  EXPECT_EQ(run.status, 0) << run.output;
  for (const char* f : {"h/clinic.h", "h/TPerson.h", "h/TDoctor.h", "h/TStaff.h", "s/clinic_0.cpp", "s/clinic_1.cpp",
                        "s/clinic_reg.cpp"})
    EXPECT_TRUE(fs::exists(dir_ / f)) << f;
  EXPECT_FALSE(fs::exists(dir_ / "s/clinic_2.cpp"));  // two types a part
}

// The rules' declarations: public ones beside the members, protected ones
// beside the fields.
TEST_F(ModelGen, DeclarationsGoWhereTheirSectionSays) {
  // Declarations take no slot: Doctor still states 1 for its one operation, and the table is
  // accepted.
  const TRun run = Generate(std::string(kModel) + "declare\tDoctor\tpublic\tstatic Ref<TDoctor> CreateOnCall()\n" +
                            "declare\tDoctor\tprotected\tint visits_ = 0\n");
  ASSERT_EQ(run.status, 0) << run.output;
  std::ifstream in(dir_ / "h/TDoctor.h");
  // The extra parentheses round the first iterator keep the compiler from reading this line as a
  // function declaration.
  const std::string header((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const size_t created = header.find("  static Ref<TDoctor> CreateOnCall();");
  const size_t visits = header.find("  int visits_ = 0;");
  // This position needs no check of its own. If the label were missing it would be npos, and the
  // last comparison, visits greater than hidden, would fail.
  const size_t hidden = header.find(" protected:");
  ASSERT_NE(created, std::string::npos) << header;
  ASSERT_NE(visits, std::string::npos) << header;
  EXPECT_LT(created, hidden);
  EXPECT_GT(visits, hidden);
}

// A form hook: the class overrides ReadFormProperty and hands the named
// read-only property to the rules' method, any other to its parent.
TEST_F(ModelGen, AFormHookTakesItsReadOnlyProperty) {
  // The added getter takes a slot beside treat, so Doctor must now state 2 instead of 1 or the
  // table would be refused for its slot count.
  std::string table = Replace(kModel, 3, "type\t2\tDoctor\tPerson\t{0F1E2D3C-4B5A-4978-8695-A4B3C2D1E0F2}\t-\t-\t-\t2");
  // The getter has no setter and so must be marked readonly, and the form record may name it
  // because it is read-only.
  table += "member\tDoctor\tgrade\tget\t-\tString\thand,readonly\t-\nform\tDoctor\tgrade\tReadFormGrade\n";
  const TRun run = Generate(table);
  ASSERT_EQ(run.status, 0) << run.output;
  std::ifstream header(dir_ / "h/TDoctor.h"), part(dir_ / "s/clinic_0.cpp");
  const std::string h((std::istreambuf_iterator<char>(header)), std::istreambuf_iterator<char>());
  const std::string c((std::istreambuf_iterator<char>(part)), std::istreambuf_iterator<char>());
  EXPECT_NE(h.find("  void ReadFormProperty(const Ref<IRTTIProperty>& property, const Ref<IOCLAny>& value) override;"),
            std::string::npos) << h;
  EXPECT_NE(h.find("  void ReadFormGrade(const Ref<IOCLAny>& value);  // hand-written"), std::string::npos) << h;
  // The two lines are matched as one string, which fixes their order: the hook returns before the
  // parent's method is reached.
  EXPECT_NE(c.find("  if (name == \"grade\") return ReadFormGrade(value);\n  TPerson::ReadFormProperty(property, value);"),
            std::string::npos) << c;
}

// A change of one type rewrites its header and part only, so files that
// include the other types' headers do not build again.
TEST_F(ModelGen, AChangeRewritesOnlyWhatItReaches) {
  ASSERT_EQ(Generate(kModel).status, 0);
  // Moving the times back by an hour makes a rewrite visible even where the file system keeps
  // coarse timestamps and both runs fall into one tick. All files get the same value, so a single
  // comparison serves for them all.
  const auto old = fs::last_write_time(dir_ / "h/TPerson.h") - std::chrono::hours(1);
  for (const char* f : {"h/clinic.h", "h/TPerson.h", "h/TDoctor.h", "h/TStaff.h", "s/clinic_0.cpp", "s/clinic_1.cpp",
                        "s/clinic_reg.cpp"})
    fs::last_write_time(dir_ / f, old);
  // Staff now holds Doctor elements instead of Person ones. Its slot count stays 0, so the table
  // is still valid and the second run succeeds.
  ASSERT_EQ(Generate(Replace(kModel, 4, "type\t3\tStaff\tSet\t{0F1E2D3C-4B5A-4978-8695-A4B3C2D1E0F3}\tDoctor\t-\t-\t0")).status,
            0);
  // Even TStaff.h keeps its time, because the element type does not show in its text. Of the files
  // listed, the part that holds Staff is the one rewritten.
  struct Expect {
    const char* file;
    bool rewritten;
  } expects[] = {{"h/clinic.h", false}, {"h/TPerson.h", false}, {"h/TDoctor.h", false}, {"h/TStaff.h", false},
                 {"s/clinic_0.cpp", false}, {"s/clinic_1.cpp", true}, {"s/clinic_reg.cpp", false}};
  for (const Expect& e : expects) EXPECT_EQ(fs::last_write_time(dir_ / e.file) != old, e.rewritten) << e.file;
}

// Returns the bytes of a whole file. A file that cannot be opened gives an empty string, so a
// search in it fails in the test that asked, with no error raised here.
std::string Read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A family record makes a type per list item, in the list's order, with the
// No.s given and a name-based GUID; its members are each type's members.
const char* const kFamily =
    "list\tStaffs\tPerson,Doctor\n"                                                           // line 8
    "family\tStaffs\t4,5\tBox(X)\tSequence\t{6BA7B810-9DAD-11D1-80B4-00C04FD430C8}\tX\t-\t-\t1\n"  // line 9
    "member\tBox(X)\tGetItems\tnative\tIndex:Integer\tX\t-\tGetItem\n";                       // line 10

// The family adds two types to the three of the small model: No. 4 is Box(Person) and No. 5
// Box(Doctor), after the order of the list. In the C++ names the parentheses become underscores,
// as in TBox_Person_.
TEST_F(ModelGen, FamiliesExpandOverTheirList) {
  const TRun run = Generate(std::string(kModel) + kFamily);
  ASSERT_EQ(run.status, 0) << run.output;
  const std::string person = Read(dir_ / "h/TBox_Person_.h"), doctor = Read(dir_ / "h/TBox_Doctor_.h");
  // UUID version 5 of "Clinic::Box(Person)" in the family's namespace.
  EXPECT_NE(person.find("{E329EFDC-255E-55DF-96FA-89D90E0BFE92}"), std::string::npos) << person;
  // The namespace is the same for both items and the name differs, so the GUIDs differ too. They
  // are fixed values: a change in how the name is put together would give existing types new
  // identities and fail here.
  EXPECT_NE(doctor.find("{99678392-9BBD-5298-8378-21469C1E10A4}"), std::string::npos) << doctor;
  EXPECT_NE(person.find("(No. 4)"), std::string::npos);
  EXPECT_NE(doctor.find("virtual Ref<TDoctor> GetItem(int32_t Index);"), std::string::npos) << doctor;
  // At two types to a part the five types split into 1 and 2, 3 and 4, and 5 alone, so Box(Doctor)
  // is found in part 2.
  const std::string part = Read(dir_ / "s/clinic_2.cpp");
  // The record's last cell renames the C++ method alone. The function is registered as GetItems,
  // while the typed GetItem calls GetItems and casts the result to the item's class.
  EXPECT_NE(part.find("ZUDAZ_NATIVE_FN(\"GetItems\", \"Index: Integer\", \"IDoctor\")"), std::string::npos) << part;
  EXPECT_NE(part.find("return As<TDoctor>(GetItems(Index));"), std::string::npos) << part;
}

TEST_F(ModelGen, BrokenFamiliesAndPropertiesNameTheirLine) {
  const std::string model = std::string(kModel) + kFamily;
  struct Case {
    int line;
    std::string with, message;
  } cases[] = {
      {9, "family\tStaff\t4,5\tBox(X)\tSequence\t{6BA7B810-9DAD-11D1-80B4-00C04FD430C8}\tX\t-\t-\t1",
       "clinic.tsv:9: unknown list Staff"},
      {9, "family\tStaffs\t4-6\tBox(X)\tSequence\t{6BA7B810-9DAD-11D1-80B4-00C04FD430C8}\tX\t-\t-\t1",
       "clinic.tsv:9: list Staffs has 2 items, No. gives 3"},
      {9, "family\tStaffs\t4,4\tBox(X)\tSequence\t{6BA7B810-9DAD-11D1-80B4-00C04FD430C8}\tX\t-\t-\t1",
       "clinic.tsv:9: No. 4 given twice"},
      {9, "family\tStaffs\t4,5\tBox\tSequence\t{6BA7B810-9DAD-11D1-80B4-00C04FD430C8}\tX\t-\t-\t1",
       "clinic.tsv:9: a family name stands X for the item"},
      {9, "family\tStaffs\t4,5\tBox(X)\tSequence\t{6BA7B810}\tX\t-\t-\t1", "clinic.tsv:9: malformed GUID {6BA7B810}"},
      {9, "family\tStaffs\t4,5\tBox(X)\tSequence\t{6BA7B810-9DAD-11D1-80B4-00C04FD430C8}\tX\t-\t-\t2",
       "clinic.tsv:9: Box(Person) states 2 slots, its members take 1"},
      {8, "list\tStaffs\tPerson,Person", "clinic.tsv:8: list items are distinct names, not \"Person\""},
      {10, "member\tBox(X)\tGetItems\tnative\tIndex:Integer\tX\t-\t-",
       "clinic.tsv:10: a typed item accessor needs a C++ name of its own"},
      {6, "member\tPerson\tname\tset\tvalue:String\t-\treadonly\t-", "clinic.tsv:6: readonly marks a getter"},
      {6, "member\tPerson\ttitle\tset\tvalue:String\t-\t-\t-", "clinic.tsv:5: property name of Person has no setter: mark its getter readonly"},
      {5, "member\tPerson\tname\tget\t-\tString\treadonly\t-", "clinic.tsv:5: property name of Person has a setter: its getter is not readonly"},
      {5, "member\tPerson\ttitle\tget\t-\tString\t-\t-", "clinic.tsv:5: property title of Person has no setter: mark its getter readonly"},
      {2, "type\t1\tPerson\t-\t{0F1E2D3C-4B5A-4978-8695-A4B3C2D1E0F1}\t-\tmaybe\t-\t2", "clinic.tsv:2: CreateValued is yes or -, not maybe"},
      {5, "member\tPerson\tname\tget\t-\tString\tfast\t-", "clinic.tsv:5: mark is hand, readonly, both (hand,readonly) or -"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.with);
    // Every case starts from the intact model, so a message can stem from its one changed line and
    // from no earlier case.
    const TRun run = Generate(Replace(model, k.line, k.with));
    EXPECT_NE(run.status, 0);
    // The whole output is compared, not searched, so the generator must print this one message and
    // nothing after it.
    EXPECT_EQ(run.output, k.message);
    EXPECT_FALSE(Wrote());
  }
  // CreateValued stores into fields: a property whose accessors are both
  // hand-written has none.
  std::string valued = Replace(model, 2, "type\t1\tPerson\t-\t{0F1E2D3C-4B5A-4978-8695-A4B3C2D1E0F1}\t-\tyes\t-\t2");
  // Neither swap changes the number of lines or slots. What remains to object to is that name has
  // no generated accessor, and the getter's line is the one reported.
  valued = Replace(Replace(valued, 5, "member\tPerson\tname\tget\t-\tString\thand\t-"), 6,
                   "member\tPerson\tname\tset\tvalue:String\t-\thand\t-");
  EXPECT_EQ(Generate(valued).output, "clinic.tsv:5: CreateValued stores name: give it a generated accessor in Person");
}

// The ISO 21090 tables with one line of one of them replaced: each fault
// stops the generator at that line.
TEST_F(ModelGen, TheIsoTablesCheckThemselves) {
  // These are the real tables in the source tree, so inserting or removing a line in them shifts
  // the numbers used below, and the cases must follow.
  const fs::path tables = fs::path(ZUDAZ_SOURCE_ROOT) / "models/iso21090/tables";
  const char* const files[] = {"model.tsv", "families.tsv", "types.tsv", "factory.tsv"};
  // Copies all four tables to the scratch directory, with the given line replaced in the named
  // one, and runs the generator on the copies. The source tree is only read, and because the
  // copies are written anew on each call, a fault does not carry over to the next.
  auto run = [&](const std::string& file, int line, const std::string& with) {
    std::string args;
    for (const char* f : files) {
      std::string text = Read(tables / f);
      // The comparison is by content, since file is a std::string. A name that matches none of the
      // four, such as the empty one, leaves the tables as they are.
      if (f == file) text = Replace(text, line, with);
      std::ofstream(dir_ / f, std::ios::binary) << text;
      args += " \"" + (dir_ / f).string() + "\"";
    }
    const std::string command = std::string("\"") + ZUDAZ_MODELGEN + "\" iso \"" + (dir_ / "h").string() + "\" iso \"" +
                                (dir_ / "s").string() + "\" 20" + args + " 2>&1";
    std::string output;
    FILE* pipe = ::popen(command.c_str(), "r");
    char buffer[512];
    while (pipe && std::fgets(buffer, sizeof buffer, pipe)) output += buffer;
    const int status = pipe ? ::pclose(pipe) : -1;
    // Removing the directory alone keeps the table's file name at the front of the message, which
    // matters here because a fault may be reported in any of several tables.
    const std::string prefix = dir_.string() + "/";
    if (output.rfind(prefix, 0) == 0) output.erase(0, prefix.size());
    if (!output.empty() && output.back() == '\n') output.pop_back();
    return std::make_pair(status, output);
  };
  // The untouched tables must pass first, otherwise the failures below would prove nothing about
  // the replaced lines.
  EXPECT_EQ(run("", 0, "").first, 0);  // as they are
  // The successful run has filled both directories. They are emptied and made again, or Wrote()
  // would report its files in the first broken case.
  fs::remove_all(dir_ / "h");
  fs::remove_all(dir_ / "s");
  fs::create_directories(dir_ / "h");
  fs::create_directories(dir_ / "s");
  struct Case {
    const char* file;
    int line;
    std::string with, message;
  } cases[] = {
      {"types.tsv", 19, "type\t2\tANY\t-\t{531C573E-F5EE-4D9C-ABD7-E1BC14374B69}\t-\tyes\t-\t6",
       "types.tsv:19: ANY states 6 slots, its members take 5"},
      {"types.tsv", 19, "type\t237\tANY\t-\t{531C573E-F5EE-4D9C-ABD7-E1BC14374B69}\t-\tyes\t-\t5",
       "families.tsv:6: no type has No. 2"},  // the first type after the gap
      {"types.tsv", 19, "type\t2\tANY\t-\t{9EAB4353-7D29-4B9C-AAC7-1A2F2D198B4F}\t-\tyes\t-\t5",
       "types.tsv:213: GUID {9EAB4353-7D29-4B9C-AAC7-1A2F2D198B4F} already belongs to ANY"},
      {"types.tsv", 19, "type\t2\tANY\t-\t{531C573E-F5EE-4D9C-ABD7}\t-\tyes\t-\t5",
       "types.tsv:19: malformed GUID {531C573E-F5EE-4D9C-ABD7}"},
      {"types.tsv", 23, "member\tANY\tnullFlavor\tset\tValue:NullFlavor\t-\t-\t-", "types.tsv:23: unknown type NullFlavor"},
      {"types.tsv", 23, "member\tANY\tnullFlavour\tset\tValue:String\t-\t-\t-",
       "types.tsv:21: property nullFlavor of ANY has no setter: mark its getter readonly"},
      {"types.tsv", 376, "member\tTS\tprecision\tget\t-\tString\thand\t-",
       "types.tsv:376: property precision of TS has no setter: mark its getter readonly"},
      {"types.tsv", 216, "member\tPQ\tGetasMeasure\tnative\t-\tIZudazMeasure\thand\t-",
       "types.tsv:216: property asMeasure of PQ has no setter: mark its getter readonly"},
      {"families.tsv", 11, "family\tE17\t20-35\tCOLL_X\tANY\t{80BB0BEB-1B1A-4E55-B532-765E62FCC804}\t-\t-\t-\t2",
       "families.tsv:11: list E17 has 17 items, No. gives 16"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.with);
    const auto [status, output] = run(k.file, k.line, k.with);
    EXPECT_NE(status, 0);
    EXPECT_EQ(output, k.message);
    EXPECT_FALSE(Wrote());
  }
}

TEST_F(ModelGen, BrokenTablesNameTheirLine) {
  const std::string kGuid2 = "{0F1E2D3C-4B5A-4978-8695-A4B3C2D1E0F2}";
  struct Case {
    int line;  // replaced; 0 appends
    std::string with, message;
  } cases[] = {
      {3, "type\t2\tDoctor\tNurse\t" + kGuid2 + "\t-\t-\t-\t1", "clinic.tsv:3: unknown parent Nurse"},
      {3, "type\t2\tDoctor\tPerson\t{0F1E2D3C-4B5A-4978-8695-A4B3C2D1E0F1}\t-\t-\t-\t1",
       "clinic.tsv:3: GUID {0F1E2D3C-4B5A-4978-8695-A4B3C2D1E0F1} already belongs to Person"},
      {3, "type\t2\tDoctor\tPerson\t{0f1e2d3c-4b5a-4978-8695-a4b3c2d1e0f1}\t-\t-\t-\t1",
       "clinic.tsv:3: GUID {0f1e2d3c-4b5a-4978-8695-a4b3c2d1e0f1} already belongs to Person"},
      {3, "type\t2\tDoctor\tPerson\t{0F1E2D3C-4B5A-4978-8695-A4B3C2D1E0F}\t-\t-\t-\t1",
       "clinic.tsv:3: malformed GUID {0F1E2D3C-4B5A-4978-8695-A4B3C2D1E0F}"},
      {3, "type\t2\tDoctor\tPerson\t0F1E2D3C-4B5A-4978-8695-A4B3C2D1E0F2\t-\t-\t-\t1",
       "clinic.tsv:3: malformed GUID 0F1E2D3C-4B5A-4978-8695-A4B3C2D1E0F2"},
      {2, "type\t1\tPerson\t-\t{0F1E2D3C-4B5A-4978-8695-A4B3C2D1E0F1}\t-\t-\t-\t3",
       "clinic.tsv:2: Person states 3 slots, its members take 2"},
      {3, "type\t2\tDoctor\tPerson\t" + kGuid2 + "\t-\t-\t-\t0", "clinic.tsv:3: Doctor states 0 slots, its members take 1"},
      {3, "type\t2\tDoctor\tPerson\t" + kGuid2 + "\t-\t-\t-\tone", "clinic.tsv:3: slot count must be a number, not \"one\""},
      {3, "type\t2\tDoctor\tPerson\t" + kGuid2 + "\t-\t-\t-", "clinic.tsv:3: type record needs 8 cells, has 7"},
      {3, "type\t4\tDoctor\tPerson\t" + kGuid2 + "\t-\t-\t-\t1", "clinic.tsv:4: no type has No. 2"},
      {3, "type\t1\tDoctor\tPerson\t" + kGuid2 + "\t-\t-\t-\t1", "clinic.tsv:3: No. 1 given twice"},
      {3, "type\t2\tPerson\tPerson\t" + kGuid2 + "\t-\t-\t-\t1", "clinic.tsv:3: type Person declared twice"},
      {2, "type\t1\tPerson\tDoctor\t{0F1E2D3C-4B5A-4978-8695-A4B3C2D1E0F1}\t-\t-\t-\t2",
       "clinic.tsv:2: parent cycle at Person"},
      {4, "type\t3\tStaff\tSet\t{0F1E2D3C-4B5A-4978-8695-A4B3C2D1E0F3}\t-\t-\t-\t0",
       "clinic.tsv:4: a typed collection names its element type"},
      {4, "type\t3\tStaff\t-\t{0F1E2D3C-4B5A-4978-8695-A4B3C2D1E0F3}\tPerson\t-\t-\t0",
       "clinic.tsv:4: Staff is no collection: its element is -"},
      {4, "type\t3\tStaff\tSet\t{0F1E2D3C-4B5A-4978-8695-A4B3C2D1E0F3}\tNurse\t-\t-\t0",
       "clinic.tsv:4: unknown element type Nurse"},
      {2, "type\t1\tPerson\t-\t{0F1E2D3C-4B5A-4978-8695-A4B3C2D1E0F1}\t-\t-\tGetasText\t2",
       "clinic.tsv:2: no base method GetasText to override"},
      {4, "type\t3\tSet\t-\t{0F1E2D3C-4B5A-4978-8695-A4B3C2D1E0F3}\t-\t-\t-\t0", "clinic.tsv:4: Set is a System name"},
      {7, "member\tNurse\ttreat\top\tpatient:Person\tBoolean\thand\t-", "clinic.tsv:7: member of unknown type Nurse"},
      {7, "member\tDoctor\ttreat\top\tpatient:Bed\tBoolean\thand\t-", "clinic.tsv:7: unknown type Bed"},
      {7, "member\tDoctor\ttreat\top\tpatient:Person\tInt64\thand\t-", "clinic.tsv:7: unknown type Int64"},
      {7, "member\tDoctor\ttreat\top\tpatient\tBoolean\thand\t-", "clinic.tsv:7: a parameter is name:type, not \"patient\""},
      {7, "member\tDoctor\ttreat\top\tpatient:Person\tBoolean\t-\t-",
       "clinic.tsv:7: an operation has no generated body: mark it hand"},
      {7, "member\tDoctor\ttreat\top\tpatient:Person,by:Person\t-\thand\t-",
       "clinic.tsv:7: a uniform procedure takes one parameter: make it native"},
      {7, "member\tDoctor\ttreat\tcall\tpatient:Person\tBoolean\thand\t-",
       "clinic.tsv:7: form is get, set, op, native or accessor, not call"},
      {7, "member\tDoctor\tname\tget\t-\tInteger\t-\t-",
       "clinic.tsv:7: Getname differs from Person's: give it a C++ name of its own"},
      {7, "member\tDoctor\tGetname\tnative\t-\tString\thand\t-",
       "clinic.tsv:7: Getname differs from Person's: give it a C++ name of its own"},
      {6, "member\tPerson\tname\tset\tvalue:Integer\t-\t-\t-", "clinic.tsv:6: property name is String in one accessor and Integer in the other"},
      {6, "member\tPerson\tname\tget\t-\tString\t-\t-", "clinic.tsv:6: C++ name Getname twice in Person"},
      {6, "member\tPerson\tname\tset\tvalue:String\tString\t-\t-", "clinic.tsv:6: a setter has one parameter and no result"},
      {6, "member\tPerson\tsize\taccessor\tIndex:Integer\tString\t-\t-",
       "clinic.tsv:2: Person states 2 slots, its members take 1"},
      {5, "member\tPerson\tsize\taccessor\tIndex:Integer\tString\t-\t-",
       "clinic.tsv:6: accessors take no slot and follow every other member"},
      {7, "member\tDoctor\ttreat\top\tpatient:Person\tBoolean\thand\tnot-a-name",
       "clinic.tsv:7: malformed C++ name not-a-name"},
      {7, "member\tDoctor\ttreat\top\tpatient:Person\t\thand\t-", "clinic.tsv:7: empty cell (write - for none)"},
      {0, "declare\tDoctor\tprivate\tint visits_", "clinic.tsv:8: a declaration is public or protected, not private"},
      {0, "declare\tNurse\tpublic\tstatic int Count()", "clinic.tsv:8: declaration of unknown type Nurse"},
      {0, "declare\tDoctor\tpublic\tint Count() { return 1; }",
       "clinic.tsv:8: a declaration is one declaration without ; or a body"},
      {0, "form\tNurse\tname\tReadName", "clinic.tsv:8: form hook of unknown type Nurse"},
      {0, "form\tPerson\tname\tReadName", "clinic.tsv:8: a form hook names a read-only property of Person, not name"},
      {0, "form\tPerson\tname", "clinic.tsv:8: form record needs 3 cells, has 2"},
      {0, "klass\tDoctor", "clinic.tsv:8: unknown record \"klass\""},
      {0, "model\tClinic\tClinic", "clinic.tsv:8: a second model record"},
      {1, "# no model", "clinic.tsv: no model record"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.with);
    const std::string table = k.line ? Replace(kModel, k.line, k.with) : std::string(kModel) + k.with + "\n";
    const TRun run = Generate(table);
    EXPECT_NE(run.status, 0);
    EXPECT_EQ(run.output, k.message);
    EXPECT_FALSE(Wrote());
  }
}

}  // namespace

namespace {

// A small record model: the types, order, GUIDs and slots are derived.
const char* const kRecords =
    "model\tWard\tWardClasses\tward\t{6BA7B811-9DAD-11D1-80B4-00C04FD430C8}\n"  // line 1
    "record\tbase\tBaseTO\t-\t1\tfault:FaultTO\n"                              // line 2
    "record\tfault\tFaultTO\t-\t2\tmessage,code:Integer\n"                     // line 3
    "record\trecord\tPersonTO\tBaseTO\t1\tname\n"                              // line 4
    "record\trecord\tBedTO\tBaseTO\t2\tpatient:PersonTO,beds:ArrayOfBedTO\n"    // line 5
    "element\tBedTO\tBedTO\t-\n"                                               // line 6
    "element\tstring\tString\t_string\n"                                       // line 7
    "operation\t1\tgetBed\tbedId,_type=type\tBedTO\n"                          // line 8
    "operation\t2\tgetVersion\t-\tString\n"                                    // line 9
    "request\t_type\t_type_\tString\n"                                         // line 10
    "proxy\tWardHttpGet\tWebService\n"                                          // line 11
    "check\tclasses\t-\t12\n"                                                   // line 12
    "check\tfamily\tsequence\t2\n"                                              // line 13
    "check\tproperties\tString\t5\n"                                            // line 14
    "check\toperations\tnoparams\t1\n";                                         // line 15

}  // namespace

// The twelve names are all the classes, as the table's own check record also counts 12. An
// operation with parameters gets a request class and a response class; getVersion has none and
// gets just TgetVersionResponse.
TEST_F(ModelGen, ARecordModelDerivesItsTypesInOrder) {
  const TRun run = Generate(kRecords);
  ASSERT_EQ(run.status, 0) << run.output;
  const std::string fwd = Read(dir_ / "h/clinic.h");
  // Lower-cased byte order; a child before its parent swaps with it.
  const char* const order[] = {"TArrayOfBedTO", "TArrayOfString", "TBaseTO", "TBedTO", "TFaultTO", "TgetBed",
                               "TgetBedResponse", "TgetVersionResponse", "TPersonTO", "TSequence_BedTO_",
                               "TSequence_string_", "TWardHttpGet"};
  size_t at = 0;
  for (const char* name : order) {
    // The word class in front and the semicolon behind make the match exact: TgetBed is not found
    // inside TgetBedResponse, nor TBedTO inside TArrayOfBedTO.
    const size_t found = fwd.find("class " + std::string(name) + ";");
    ASSERT_NE(found, std::string::npos) << name;
    // Comparing each position with the one before proves the order of the whole list.
    EXPECT_GT(found, at) << name;
    at = found;
  }
  EXPECT_NE(fwd.find("namespace ward {"), std::string::npos);
  const std::string request = Read(dir_ / "h/TgetBed.h");
  EXPECT_NE(request.find("Get_type_()"), std::string::npos);
  EXPECT_NE(request.find("GetbedId()"), std::string::npos);
  // All parts are joined because the checks below do not depend on which part holds the text.
  std::string sources;
  for (const auto& f : fs::directory_iterator(dir_ / "s")) sources += Read(f.path());
  // The row holds the operation's name, its parameter names, their number and the class of the
  // result. For getVersion the last three are nullptr, 0 and nullptr: it has no parameters, and
  // its result is a String, not a class of the model.
  EXPECT_NE(sources.find("{\"getBed\", kTWardHttpGet_getBed, 2, &TBedTO::ClassSymbol}"), std::string::npos);
  // In _type=type the right side is the name listed for the call, and the left side is the
  // property's.
  EXPECT_NE(sources.find("{\"bedId\", \"type\"}"), std::string::npos);
  EXPECT_NE(sources.find("{\"getVersion\", nullptr, 0, nullptr}"), std::string::npos);
}

TEST_F(ModelGen, BrokenRecordModelsNameTheirLine) {
  struct Case {
    int line;
    std::string with, message;
  } cases[] = {
      {4, "record\trecord\tPersonTO\tBaseTO\t1\tname:NameTO", "clinic.tsv:4: unknown type NameTO"},
      {4, "record\trecord\tBedTO\tBaseTO\t1\tname", "clinic.tsv:5: type BedTO declared twice"},
      {4, "record\trecord\tPersonTO\tBedTO\t1\tname", "clinic.tsv:4: parent BedTO comes after its child PersonTO"},
      {4, "record\trecord\tPersonTO\tNurseTO\t1\tname", "clinic.tsv:4: unknown parent NurseTO"},
      {4, "record\trecord\tPersonTO\tBaseTO\t2\tname", "clinic.tsv:4: PersonTO lists 1 properties, its count says 2"},
      {12, "check\tclasses\t-\t13", "clinic.tsv:12: classes: the model has 12, the check says 13"},
      {13, "check\tfamily\tsequence\t1", "clinic.tsv:13: family sequence: the model has 2, the check says 1"},
      {14, "check\tproperties\tString\t6", "clinic.tsv:14: properties String: the model has 5, the check says 6"},
      {15, "check\toperations\tnoparams\t0", "clinic.tsv:15: operations noparams: the model has 1, the check says 0"},
      {9, "operation\t3\tgetVersion\t-\tString", "clinic.tsv:9: Pos. 3 where 2 comes next"},
      {9, "operation\t2\tgetBed\t-\tString", "clinic.tsv:9: operation getBed given twice"},
      {9, "operation\t2\tgetVersion\t-\tVersionTO", "clinic.tsv:9: unknown type VersionTO"},
      {6, "element\tBedTO\tCotTO\t-", "clinic.tsv:6: unknown element type CotTO"},
      {1, "model\tWard\tWardClasses\tward\t-", "clinic.tsv:2: a record row needs the model record's GUID namespace"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.with);
    const TRun run = Generate(Replace(kRecords, k.line, k.with));
    EXPECT_NE(run.status, 0);
    EXPECT_EQ(run.output, k.message);
    EXPECT_FALSE(Wrote());
  }
}
