// The first declaration of the built-in types in a process. Each test runs
// its body in a fresh process (the program started again for that test
// alone), so it starts undeclared whatever ran before it.
#include "zudaz_engine/engine/registertypes.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "zudaz_engine/types/oclintf.h"
#include "zudaz_engine/types/registry.h"

namespace {

using namespace ZudazTypes;

// Hooks run under the registration's lock: plain globals suffice.
std::vector<std::string> gSeen;
std::string gFailAt;

void Record(const std::string& name) {
  gSeen.push_back(name);
  // A class declaration that names a type nobody declared.
  if (name == gFailAt) ZudazRegistration::GetZudazRegistry()->Find("NoSuchZudazType");
}

// The order so far: the places of classes the engine does not have yet are
// passed over, and so are collections of their elements.
const std::vector<std::string> kOrderSoFar = {
    "Any", "String", "Integer", "Boolean", "Real", "Integer", "Boolean", "String", "Sequence", "Any",
    "Sequence", "Set", "Bag", "Tuple", "Duration", "AbsoluteTime", "Duration", "PhysicalQuantity", "Ratio",
    "AbsoluteTimeInterval", "DurationInterval", "PhysicalQuantityInterval", "RealInterval", "IntegerInterval",
    "CodedValue", "ConceptRelationship", "HL7CodedValue", "StructuredNumeric", "SnomedAttribute", "Attributes",
    "SnomedAttributeGroup", "Groups", "SD", "Observation", "Patient", "Observations", "ObservationManager", "GTS",
    "Medication", "Allergy", "Lib", "CTS_ValidationCodeReturn", "CTS", "PastHistory", "Procedure",
    "ClinicalGenomicObservation", "GenomicObservations", "ClinicalGenomicChoice", "Relative", "FamilyHistory",
    "ObservationSequence", "ProblemList", "Procedures",
    "Reports", "Archetypes", "Allergies", "Medications", "Model", "Provider", "Output", "MLM", "GLIFDecisionResult",
    "AnnotatedBoolean", "Module", "Modules", "Lib", "HD", "Factory"};

// Runs body in a new process of this program; its failures fail the test.
void InFreshProcess(const std::function<void()>& body) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT((body(), std::exit(::testing::Test::HasFailure() ? 1 : 0)), ::testing::ExitedWithCode(0), "");
}

void EightThreadsAtTheFirstRun() {
  ASSERT_FALSE(Zudaz::ZudazTypesRegistered());
  Zudaz::SetZudazTypeStepHook(&Record);
  std::vector<std::thread> threads;
  std::vector<IZudazType*> any(8);
  for (int i = 0; i < 8; ++i)
    threads.emplace_back([&, i] {
      Zudaz::RegisterZudazTypes();
      // Whoever returns finds every kept type in place.
      any[i] = ZudazTypeVariables().Any.get();
    });
  for (auto& t : threads) t.join();
  Zudaz::SetZudazTypeStepHook(nullptr);
  EXPECT_EQ(gSeen, kOrderSoFar);
  EXPECT_TRUE(Zudaz::ZudazTypesRegistered());
  for (IZudazType* seen : any) EXPECT_EQ(seen, any[0]);
  EXPECT_EQ(ZudazTypeVariables().Any->MethodCount(), 7);

  const TZudazTypeVariables& v = ZudazTypeVariables();
  auto registry = ZudazRegistration::GetZudazRegistry();
  // The undefined value's registration keeps the Sequence type.
  EXPECT_EQ(v.Undefined.get(), v.Sequence.get());
  struct Case {
    const char* name;
    IZudazType* kept;
    IZudazType* base;
    IZudazType* element;
    TZudazKind kind;
  } collections[] = {
      {"Observations", v.Observations.get(), v.Bag.get(), v.Observation.get(), zkBag},
      {"Reports", v.Reports.get(), v.Sequence.get(), v.Observation.get(), zkSequence},
      {"Archetypes", v.Archetypes.get(), v.Sequence.get(), v.Observation.get(), zkSequence},
  };
  for (const Case& c : collections) {
    Ref<IZudazType> t = registry->Find(c.name);
    EXPECT_EQ(t.get(), c.kept) << c.name;
    EXPECT_EQ(t->GetParent().get(), c.base) << c.name;
    EXPECT_EQ(t->GetElementType().get(), c.element) << c.name;
    EXPECT_EQ(t->GetKind(), c.kind) << c.name;
    EXPECT_TRUE(t->GetGUID() == (c.kind == zkBag ? IOCLBag::IID : IOCLSequence::IID)) << c.name;
  }
  // Not kept: declared, but no variable holds them.
  EXPECT_TRUE(registry->Contains("RealInterval"));
  EXPECT_TRUE(registry->Contains("AbsoluteTimeInterval"));
  // A named collection waits for its element's class.
  EXPECT_EQ(v.ProblemList->GetElementType().get(), v.PastHistory.get());

  // A later call declares nothing again.
  const int types = registry->Count();
  const int anyMethods = v.Any->MethodCount();
  Zudaz::SetZudazTypeStepHook(&Record);
  gSeen.clear();
  Zudaz::RegisterZudazTypes();
  Zudaz::SetZudazTypeStepHook(nullptr);
  EXPECT_TRUE(gSeen.empty());
  EXPECT_EQ(registry->Count(), types);
  EXPECT_EQ(v.Any->MethodCount(), anyMethods);
}

void AFailingStepThenARunAgain() {
  // Fails after a named collection is declared, so the run again meets it.
  gFailAt = "ObservationSequence";
  Zudaz::SetZudazTypeStepHook(&Record);
  try {
    Zudaz::RegisterZudazTypes();
    ADD_FAILURE() << "the failing step did not raise";
  } catch (const EZudazClassError& e) {
    EXPECT_EQ(e.Message(), "Unknown zudaz class \"NoSuchZudazType\"");
  }
  EXPECT_FALSE(Zudaz::ZudazTypesRegistered());
  auto registry = ZudazRegistration::GetZudazRegistry();
  Ref<IZudazType> observations = registry->Find("Observations");
  EXPECT_FALSE(registry->Contains("Reports"));

  // Members the failed run declared: the next run declares them again.
  const int ratioProperties = registry->Find("Ratio")->PropertyCount();
  EXPECT_GT(ratioProperties, 0);

  gFailAt.clear();
  gSeen.clear();
  Zudaz::RegisterZudazTypes();
  Zudaz::SetZudazTypeStepHook(nullptr);
  EXPECT_TRUE(Zudaz::ZudazTypesRegistered());
  EXPECT_EQ(gSeen, kOrderSoFar);
  // The repeated declarations kept their type objects.
  EXPECT_EQ(registry->Find("Observations").get(), observations.get());
  EXPECT_EQ(ZudazTypeVariables().Observations.get(), observations.get());
  EXPECT_EQ(observations->GetElementType().get(), ZudazTypeVariables().Observation.get());
  EXPECT_TRUE(registry->Contains("Reports"));
  // The types end as after one clean run: members declared once.
  EXPECT_EQ(registry->Find("Ratio")->PropertyCount(), ratioProperties);
  EXPECT_EQ(ZudazTypeVariables().Any->MethodCount(), 7);
}

TEST(TypeRegistration, EightThreadsAtTheFirstRunDeclareTheOrderOnce) { InFreshProcess(EightThreadsAtTheFirstRun); }

TEST(TypeRegistration, AFailingStepLeavesItUndoneAndTheNextRunCompletes) { InFreshProcess(AFailingStepThenARunAgain); }

}  // namespace
