#include "ide/model_editor/editingmodel.h"

#include <gtest/gtest.h>

#include "framework/xml/xmldoc.h"
#include "ide/tests/testfolder.h"
#include "platform/sysutils.h"
#include "zudaz/symbols/globals.h"
#include "zudaz/symbols/package.h"
#include "zudaz/symbols/rtticlass.h"

namespace {

std::vector<std::string> Column(const TModelTable& table, const std::vector<size_t>& rows, const std::string& field) {
  std::vector<std::string> out;
  for (size_t r : rows) out.push_back(table.Value(r, field));
  return out;
}

std::vector<size_t> All(const TModelTable& table) {
  std::vector<size_t> rows(table.RowCount());
  for (size_t i = 0; i < rows.size(); ++i) rows[i] = i;
  return rows;
}

class EditingModel : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = TRTTIGlobals::Create();
    package_ = Ref<IRTTIPackage>(new TRTTIPackage("Ward"));
    Ref<IRTTIElementList> imports(new TRTTIElementList);
    imports->Add(Ref<IRTTIElement>(new TRTTIElement("Lab")));
    package_->SetImports(imports);
    Ref<IRTTIClass> visit(new TRTTIClass("Visit", root_->GetAnyClass()));
    Ref<IRTTIClass> visits(new TRTTIClass("Visits", root_->GetSequenceClass(), visit));
    visit->AddMember(Ref<IRTTIProperty>(new TRTTIProperty("ward", root_->GetStringClass())));
    Ref<IRTTIElementList> params(new TRTTIElementList);
    params->Add(Ref<IRTTIProperty>(new TRTTIProperty("from", root_->GetIntegerClass())));
    params->Add(Ref<IRTTIProperty>(new TRTTIProperty("to", root_->GetIntegerClass())));
    visit->AddMember(Ref<IRTTIMethod>(new TRTTIMethod("stay", params, root_->GetRealClass())));
    package_->AddMember(visits);
    package_->AddMember(visit);
  }
  void TearDown() override {
    package_->Clear();
    root_->Clear();
  }

  Ref<IRTTIGlobals> root_;
  Ref<IRTTIPackage> package_;
};

TEST_F(EditingModel, LoadPackageFillsTheFourTablesAndTheDetailLinks) {
  TdmZudazModel model;
  model.LoadPackage(package_);
  EXPECT_EQ(Column(model.IMPORTS, All(model.IMPORTS), "MODULE"), std::vector<std::string>{"Lab"});
  EXPECT_EQ(Column(model.CLASSES, All(model.CLASSES), "CLASSID"), (std::vector<std::string>{"Visits", "Visit"}));
  EXPECT_EQ(model.CLASSES.Value(0, "Ancestor"), "Sequence(T)");
  EXPECT_EQ(model.CLASSES.Value(0, "ElementType"), "Visit");
  EXPECT_EQ(model.CLASSES.Value(1, "ElementType"), "");
  const auto members = model.MembersOf(1);
  EXPECT_EQ(Column(model.MEMBERS, members, "Name"), (std::vector<std::string>{"ward", "stay"}));
  EXPECT_EQ(Column(model.MEMBERS, members, "Property"), (std::vector<std::string>{"Y", "N"}));
  EXPECT_EQ(Column(model.MEMBERS, members, "DataType"), (std::vector<std::string>{"String", "Real"}));
  EXPECT_TRUE(model.MembersOf(0).empty());
  const auto params = model.ParamsOf(members[1]);
  EXPECT_EQ(Column(model.PARAMS, params, "Name"), (std::vector<std::string>{"from", "to"}));
  EXPECT_EQ(Column(model.PARAMS, params, "Position"), (std::vector<std::string>{"1", "2"}));

  // New detail rows take the link fields of their master.
  const size_t member = model.AddMemberRow(0);
  EXPECT_EQ(model.MEMBERS.Value(member, "CLASS"), "Visits");
  const size_t param = model.AddParamRow(members[1]);
  EXPECT_EQ(model.PARAMS.Value(param, "CLASS"), "Visit");
  EXPECT_EQ(model.PARAMS.Value(param, "MEMBER"), "stay");
  EXPECT_EQ(model.ParamsOf(members[1]).size(), 3u);

  model.CLASSES.SetIndexField("CLASSID");
  EXPECT_EQ(Column(model.CLASSES, All(model.CLASSES), "CLASSID"), (std::vector<std::string>{"Visit", "Visits"}));
  EXPECT_EQ(model.CLASSES.Append({{"CLASSID", "Bed"}}), 0u);
}

