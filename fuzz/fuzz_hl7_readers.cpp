// The result and referral readers over any HL7 text: the ORX handler, the
// referral handler with its care-plan readers and the archetyped message
// reader load the text, then every counter and getter of every message is
// walked. Only the family's exceptions (Exception and its classes) may come
// out; a getter's segment must be of the kind it names.
#include <cstdint>
#include <string>

#include "framework/core/register.h"
#include "fuzz/check.h"
#include "hl7/core/register.h"
#include "hl7/processing/readers/archetypereader.h"
#include "hl7/processing/readers/orxhandler.h"
#include "hl7/processing/readers/refhandler.h"
#include "hl7/segments/register.h"
#include "platform/register.h"

namespace {

// Counts come from the message's own segments; a bound keeps the walk linear.
constexpr int32_t kMaxWalk = 64;

// Runs one step of a walk and drops an Exception it raises. The rest of that callable is skipped
// and the caller goes on after it, so the size of the lambda decides how much one raise costs. A
// thrown type outside the Exception family passes through and ends the run.
template <class F>
void Guarded(F f) {
  try {
    f();
  } catch (const Exception&) {
  }
}

// A text the ORX handler refuses has nothing to walk, so this returns quietly. Otherwise the file
// header and control id get a guard each, so that a raise in one still lets the other be read.
void WalkORX(const std::string& text) {
  Ref<IMESSAGE_ORX> orx;
  try {
    NewORXHandler(text, orx);
  } catch (const Exception&) {
    return;
  }
  Guarded([&] { orx->GetFHS(); });
  Guarded([&] { orx->GetControlID(); });
  // Read outside any guard: an exception from the count would leave the fuzz target.
  const int32_t messages = orx->GetMessageCount();
  // Both bounds apply: of 100 messages, 0 to 63 are walked. The guard sits inside the loop, so a
  // message that raises ends its own walk and the next one still runs.
  for (int32_t m = 0; m < messages && m < kMaxWalk; ++m) {
    Guarded([&] {
      Ref<IMESSAGE_RESULT> result = orx->GetResult(m, 0, 0);
      result->GetMSH();
      result->GetMessageType();
      for (int32_t p = 0; p < result->GetPIDCount() && p < kMaxWalk; ++p) {
        // The result holds the current PID, OBR and OBX, and the getters take no index. Each outer
        // index must therefore be set before the inner counts and segments are read.
        result->SetPIDIndex(p);
        result->GetPID();
        result->GetPV1();
        result->GetPV1Count();
        for (int32_t r = 0; r < result->GetOBRCount() && r < kMaxWalk; ++r) {
          result->SetOBRIndex(r);
          // The text mapper may close a message on an order group that has its
          // ORC but not yet its OBR: that group's OBR is empty.
          result->GetOBR();
          result->GetORC();
          result->GetORCCount();
          for (int32_t x = 0; x < result->GetOBXCount() && x < kMaxWalk; ++x) {
            result->SetOBXIndex(x);
            FUZZ_CHECK(result->GetOBX(), "a counted OBX is missing");
          }
        }
      }
    });
  }
}

// Serves the problem, goal and pathway readers alike. Apart from GetMain, nothing here is guarded:
// a raise goes up to the guard in WalkREF and skips the rest of that message.
template <class Plan>
void WalkCarePlan(const Ref<Plan>& plan) {
  for (int32_t g = 0; g < plan->GetGroupCount() && g < kMaxWalk; ++g) {
    plan->SetGroupIndex(g);
    // A guard of its own, so that a raise from the main segment still leaves the group's OBX and
    // ROL segments to be walked.
    Guarded([&] { FUZZ_CHECK(plan->GetMain(), "a care-plan group without its main segment"); });
    plan->GetMainVAR();
    for (int32_t x = 0; x < plan->GetOBXCount() && x < kMaxWalk; ++x) FUZZ_CHECK(plan->GetOBX(x), "missing OBX");
    for (int32_t l = 0; l < plan->GetROLCount() && l < kMaxWalk; ++l) {
      plan->SetROLIndex(l);
      FUZZ_CHECK(plan->GetROL(), "a counted ROL is missing");
      plan->GetROLVAR();
    }
  }
}

void WalkREF(const std::string& text, IArchetypedMessageReader* reader) {
  Ref<IMESSAGE_REF_BATCH> batch;
  try {
    NewREFHandler(text, batch);
  } catch (const Exception&) {
    return;
  }
  // Taken once and used for every message; SelectMessage must run before its getters so that they
  // read message m.
  Ref<IMESSAGE_REF> ref = batch->GetREF();
  const int32_t messages = batch->GetMessageCount();
  for (int32_t m = 0; m < messages && m < kMaxWalk; ++m) {
    Guarded([&] {
      batch->SelectMessage(m);
      ref->GetMSH();
      ref->GetPID();
      ref->GetRF1();
      ref->GetPV1();
      ref->GetPV2();
      for (int32_t i = 0; i < ref->GetPRDCount() && i < kMaxWalk; ++i) FUZZ_CHECK(ref->GetPRD(i), "missing PRD");
      for (int32_t i = 0; i < ref->GetAL1Count() && i < kMaxWalk; ++i) FUZZ_CHECK(ref->GetAL1(i), "missing AL1");
      for (int32_t h = 0; h < ref->GetHistoryCount() && h < kMaxWalk; ++h) {
        ref->SetHistoryIndex(h);
        FUZZ_CHECK(ref->GetOBR(), "a history group without its OBR");
        // The ORC is optional in a history group, so it is read only when counted, while the OBR
        // above must be there.
        if (ref->GetORCCount() > 0) ref->GetORC();
        for (int32_t x = 0; x < ref->GetOBXCount() && x < kMaxWalk; ++x) {
          ref->SetOBXIndex(x);
          FUZZ_CHECK(ref->GetOBX(), "a counted OBX is missing");
        }
      }
      for (int32_t d = 0; d < ref->GetDrugCount() && d < kMaxWalk; ++d) {
        ref->SetDrugIndex(d);
        FUZZ_CHECK(ref->GetRXO(), "a drug group without its RXO");
        ref->GetRXO_ORC();
        for (int32_t r = 0; r < ref->GetRXRCount() && r < kMaxWalk; ++r) {
          ref->SetRXRIndex(r);
          ref->GetRXR();
        }
        for (int32_t c = 0; c < ref->GetRXCCount() && c < kMaxWalk; ++c) {
          ref->SetRXCIndex(c);
          ref->GetRXC();
        }
      }
      WalkCarePlan(ref->GetProblems());
      WalkCarePlan(ref->GetGoals());
      WalkCarePlan(ref->GetPathways());
      Ref<IMESSAGE_RESULT> result = Supports<IMESSAGE_RESULT>(ref);
      result->GetMessageType();
      // Runs while message m is still selected, so the archetype reader is fed from each walked
      // referral in turn.
      reader->ReadREF(ref.get());
      reader->GetStructureText();
    });
  }
}

void WalkArchetypes(const std::string& text, IArchetypedMessageReader* reader) {
  Guarded([&] {
    reader->LoadFromText(text, 0);
    reader->GetStructureText();
    // Archetypes() is called on the concrete class, so the object behind the interface must be a
    // TArchetypedMessageReader.
    auto* object = static_cast<TArchetypedMessageReader*>(Supports<IebObjectIdentity>(reader)->GetObject());
    for (const auto& [name, node] : object->Archetypes()) {
      TArchetypeNode* found = nullptr;
      FUZZ_CHECK(reader->FindNode(name, "1", found, 0) && found, "a listed archetype is not found");
      for (int32_t i = 0; i < found->GetChildCount() && i < kMaxWalk; ++i) {
        TArchetypeNode* child = nullptr;
        // Paths count from 1 and GetChild from 0: for i = 2 the path "1.3" must give the very node
        // GetChild(2) returns, compared by pointer.
        FUZZ_CHECK(reader->FindNode(name, "1." + std::to_string(i + 1), child, 0) && child == found->GetChild(i),
                   "a child path does not reach the child");
      }
    }
  });
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  RegisterPlatform();
  RegisterFrameworkCore();
  RegisterHL7Core();
  RegisterHL7Segments();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  // One reader per input, shared by the last two walks: WalkArchetypes loads the text into a
  // reader that WalkREF may already have used.
  Ref<IArchetypedMessageReader> reader;
  NewArchetypedMessageReader(reader);
  WalkORX(text);
  WalkREF(text, reader.get());
  WalkArchetypes(text, reader.get());
  return 0;
}
