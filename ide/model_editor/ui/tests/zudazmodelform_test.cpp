// The model editor's form: loads by kind, saves by exact extension.
#include "ide/model_editor/ui/zudazmodelform.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTableView>
#include <QToolBar>

#include "framework/core/strutils.h"
#include "framework/ui/tests/uitesting.h"
#include "platform/sysutils.h"
#include "zudaz/runtime/registry.h"
#include "zudaz/symbols/globals.h"
#include "zudaz/symbols/package.h"
#include "ide/tests/testfolder.h"
#include "zudaz/symbols/tests/importfiles.h"

namespace {

const char* const kSource = "package Ward class Bed ward : String endpackage";
// The load test expects the datatype's name, ST, among the class rows.
const char* const kMIF =
    "<mif:staticModel xmlns:mif=\"urn:example:mif\" name=\"lab\">"
    "<mif:datatype name=\"ST\"><mif:property name=\"length\"><mif:type name=\"INT\"/></mif:property></mif:datatype>"
    "</mif:staticModel>";
// The library name expected for this schema, "patients", stands nowhere in its text; it matches
// the file name patients.xsd.
const char* const kXSD =
    "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\">"
    "<xs:complexType name=\"Patient\"><xs:sequence><xs:element name=\"name\" type=\"xs:string\"/></xs:sequence>"
    "</xs:complexType></xs:schema>";

// Keeps the table's row order, so that the load test can check the sorting by CLASSID and not just
// the contents.
std::vector<std::string> ClassIds(const TdmZudazModel& model) {
  std::vector<std::string> ids;
  for (size_t r = 0; r < model.CLASSES.RowCount(); ++r) ids.push_back(model.CLASSES.Value(r, "CLASSID"));
  return ids;
}

class ModelForm : public ::testing::Test {
 protected:
  void SetUp() override {
    App();
    // The parser copies the class registry's symbol table.
    InitOCLClassRegistry();
    // Built last, as a widget needs the application object and a load needs the registry.
    owned = std::make_unique<TfrmZudazModel>();
  }
  std::string Library() const { return form().findChild<QLineEdit*>("edLibraryName")->text().toStdString(); }
  // Const, yet it hands out a changeable form: unique_ptr does not pass its own constness on.
  // Library() const relies on this.
  TfrmZudazModel& form() const { return *owned; }

  // Must make its work folder the current directory: the load test writes Stored.model under
  // folder.Work() and loads it by its bare name. Declared before owned, so the form is destroyed
  // before the folder.
  TImportFolder folder;
  std::unique_ptr<TfrmZudazModel> owned;
};

// findChild goes by these object names, here and in Library(), so renaming a widget breaks the
// lookups and not the build.
TEST_F(ModelForm, CarriesItsObjectNamesAndStartsWithAnEmptyModel) {
  for (const char* name : {"edLibraryName", "edAncestor", "edElementType"}) EXPECT_TRUE(form().findChild<QLineEdit*>(name)) << name;
  for (const char* name : {"grImports", "grClasses", "grMethods", "grParams"}) EXPECT_TRUE(form().findChild<QTableView*>(name)) << name;
  EXPECT_EQ(form().ActionToolBar2()->objectName().toStdString(), "ActionToolBar2");
  EXPECT_EQ(form().windowTitle().toStdString(), "Edit or Create ZUDAZ Model");
  ASSERT_TRUE(form().Model());
  // Saving before anything is shown writes an empty package, not a crash.
  form().SaveFile("Empty.zudaz_model");
  EXPECT_TRUE(FileExists("Empty.zudaz_model"));
}

TEST_F(ModelForm, LoadsEachKindByItsExactExtension) {
  Ref<IRTTIGlobals> root = TRTTIGlobals::Create();
  Ref<IRTTIPackage> model(new TRTTIPackage("Stored"));
  model->AddMember(Ref<IRTTIClass>(new TRTTIClass("Chart", root->GetAnyClass())));
  model->SaveToModelFile(folder.Work() + "Stored.model");
  // Emptied after the save, so the Chart found below has to be read from the file.
  model->Clear();
  root->Clear();
  struct Row {
    const char* file;
    const char* text;
    int kind;
    const char* library;
    const char* someClass;
  } rows[] = {
      {"Ward.zudaz_model", kSource, 0, "Ward", "Bed"},
      {"Stored.model", nullptr, 1, "Stored", "Chart"},
      {"lab.coremif", kMIF, 2, "lab", "ST"},
      {"lab.mif", kMIF, 2, "lab", "ST"},
      {"patients.xsd", kXSD, 3, "patients", "Patient"},
  };
  // One form takes all five files in turn, so each load must also replace the kind, library name
  // and tables of the load before it. A null text marks the file already written above.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.file);
    if (row.text) SaveStringToFile(row.file, row.text);
    form().LoadFile(row.file);
    EXPECT_EQ(form().SourceKind, row.kind);
    EXPECT_EQ(form().SourceFileName, row.file);
    EXPECT_EQ(Library(), row.library);
    const auto ids = ClassIds(*form().Model());
    EXPECT_NE(std::find(ids.begin(), ids.end(), row.someClass), ids.end());
    EXPECT_TRUE(std::is_sorted(ids.begin(), ids.end()));
  }
  // The source was parsed without writing its compiled model beside it.
  EXPECT_FALSE(FileExists("Ward.model"));
}