TEST_F(EditingModel, BuildPackageGivesTheSameSourceAndSortsTheClasses) {
  TdmZudazModel model(root_);
  model.LoadPackage(package_);
  Ref<IRTTIPackage> built(new TRTTIPackage("Ward"));
  model.BuildPackage(built);
  Ref<IRTTIElementList> members = built->GetMembers();
  ASSERT_EQ(members->Count(), 2);
  EXPECT_EQ(members->Get(0)->GetName(), "Visit");
  EXPECT_EQ(members->Get(1)->GetName(), "Visits");
  EXPECT_TRUE(members->Get(0)->GetResolved());
  Ref<IRTTIClass> visits = Supports<IRTTIClass>(members->Get(1));
  EXPECT_EQ(visits->GetImmediateElementType().get(), members->Get(0).get());
  EXPECT_EQ(visits->GetAncestor().get(), root_->GetSequenceClass().get());
  package_->GetMembers()->Sort();
  EXPECT_EQ(built->GetZudazText(), package_->GetZudazText());
  built->Clear();
}

TEST_F(EditingModel, RowsTheUserEditsBuildSoundly) {
  TdmZudazModel model;
  const size_t cls = model.CLASSES.Append({{"CLASSID", "Bed"}});
  model.CLASSES.Append({{"CLASSID", "String"}, {"Ancestor", "Bed"}});
  // Misspelt type: an empty class of the package.
  model.MEMBERS.Append({{"CLASS", "Bed"}, {"Name", "ward"}, {"Property", "y"}, {"DataType", "Strnig"}});
  // Blank Property: a method; two methods of one name share their parameter rows.
  model.MEMBERS.Append({{"CLASS", "Bed"}, {"Name", "free"}, {"Property", ""}, {"DataType", "Boolean"}});
  model.MEMBERS.Append({{"CLASS", "Bed"}, {"Name", "free"}, {"Property", "N"}, {"DataType", "Boolean"}});
  model.PARAMS.Append({{"CLASS", "Bed"}, {"MEMBER", "free"}, {"Name", "from"}, {"DataType", "Integer"}});
  model.PARAMS.Append({{"CLASS", "Bed"}, {"MEMBER", "free"}, {"Name", "to"}, {"DataType", "Integer"}});
  // A method without a result: no type, not a class named "".
  model.MEMBERS.Append({{"CLASS", "String"}, {"Name", "beds"}, {"Property", "N"}});
  Ref<IRTTIPackage> built(new TRTTIPackage("Beds"));
  model.BuildPackage(built);

  Ref<IRTTIClass> bed = built->FindClass("Bed");
  ASSERT_TRUE(bed);
  Ref<IRTTIClass> misspelt = built->FindClass("Strnig");
  ASSERT_TRUE(misspelt);
  EXPECT_EQ(misspelt->GetMembers()->Count(), 0);
  EXPECT_EQ(Supports<IRTTIProperty>(bed->GetMembers()->Get(0))->GetPropertyType().get(), misspelt.get());
  ASSERT_EQ(bed->GetMembers()->Count(), 3);
  for (int32_t i : {1, 2}) {
    Ref<IRTTIMethod> free = Supports<IRTTIMethod>(bed->GetMembers()->Get(i));
    ASSERT_TRUE(free) << i;
    ASSERT_EQ(free->GetParams()->Count(), 2) << i;
    EXPECT_EQ(free->GetParams()->Get(1)->GetName(), "to");
  }
  // "String" is System's class: it gets the member and the ancestor, the package no class of that name.
  EXPECT_FALSE(built->FindMember("String", IRTTIClass::IID));
  Ref<IRTTIClass> string = model.Globals()->GetStringClass();
  EXPECT_EQ(string->GetAncestor().get(), bed.get());
  Ref<IRTTIMethod> beds = Supports<IRTTIMethod>(string->FindMember("beds", IRTTIMethod::IID));
  ASSERT_TRUE(beds);
  EXPECT_FALSE(beds->GetResultType());
  EXPECT_EQ(model.CLASSES.Value(cls, "CLASSID"), "Bed");
  built->Clear();
}

