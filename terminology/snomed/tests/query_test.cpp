// Terminology queries: key texts, what reaches the QRD segment and what a
// query rebuilt from one holds, and the QRD key of the reply file cache.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "framework/core/checksums.h"
#include "hl7/core/hl7combobase.h"
#include "hl7/typed/gen/coded.h"
#include "hl7/typed/gen/quantity.h"
#include "terminology/snomed/smquery.h"

namespace {

// Each call makes a separate segment, so fields set by one write cannot turn up in the text of the
// next.
Ref<IQRD> NewQRD() { return Supports<IQRD>(CreateHL7Segment("QRD", nullptr)); }

std::string Text(IQRD* qrd) { return HL7SegmentToText("QRD", qrd); }

// Starts from the default query and lets the caller's function change only what the case is about,
// so an expected text shows the effect of those settings alone.
Ref<TsmQuery> Search(const std::function<void(TsmQuery&)>& fill) {
  Ref<TsmQuery> q(new TsmQuery);
  fill(*q);
  return q;
}

// The expected texts fix the order of the key's parts: words, child-of list, root, qualifiers with
// raw values, outdated, primitive, without bulk text, kind. Outdated is written as TRUE or FALSE,
// the two flags after it as -1 or 0.
TEST(SnomedQuery, KeyTexts) {
  struct Row {
    const char* name;
    std::function<void(TsmQuery&)> fill;
    std::string keyText;
  };
  const std::vector<Row> rows = {
      {"defaults", [](TsmQuery&) {}, "::::FALSE:-1:0:CONCEPT_SEARCH"},
      {"one word", [](TsmQuery& q) { q.SetSearchText("asthma"); }, "asthma::::FALSE:-1:0:CONCEPT_SEARCH"},
      {"parent of ignored", [](TsmQuery& q) { q.AddParentOf("404684003", true); },
       "::::FALSE:-1:0:CONCEPT_SEARCH"},
      {"child of, in order",
       [](TsmQuery& q) {
         // Child-of entries follow each other without a separator and keep their order and flag,
         // so 1 with true and 2 with false give 1-True2-False. Swapping the two calls would give
         // another key.
         q.AddChildOf("1", true);
         q.AddChildOf("2", false);
       },
       ":1-True2-False:::FALSE:-1:0:CONCEPT_SEARCH"},
      {"qualifiers then raw values",
       [](TsmQuery& q) {
         // Both lists are written as comma texts, the raw values directly behind the qualifiers.
         // An item holding a blank or a comma is quoted, which gives 363698007=1,"a b=2" and then
         // "x,y",z. The qualifiers' flags leave no trace in the key.
         q.AddQualifier(true, "363698007", "1");
         q.AddQualifier(false, "a b", "2");
         q.GetRawValues().Add("x,y");
         q.GetRawValues().Add("z");
       },
       ":::363698007=1,\"a b=2\"\"x,y\",z:FALSE:-1:0:CONCEPT_SEARCH"},
      {"one empty raw value", [](TsmQuery& q) { q.GetRawValues().Add(""); },
       ":::\"\":FALSE:-1:0:CONCEPT_SEARCH"},
      {"options",
       [](TsmQuery& q) {
         // The root fills the third part. Outdated turns to TRUE, primitive drops from -1 to 0 and
         // without bulk text rises from 0 to -1.
         q.SetRootConcept("138875005");
         q.SetWantOutdated(true);
         q.SetWantPrimitive(false);
         q.SetWithoutBulkText(true);
         q.SetMaxResults(5);  // not part of the key
       },
       "::138875005::TRUE:0:-1:CONCEPT_SEARCH"},
  };
  for (const Row& row : rows) {
    Ref<TsmQuery> q = Search(row.fill);
    EXPECT_EQ(q->GetKeyText(), row.keyText) << row.name;
    // The key is the lower-case MD5 of the key text, so its length stays at 32 characters however
    // long the query is.
    EXPECT_EQ(q->GetKey(), MD5HexLower(row.keyText)) << row.name;
    EXPECT_EQ(q->GetKey().size(), 32u);
  }
}

TEST(SnomedQuery, ViewsAreDetachedAndIndexesChecked) {
  Ref<TsmQuery> q = Search([](TsmQuery& q) {
    q.AddChildOf("404684003", true);
    q.AddQualifier(true, "363698007", "80891009");
    q.AddQualifier(false, "246075003", "");
  });
  Ref<IsmRelationOf> child = q->GetChildOf(0);
  EXPECT_EQ(child->GetText(), "404684003-True");
  // The object handed out is a copy of the entry: clearing its flag must not change the query,
  // which the fresh fetch below confirms.
  child->SetFlag(false);
  EXPECT_TRUE(q->GetChildOf(0)->GetFlag());
  Ref<ISMQualifier> first = q->GetQualifier(0);
  EXPECT_EQ(first->GetAttribute(), "363698007");
  EXPECT_EQ(first->GetValue(), "80891009");
  EXPECT_TRUE(first->GetFlag());
  EXPECT_FALSE(q->GetQualifier(1)->GetFlag());
  // There is one child-of entry, no parent-of entry and two qualifiers, so these indexes lie just
  // past the end, in an empty list and below zero.
  EXPECT_THROW(q->GetChildOf(1), EListError);
  EXPECT_THROW(q->GetParentOf(0), EListError);
  EXPECT_THROW(q->GetQualifier(-1), EListError);

  EXPECT_TRUE(q->HasChildOfOrQualifiers());
  // No parent-of entry was added, so the qualifiers alone make this false.
  EXPECT_FALSE(q->HasNoParentOfNorQualifiers());
  Ref<TsmQuery> plain(new TsmQuery);
  EXPECT_TRUE(plain->IsRestricted());  // outdated concepts are left out by default
  plain->SetWantOutdated(true);
  EXPECT_FALSE(plain->IsRestricted());

  q->GetRawValues().Add("raw");
  q->SetMaxResults(7);
  // The clone takes over the qualifiers with their flags and the result limit, but starts with no
  // raw values.
  Ref<ISMQuery> clone = q->Clone();
  EXPECT_EQ(clone->GetRawValues().Count(), 0);
  EXPECT_EQ(clone->GetMaxResults(), 7);
  EXPECT_EQ(clone->QualifierCount(), 2);
  EXPECT_FALSE(clone->GetQualifier(1)->GetFlag());
  // Raw values are part of the key text, so they have to go from the source before the two keys
  // can agree.
  q->GetRawValues().Clear();
  EXPECT_EQ(clone->GetKeyText(), q->GetKeyText());
}

TEST(SnomedQuery, WritesTheQRD) {
  Ref<TsmQuery> q = Search([](TsmQuery& q) {
    q.SetSearchText("Heart Attack");
    q.SetRootConcept("404684003");
    q.SetWantPrimitive(false);
    q.AddQualifier(true, "363698007", "80891009");
    q.AddChildOf("22298006", true);
    q.AddParentOf("57054005", false);
    q.SetMaxResults(25);
    q.SetWithoutBulkText(true);
  });
  Ref<IQRD> qrd = NewQRD();
  q->WriteToQRD(qrd.get());
  // QRD-4 holds the kind, QRD-7 the limit, QRD-9 the words in lower case. Root, child-of and
  // parent-of share QRD-10 as repeats told apart by their last component. QRD-11 starts with the
  // two options, and the qualifier's true flag is written as :0. R in QRD-12 stands for without
  // bulk text.
  EXPECT_EQ(Text(qrd.get()),
            "QRD||||CONCEPT_SEARCH|||25||heart attack|404684003^ROOT~22298006^TRUE^CHILDOF~57054005^FALSE^PARENTOF|"
            "WANT_PRIMITIVE=False~WANT_OUTDATED=False~363698007=80891009:0|R");

  // Raw values replace everything but the words.
  q->GetRawValues().Add("A");
  q->GetRawValues().Add("B");
  // A new segment is needed here, because the first one still holds the limit, the concepts and
  // the options.
  qrd = NewQRD();
  q->WriteToQRD(qrd.get());
  EXPECT_EQ(Text(qrd.get()), "QRD||||CONCEPT_SEARCH|||||heart attack||A~B");

  // Separators in the words travel as one escaped value.
  Ref<TsmQuery> hostile = Search([](TsmQuery& q) { q.SetSearchText("a|b^c~d"); });
  qrd = NewQRD();
  hostile->WriteToQRD(qrd.get());
  // Read as structure, the tilde would make a second repeat and the caret would move text into the
  // second component. One repeat with an empty text shows that neither happened.
  EXPECT_EQ(qrd->GetWhat_Subject_Filter_Count(), 1);
  EXPECT_EQ(qrd->GetWhat_Subject_Filter(0)->GetIdentifier(), "a|b^c~d");
  EXPECT_EQ(qrd->GetWhat_Subject_Filter(0)->GetText(), "");
}

TEST(SnomedQuery, RebuildsFromTheQRD) {
  Ref<TsmQuery> q = Search([](TsmQuery& q) {
    q.SetSearchText("Asthma");
    q.SetWantPrimitive(false);
    q.SetWantOutdated(true);
    q.AddQualifier(true, "363698007", "1");
    q.AddChildOf("2", true);
    q.AddParentOf("3", false);
    q.SetMaxResults(9);
  });
  Ref<IQRD> qrd = NewQRD();
  q->WriteToQRD(qrd.get());
  Ref<TsmQuery> back(new TsmQuery(qrd.get()));
  EXPECT_EQ(back->GetSearchText(), "asthma");
  // The trip through the segment does not keep everything that goes into the key, so a rebuilt
  // query must not be expected to share the key of its source.
  EXPECT_NE(back->GetKey(), q->GetKey());
  // The option texts are not Boolean texts: the defaults come back.
  EXPECT_TRUE(back->GetWantPrimitive());
  EXPECT_FALSE(back->GetWantOutdated());
  // The first two repeats of QRD-11 are taken as the options and only the later ones as
  // qualifiers. 363698007=1:0 therefore becomes the single qualifier, and its number 0 reads as a
  // true flag.
  ASSERT_EQ(back->QualifierCount(), 1);
  EXPECT_EQ(back->GetQualifier(0)->GetAttribute(), "363698007");
  EXPECT_TRUE(back->GetQualifier(0)->GetFlag());
  EXPECT_EQ(back->GetMaxResults(), 9);
  ASSERT_EQ(back->ChildOfCount(), 1);
  EXPECT_EQ(back->GetChildOf(0)->GetText(), "2-True");
  ASSERT_EQ(back->ParentOfCount(), 1);
  EXPECT_FALSE(back->GetParentOf(0)->GetFlag());
  EXPECT_FALSE(back->GetWithoutBulkText());
  EXPECT_EQ(back->GetQueryKind(), "CONCEPT_SEARCH");
  // Every option also comes back as a raw value, so the key carries them twice.
  EXPECT_EQ(back->GetRawValues().CommaText(), "WANT_PRIMITIVE=False,WANT_OUTDATED=True,363698007=1:0");
  // Part by part: the words, child-of 2-True, an empty root, then the qualifier 363698007=1
  // directly followed by the three raw values. The parent-of entry came back too, but has no place
  // in the key.
  EXPECT_EQ(back->GetKeyText(),
            "asthma:2-True::363698007=1WANT_PRIMITIVE=False,WANT_OUTDATED=True,363698007=1:0:FALSE:-1:0:CONCEPT_SEARCH");

  struct Row {
    const char* qualifiers;  // QRD-11 as sent
    bool primitive, outdated;
    const char* firstQualifier;
  };
  // The first repeat sets primitive, the second outdated, and the third is a qualifier. In 0~1~x,
  // 0 gives false, 1 gives true and x is the attribute. Texts such as yes and no, or missing
  // repeats, leave the defaults true and false.
  const std::vector<Row> rows = {
      {"0~1~x", false, true, "x"},  {"False~TRUE~a=b:7", false, true, "a"}, {"yes~no", true, false, ""},
      {"", true, false, ""},        {"1", true, false, ""},
  };
  for (const Row& row : rows) {
    THL7ComboBase combo(nullptr);
    // QRD-7 holds x, which is not a number, so each row also checks that the limit falls back to
    // 500. The text after it lands in QRD-11.
    combo.SetMessageText(std::string("MSH|^~\\&|A\rQRD||||CONCEPT_SEARCH|||x||||") + row.qualifiers + "\r");
    // Segments count from 0 and the MSH is the first, so the QRD is at 1.
    Ref<IQRD> read = Supports<IQRD>(combo.GetHL7Decoder()->GetSegment(1));
    Ref<TsmQuery> rebuilt(new TsmQuery(read.get()));
    EXPECT_EQ(rebuilt->GetWantPrimitive(), row.primitive) << row.qualifiers;
    EXPECT_EQ(rebuilt->GetWantOutdated(), row.outdated) << row.qualifiers;
    EXPECT_EQ(rebuilt->GetMaxResults(), 500) << row.qualifiers;
    // An empty expected attribute marks the rows that must yield no qualifier at all.
    if (*row.firstQualifier) {
      ASSERT_EQ(rebuilt->QualifierCount(), 1) << row.qualifiers;
      EXPECT_EQ(rebuilt->GetQualifier(0)->GetAttribute(), row.firstQualifier) << row.qualifiers;
      EXPECT_FALSE(rebuilt->GetQualifier(0)->GetFlag()) << row.qualifiers;  // number 1 or 7
    } else {
      EXPECT_EQ(rebuilt->QualifierCount(), 0) << row.qualifiers;
    }
  }
}

TEST(SnomedQuery, AttributeQueries) {
  Ref<TsmAttributeQuery> q(new TsmAttributeQuery);
  q->SetConceptId("22298006");
  TStringList attributes;
  attributes.Add("363698007");
  attributes.Add("116676008");
  q->SetAttributes(attributes);
  q->SetDefining(true);
  // In this key each attribute is followed by a line break, the last one included, and the
  // defining flag comes before the recursive one.
  EXPECT_EQ(q->GetKeyText(), "ATTRIB:22298006:363698007\r\n116676008\r\n:True:False");
  Ref<IQRD> qrd = NewQRD();
  q->WriteToQRD(qrd.get());
  EXPECT_EQ(Text(qrd.get()), "QRD||||FIND_ATTRIBUTES|||||22298006||DEFINING~116676008");
  Ref<TsmAttributeQuery> back(new TsmAttributeQuery(qrd.get()));
  EXPECT_TRUE(back->GetDefining());
  EXPECT_FALSE(back->GetRecursive());
  EXPECT_EQ(back->GetAttributes().CommaText(), "DEFINING,116676008");

  // With defining off, QRD-11 holds just the two attributes and RECURSIVE goes to QRD-12. Nothing
  // the key needs is lost, so the rebuilt query gives the same key text.
  q->SetRecursive(true);
  q->SetDefining(false);
  qrd = NewQRD();
  q->WriteToQRD(qrd.get());
  EXPECT_EQ(Text(qrd.get()), "QRD||||FIND_ATTRIBUTES|||||22298006||363698007~116676008|RECURSIVE");
  back = Ref<TsmAttributeQuery>(new TsmAttributeQuery(qrd.get()));
  EXPECT_TRUE(back->GetRecursive());
  EXPECT_EQ(back->GetKeyText(), q->GetKeyText());
}

TEST(SnomedQuery, TheQRDKeyTellsApartWhatChangesTheAnswer) {
  // Parses the text as a message, with an MSH in front to name the separators, and returns key
  // text and digest as plain values that outlive the parser.
  auto key = [](const std::string& qrdText) {
    THL7ComboBase combo(nullptr);
    combo.SetMessageText("MSH|^~\\&|A\r" + qrdText + "\r");
    Ref<IQRD> qrd = Supports<IQRD>(combo.GetHL7Decoder()->GetSegment(1));
    return std::make_pair(TsmQuery::QRDKeyText(qrd.get()), TsmQuery::QRDKey(qrd.get()));
  };
  struct Row {
    const char* qrd;
    std::string keyText;
  };
  // The first identifier opens the key and the kind closes it. The limit (5 or 9) and the coding
  // scheme are left out, while T and R show up as 0 and -1. Further subjects, or a value in
  // QRD-12, are appended after the kind.
  const std::vector<Row> rows = {
      // Identifier-only requests keep their file names.
      {"QRD||||CHILDREN|||||138875005", "138875005::::FALSE:-1:0:CHILDREN"},
      {"QRD||||CONCEPT_BY_ID|||||105590001^^SNOMEDCT", "105590001::::FALSE:-1:0:CONCEPT_BY_ID"},
      {"QRD||||CONCEPT_BY_ID|||||105590001^^CTV3_ID", "105590001::::FALSE:-1:0:CONCEPT_BY_ID"},
      {"QRD||||CONCEPT_SEARCH|||5||x|||T", "x::::FALSE:-1:0:CONCEPT_SEARCH"},
      {"QRD||||CONCEPT_SEARCH|||9||x|||R", "x::::FALSE:-1:-1:CONCEPT_SEARCH"},
      // What the plain key text would drop.
      {"QRD||||CONCEPT_BY_ID|||||105590001^^SNOMEDCT~123037004^^SNOMEDCT~1",
       "105590001::::FALSE:-1:0:CONCEPT_BY_ID:123037004,1"},
      {"QRD||||FIND_ATTRIBUTES|||||22298006|||RECURSIVE", "22298006::::FALSE:-1:0:FIND_ATTRIBUTES:RECURSIVE"},
  };
  // A QRD whose values do not decode is refused with the message core's error.
  EXPECT_THROW(key("QRD||||CHI||||CA|AA|\\x"), Exception);
  for (const Row& row : rows) {
    const auto [text, digest] = key(row.qrd);
    EXPECT_EQ(text, row.keyText) << row.qrd;
    EXPECT_EQ(digest, MD5HexLower(row.keyText)) << row.qrd;
  }
}

}  // namespace