// A good load comes first, so that the two failing ones have something to spoil. "1 + 2" parses
// but declares no package, which LoadFile itself reports; "<ZUDAZ" already fails in the reader.
// Ward and its class Bed must survive both.
TEST_F(ModelForm, ASourceWithoutAPackageOrAnUnreadableFileKeepsTheTables) {
  SaveStringToFile("Ward.zudaz_model", kSource);
  form().LoadFile("Ward.zudaz_model");
  SaveStringToFile("plain.zudaz_model", "1 + 2");
  try {
    form().LoadFile("plain.zudaz_model");
    ADD_FAILURE() << "no error";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "no package in plain.zudaz_model");
  }
  SaveStringToFile("bad.model", "<ZUDAZ");
  EXPECT_ANY_THROW(form().LoadFile("bad.model"));
  EXPECT_EQ(Library(), "Ward");
  EXPECT_EQ(ClassIds(*form().Model()), std::vector<std::string>{"Bed"});
}

// Copy.model and Copy.MODEL differ only in case, so this needs a file system that tells them
// apart; otherwise the second save would overwrite the first.
TEST_F(ModelForm, SavesModelXMLOnlyForExactlyDotModel) {
  SaveStringToFile("Ward.zudaz_model", kSource);
  form().LoadFile("Ward.zudaz_model");
  form().SaveFile("Copy.model");
  form().SaveFile("Copy.MODEL");
  form().SaveFile("Copy.zudaz_model");
  // rfind with position 0 asks whether the text starts with "<", that is, whether it is XML.
  EXPECT_EQ(TTestFolder::Read("Copy.model").rfind("<", 0), 0u);
  EXPECT_EQ(TTestFolder::Read("Copy.MODEL"), TTestFolder::Read("Copy.zudaz_model"));
  // Both read back to the same tables.
  for (const char* file : {"Copy.model", "Copy.zudaz_model"}) {
    SCOPED_TRACE(file);
    // A new form for each file, so that nothing left from the first read can pass for the second.
    TfrmZudazModel again;
    again.LoadFile(file);
    ASSERT_EQ(ClassIds(*again.Model()), std::vector<std::string>{"Bed"});
    const auto members = again.Model()->MembersOf(0);
    ASSERT_EQ(members.size(), 1u);
    EXPECT_EQ(again.Model()->MEMBERS.Value(members[0], "Name"), "ward");
    EXPECT_EQ(again.Model()->MEMBERS.Value(members[0], "DataType"), "String");
  }
  // New empties the tables and keeps the library name.
  form().acNewExecute();
  // New swaps the data module and binds the grids again; neither step writes to the library name
  // edit.
  EXPECT_EQ(form().Model()->CLASSES.RowCount(), 0u);
  EXPECT_EQ(Library(), "Ward");
}

}  // namespace