TEST_F(EditingModel, ModelXMLKeepsTheAttributeOrderAndReadsBack) {
  TTestFolder folder("model-editor");
  TdmZudazModel model;
  model.LoadPackage(package_);
  model.CLASSES.Append({{"CLASSID", "Bare"}});
  TXMLDoc doc("ZUDAZ");
  doc.GetRoot()->AddAttribute("kind", "Package");
  doc.GetRoot()->AddAttribute("name", "Ward");
  model.WriteModelXML(doc.GetRoot());
  const std::string xml = doc.GetRoot()->GetXML(false);
  for (const char* part :
       {"<ZUDAZ kind=\"Package\" name=\"Ward\"><members><element kind=\"Class\" name=\"Visits\" ancestor=\"Sequence(T)\" "
        "elementtype=\"Visit\"><members /></element>",
        "<element kind=\"Property\" name=\"ward\" type=\"String\" />",
        "<element kind=\"Method\" name=\"stay\" type=\"Real\"><parameters><element kind=\"Property\" name=\"from\" "
        "type=\"Integer\" />",
        "</parameters></element>",
        "<element kind=\"Class\" name=\"Bare\"><members /></element></members><imports><element kind=\"Element\" "
        "name=\"Lab\" /></imports></ZUDAZ>"})
    EXPECT_NE(xml.find(part), std::string::npos) << part << "\n" << xml;
  const std::string file = folder.Dir() + "Ward.model";
  doc.SaveToFile(file);
  Ref<IRTTIGlobals> root = TRTTIGlobals::Create();
  Ref<IRTTIPackage> read = TRTTIPackage::CreateFromModelFile(file, root);
  Ref<IRTTIClass> visit = read->FindClass("Visit");
  ASSERT_TRUE(visit);
  Ref<IRTTIMethod> stay = Supports<IRTTIMethod>(visit->FindMember("stay", IRTTIMethod::IID));
  ASSERT_TRUE(stay);
  EXPECT_EQ(stay->GetParams()->Count(), 2);
  EXPECT_EQ(stay->GetResultType()->GetName(), "Real");
  read->Clear();
  root->Clear();
}

TEST(ModelTable, FieldsKeepTheirWidthAndKind) {
  TModelTable table({{"Name", 3}, {"Position", 11, true}});
  const size_t row = table.Append({{"name", "abcdef"}, {"POSITION", "12"}});
  EXPECT_EQ(table.Value(row, "Name"), "abc");
  EXPECT_THROW(table.SetValue(row, "Position", "x1"), Exception);
  EXPECT_THROW(table.Append({{"Position", "two"}}), Exception);
  EXPECT_EQ(table.RowCount(), 1u);
  EXPECT_THROW(table.Value(row, "Missing"), Exception);
  EXPECT_THROW(table.Delete(5), Exception);
}

}  // namespace

#include "zudaz/symbols/tests/importfiles.h"

namespace {

TEST(EditingModelImports, AnImportsModelFileOfTheCurrentFolderResolvesItsTypes) {
  TImportFolder folder;
  Ref<IRTTIGlobals> root = TRTTIGlobals::Create();
  Ref<IRTTIPackage> lab(new TRTTIPackage("Lab"));
  lab->AddMember(Ref<IRTTIClass>(new TRTTIClass("Result", root->GetAnyClass())));
  lab->SaveToModelFile("Lab.model");
  lab->Clear();
  root->Clear();

  TdmZudazModel model;
  model.IMPORTS.Append({{"MODULE", "Lab"}});
  model.IMPORTS.Append({{"MODULE", "Absent"}});
  model.CLASSES.Append({{"CLASSID", "Visit"}});
  model.MEMBERS.Append({{"CLASS", "Visit"}, {"Name", "result"}, {"Property", "Y"}, {"DataType", "Result"}});
  Ref<IRTTIPackage> built(new TRTTIPackage("Ward"));
  model.BuildPackage(built);
  ASSERT_EQ(built->GetImports()->Count(), 2);
  EXPECT_EQ(built->GetImports()->Get(1)->GetName(), "Absent");
  Ref<IRTTIPackage> loaded = Supports<IRTTIPackage>(model.Globals()->FindMember("Lab", IRTTIPackage::IID));
  ASSERT_TRUE(loaded);
  Ref<IRTTIProperty> result = Supports<IRTTIProperty>(built->FindClass("Visit")->GetMembers()->Get(0));
  EXPECT_EQ(result->GetPropertyType().get(), loaded->FindClass("Result").get());
  EXPECT_FALSE(built->FindMember("Result", IRTTIClass::IID));
  built->Clear();

  // A module name that is no plain file name is refused, not looked up elsewhere.
  TdmZudazModel bad;
  bad.IMPORTS.Append({{"MODULE", "../Lab"}});
  Ref<IRTTIPackage> other(new TRTTIPackage("Other"));
  EXPECT_THROW(bad.BuildPackage(other), Exception);
}

}  // namespace
