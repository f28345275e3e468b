/*
 * Pins down the exact JSON and XML text a value produces, and what reading that XML back restores
 * or refuses. The cases build boxes and texts from the types in TestTypes(), send them through the
 * conversion code and look at the fields of the result. Those types are shared by the whole
 * process, so the cases change only instances they made themselves.
 */
#include <gtest/gtest.h>

#include "framework/json/json.h"
#include "framework/xml/xmldoc.h"
#include "zudaz_engine/types/oclintf.h"
#include "zudaz_engine/types/tests/values.h"

using namespace zudaz_engine_test;

namespace {

// An empty label becomes a null member, not an empty text, so a case that needs an empty text
// assigns it afterwards. The box keeps failBroken set, which makes reading broken raise until the
// case turns it off.
Ref<IZudazValue> MakeBox(const std::string& label, const Ref<IZudazValue>& inner) {
  Ref<IZudazValue> box = TestTypes().box->CreateInstance();
  AsBox(box)->label = label.empty() ? nullptr : Text(label);
  AsBox(box)->inner = inner;
  return box;
}

// Formatting is switched off before the text is taken, so two results can be compared character by
// character.
std::string Xml(const Ref<IZudazValue>& v) {
  TXMLDoc doc("v");
  v->WriteToXML(doc.GetRoot());
  doc.SetFormatOutput(false);
  return doc.AsXML();
}

TEST(ValueForms, ValueWithoutPropertiesIsNullInJSONAndValueAttributeInXML) {
  Ref<IZudazValue> t = Text("a&b");
  TZudazValue* base = dynamic_cast<TZudazValue*>(t.get());
  // The qualified call skips TText's overrides and runs the base class code, which is what a value
  // class without its own JSON form gets.
  EXPECT_EQ(base->TZudazValue::AsJSONValue()->GetValueType(), jt_null);
  TJSONEncoder e;
  e.BeginObject();
  base->TZudazValue::WriteJSON(e, "m");
  e.EndObject();
  EXPECT_EQ(e.GetText(), "{\"m\":null}");
  TXMLDoc doc("v");
  t->WriteToXML(doc.GetRoot());
  EXPECT_EQ(doc.GetRoot()->GetAttribute("zudazType"), "TestText");
  EXPECT_EQ(doc.GetRoot()->GetAttribute("zudazValue"), "a&b");
}

TEST(ValueForms, JSONForms) {
  Ref<IZudazValue> undefinedInner = Text("gone");
  undefinedInner->SetUndefined(true);
  Ref<IZudazValue> box = MakeBox("L", undefinedInner);
  // AsJSONValue: "#type" first, then the members in table order; undefined
  // and raising reads are null.
  Ref<IJSONObject> o = box->AsJSONValue()->GetAsObject();
  ASSERT_EQ(o->Count(), 4);
  EXPECT_EQ(o->GetName(0), "#type");
  EXPECT_EQ(o->Find("#type")->GetAsString(), "TestBox");
  EXPECT_EQ(o->Find("label")->GetAsString(), "L");
  // TText::AsJSONValue would hand out "gone" even for an undefined text, so this null has to come
  // from the box's side.
  EXPECT_EQ(o->Find("inner")->GetValueType(), jt_null);
  EXPECT_EQ(o->Find("broken")->GetValueType(), jt_null);
  EXPECT_EQ(o->Find("declared"), nullptr);
  // WriteJSON: no "#type"; the undefined value writes its own form.
  EXPECT_EQ(box->AsJSON(), "{\"broken\":null, \"inner\":\"undef\", \"label\":\"L\"}");
  TJSONEncoder e;
  e.BeginObject();
  e.WriteInteger("n", 1);
  box->WriteJSON(e, "box");
  e.WriteInteger("after", 2);
  e.EndObject();
  EXPECT_EQ(e.GetText(),
            "{\"n\":1, \"box\":{\"broken\":null, \"inner\":\"undef\", \"label\":\"L\"}, \"after\":2}");
}

TEST(ValueForms, XMLRoundTrip) {
  struct Row {
    const char* what;
    std::string label;
    Ref<IZudazValue> inner;
  };
  const Row rows[] = {
      {"declared types as attributes", "x<y", Text("plain")},
      {"a derived type as a child element", "L", Text("sub", TestTypes().subText)},
      {"empty texts", "", Text("")},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    Ref<IZudazValue> box = MakeBox(r.label.empty() ? std::string() : r.label, r.inner);
    // MakeBox has turned the empty label into null; an empty text takes its place so that there is
    // an object to compare after reading.
    if (r.label.empty()) AsBox(box)->label = Text("");
    // With the flag off, broken reads as null instead of raising.
    AsBox(box)->failBroken = false;
    const std::string xml = Xml(box);
    TXMLDoc doc;
    doc.LoadFromString(xml);
    EXPECT_EQ(doc.GetRoot()->GetAttribute("zudazType"), "TestBox");
    EXPECT_FALSE(doc.GetRoot()->HasAttribute("zudazValue"));
    Ref<IZudazValue> back = TestTypes().box->CreateInstance();
    AsBox(back)->failBroken = false;
    back->ReadFromXML(doc.GetRoot());
    EXPECT_EQ(AsBox(back)->label->AsString(), AsBox(box)->label->AsString());
    EXPECT_EQ(AsBox(back)->inner->AsString(), r.inner->AsString());
    // Types are compared by identity: the second row must come back as TestSubText although the
    // property is declared as TestText.
    EXPECT_EQ(AsBox(back)->inner->GetZudazType().get(), r.inner->GetZudazType().get());
    EXPECT_EQ(Xml(back), xml);
  }
  // The derived type went into a child carrying its own type name.
  Ref<IZudazValue> box = MakeBox("L", Text("sub", TestTypes().subText));
  AsBox(box)->failBroken = false;
  TXMLDoc doc("v");
  box->WriteToXML(doc.GetRoot());
  TXMLNode* child = doc.GetRoot()->FindChild("inner");
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(child->GetAttribute("zudazType"), "TestSubText");
  EXPECT_EQ(doc.GetRoot()->GetAttribute("label"), "L");
}

TEST(ValueForms, XMLReadErrors) {
  struct Row {
    const char* xml;
    const char* message;
  };
  // broken and declared are absent from every row, but neither has a write body, and the message
  // expected for the second row names label.
  const Row rows[] = {
      {"<v zudazType=\"TestBox\" label=\"a\"><inner zudazType=\"TestBox\"/></v>",
       "ReadFromXML: data types do not match for property inner. Expected: TestText, got TestBox"},
      {"<v zudazType=\"TestBox\" inner=\"a\"/>", "ReadFromXML: data missing for property label."},
      {"<v zudazType=\"TestBox\" label=\"a\"><inner zudazType=\"Nowhere\"/></v>", "Unknown zudaz class \"Nowhere\""},
  };
  for (const Row& r : rows) {
    TXMLDoc doc;
    doc.LoadFromString(r.xml);
    Ref<IZudazValue> box = TestTypes().box->CreateInstance();
    try {
      box->ReadFromXML(doc.GetRoot());
      ADD_FAILURE() << r.xml;
    } catch (const EZudazException& e) {
      EXPECT_EQ(e.Message(), r.message);
    }
  }
  // A failed read keeps what was read before it (inner comes before label).
  TXMLDoc doc;
  doc.LoadFromString("<v zudazType=\"TestBox\" inner=\"kept\"/>");
  Ref<IZudazValue> box = TestTypes().box->CreateInstance();
  EXPECT_THROW(box->ReadFromXML(doc.GetRoot()), EZudazException);
  ASSERT_TRUE(AsBox(box)->inner);
  EXPECT_EQ(AsBox(box)->inner->AsString(), "kept");
  EXPECT_FALSE(AsBox(box)->label);
}

TEST(ValueForms, DeepXMLIsRefused) {
  // Each level one element.
  auto read = [](int depth) {
    std::string xml;
    for (int i = 0; i < depth; ++i) xml += "<inner zudazType=\"TestChain\" label=\"l\">";
    // Innermost element, inside the wrappers: read(10) nests 11 elements. Its empty inner
    // attribute ends the chain.
    xml += "<inner zudazType=\"TestChain\" inner=\"\" label=\"end\"/>";
    for (int i = 0; i < depth; ++i) xml += "</inner>";
    TXMLDoc doc;
    doc.LoadFromString(xml);
    Ref<IZudazValue> v = TestTypes().chain->CreateInstance();
    v->ReadFromXML(doc.GetRoot());
    return v;
  };
  // The wrappers carry the label "l" and only the innermost element says "end", so this checks the
  // outermost value.
  EXPECT_EQ(AsBox(read(10))->label->AsString(), "l");
  try {
    // Makes kMaxValueNesting + 6 nested elements, far enough over the limit that it does not
    // matter whether the root counts as a level.
    read(kMaxValueNesting + 5);
    FAIL();
  } catch (const EZudazException& e) {
    EXPECT_EQ(e.Message(), "ReadFromXML: values nested deeper than " + std::to_string(kMaxValueNesting));
  }
}

TEST(ValueForms, BaseValueDefaults) {
  Ref<IZudazValue> a(new TZudazValue), b(new TZudazValue);
  EXPECT_EQ(a->AsString(), "<undefined>");
  EXPECT_TRUE(a->IsUndefined());
  EXPECT_EQ(a->GetTypeName(), "");
  // One code for the class, not the object: equal values must share it.
  EXPECT_EQ(a->HashCode(), b->HashCode());
  Ref<IZudazList> list(new TZudazList);
  list->Add(a);
  list->AddAll(list);
  EXPECT_EQ(list->Count(), 2);
  // Elements reach method bodies as IOCLAny, which a bare value does not answer.
  EXPECT_THROW(list->GetItem(1), EIntfCastError);
  // Index 2 is one past the end, and the bounds check runs before the cast, hence the different
  // exception.
  EXPECT_THROW(list->GetItem(2), EListError);
}

}  // namespace
