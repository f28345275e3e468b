/*
 * Keeps yes/no, text and number answers about an order as "name:value" lines and carries them
 * between a working list and the repetitions of OBR-39. Reads load the list and pick a line by
 * name; writes load, change one or more lines and save the whole list. A nesting depth suspends
 * both loading and saving, so grouped changes gather in the working list. Some answers depend on
 * others: smear details count only while the smear line is true, and pregnancy details go when
 * pregnancy is set to false. Ordered codes take a separate path straight to OBR-12.
 */
#include "hl7/segments/obrorders.h"

#include "hl7/segments/binding.h"
#include "platform/sysutils.h"

namespace {

// These names are part of the stored data: changing one here means lines already written in
// messages are no longer found.
const char* const kCervicalSmear = "Cervical Smear";
const char* const kSmearSite = "Smear site";
const char* const kSmearAppearance = "Smear appearance";
const char* const kIUCD = "IUCD";
const char* const kAbnormalBleeding = "Abnormal Bleeding";
const char* const kPostNatal = "Post Natal";
const char* const kPostMenopausal = "Post Menopausal";
const char* const kPregnant = "Pregnant";
const char* const kLNMP = "LNMP";
const char* const kGestationalAge = "Gestational Age (Weeks)";
const char* const kFasting = "Fasting";
const char* const kHormonalTherapy = "Hormonal Therapy";
const char* const kRadiotherapy = "Radiotherapy";
const char* const kHeight = "Height";
const char* const kWeight = "Weight";

// The lines a smear no longer taken removes. "Abnormal_Smear" is an older
// spelling of the bleeding line; both go, so no earlier answer outlives the
// smear.
const char* const kSmearLines[] = {kCervicalSmear,   "Abnormal_Smear", kAbnormalBleeding, kIUCD,
                                   kSmearAppearance, kPostMenopausal,  kPostNatal,        kSmearSite};

// False is stored as a line of its own, since Put removes a line only for an empty value.
const char* BoolText(bool value) { return value ? "True" : "False"; }

// The first line named name (before its first ":", case ignored); -1 when none.
int32_t LineOf(const TStringList& lines, const std::string& name) {
  // A comment without a colon never matches, so free text in OBR-39 is passed over here but still
  // kept by Load and Save.
  for (int32_t i = 0; i < lines.Count(); ++i) {
    const std::string& line = lines[i];
    const size_t colon = line.find(':');
    if (colon != std::string::npos && SameText(line.substr(0, colon), name)) return i;
  }
  return -1;
}

}  // namespace

void TOBROrders::Load() {
  // Inside an update the working list holds unsaved changes, and a reload would discard them.
  if (depth_ != 0) return;
  details_.Clear();
  for (int32_t i = 0, n = obr_->GetCollectorsCommentCount(); i < n; ++i)
    details_.Add(obr_->GetCollectorsComment(i)->GetText());
}

void TOBROrders::Save() {
  if (depth_ != 0) return;
  Ref<IHL7CEList> comments = obr_->GetCollectors_Comment_List();
  // Deleting from the end keeps the remaining indexes valid. All old repetitions go before the
  // rewrite, so a list that became shorter leaves no stale lines.
  for (int32_t i = comments->GetCount() - 1; i >= 0; --i) comments->Delete(i);
  for (int32_t i = 0; i < details_.Count(); ++i) obr_->GetCollectorsComment(i)->SetText(details_[i]);
}

// Splits at the first colon only, so "Smear site:a:b" gives "a:b". A missing line and an empty
// value both read as empty. It does not load, so the caller must have done so.
std::string TOBROrders::Detail(const std::string& name) {
  const int32_t i = LineOf(details_, name);
  return i < 0 ? std::string() : details_[i].substr(details_[i].find(':') + 1);
}

bool TOBROrders::Flag(const std::string& name) {
  Load();
  return HL7TextToBool(Detail(name));
}

void TOBROrders::Put(const std::string& name, const std::string& value) {
  const int32_t i = LineOf(details_, name);
  if (value.empty()) {
    if (i >= 0) details_.Delete(i);
  } else if (i >= 0) {
    // Replacing in place keeps the line's position among the repetitions.
    details_.Put(i, name + ":" + value);
  } else {
    details_.Add(name + ":" + value);
  }
}

// Inside an update both Load and Save return at once, so only the working list changes.
void TOBROrders::Write(const std::string& name, const std::string& value) {
  Load();
  Put(name, value);
  Save();
}

bool TOBROrders::GetCervicalSmear() { return Flag(kCervicalSmear); }

void TOBROrders::SetCervicalSmear(bool value) {
  Load();
  const bool was = HL7TextToBool(Detail(kCervicalSmear));
  if (value && !was) Put(kCervicalSmear, BoolText(true));
  // The dependent lines go only on the change from true to false; when the smear was not true,
  // they stay as they are.
  if (!value && was)
    for (const char* line : kSmearLines) Put(line, std::string());
  Save();
}

std::string TOBROrders::GetSmearSite() {
  // This check also loads the lines, so Detail needs no load of its own.
  if (!GetCervicalSmear()) return {};
  return Detail(kSmearSite);
}

// Even an empty value first sets the smear to true, and then removes the site line. Outside an
// update this makes two saves.
void TOBROrders::SetSmearSite(const std::string& value) {
  SetCervicalSmear(true);
  Write(kSmearSite, value);
}

std::string TOBROrders::GetSmearAppearance() {
  if (!GetCervicalSmear()) return {};
  return Detail(kSmearAppearance);
}

void TOBROrders::SetSmearAppearance(const std::string& value) {
  SetCervicalSmear(true);
  Write(kSmearAppearance, value);
}

bool TOBROrders::GetIUCD() { return GetCervicalSmear() && Flag(kIUCD); }

void TOBROrders::SetIUCD(bool value) {
  SetCervicalSmear(true);
  // Setting false stores "IUCD:False" and still leaves the smear set to true.
  Write(kIUCD, BoolText(value));
}

bool TOBROrders::GetAbnormalBleeding() { return GetCervicalSmear() && Flag(kAbnormalBleeding); }

void TOBROrders::SetAbnormalBleeding(bool value) {
  SetCervicalSmear(true);
  Write(kAbnormalBleeding, BoolText(value));
}

bool TOBROrders::GetPostNatal() { return GetCervicalSmear() && Flag(kPostNatal); }

void TOBROrders::SetPostNatal(bool value) {
  SetCervicalSmear(true);
  Write(kPostNatal, BoolText(value));
}

bool TOBROrders::GetPostMenopausal() { return GetCervicalSmear() && Flag(kPostMenopausal); }

void TOBROrders::SetPostMenopausal(bool value) {
  SetCervicalSmear(true);
  Write(kPostMenopausal, BoolText(value));
}

bool TOBROrders::GetPregnant() { return Flag(kPregnant); }

void TOBROrders::SetPregnant(bool value) {
  Load();
  Put(kPregnant, BoolText(value));
  // The dependent lines go in the same load and save as the flag, so OBR-39 is rewritten once.
  if (!value) {
    Put(kLNMP, std::string());
    Put(kGestationalAge, std::string());
  }
  Save();
}

std::string TOBROrders::GetLNMP() {
  Load();
  return Detail(kLNMP);
}

void TOBROrders::SetLNMP(const std::string& value) {
  SetPregnant(true);
  Write(kLNMP, value);
}

int32_t TOBROrders::GetGestationalAge() {
  Load();
  int32_t weeks = 0;
  // A missing line and a text that is no whole number both give 0.
  return TryStrToInt(Detail(kGestationalAge), weeks) ? weeks : 0;
}

void TOBROrders::SetGestationalAge(int32_t value) {
  // Pregnancy is set first: a value of 12 leaves "Pregnant:True" and "Gestational Age (Weeks):12".
  SetPregnant(true);
  Write(kGestationalAge, IntToStr(value));
}

// Read from the segment on each call; the update depth has no effect on the ordered codes, which
// are written at once even between BeginUpdate and EndUpdate.
std::string TOBROrders::OrderedText() { return obr_->GetDanger_Code()->GetText(); }

bool TOBROrders::IsOrdered(const std::string& code) {
  TStringList codes;
  codes.SetCommaText(OrderedText());
  return codes.IndexOf(code) >= 0;
}

// Whole items compare, so "FB" is not taken for ordered while "FBC" is.
void TOBROrders::SetOrdered(const std::string& code, bool ordered) {
  TStringList codes;
  codes.SetCommaText(OrderedText());
  const int32_t i = codes.IndexOf(code);
  // Nothing is written when the code is already in the wanted state. Past this line a removal has
  // a valid index.
  if (ordered == (i >= 0)) return;
  if (ordered) {
    codes.Add(code);
  } else {
    codes.Delete(i);
  }
  obr_->GetDanger_Code()->SetText(codes.CommaText());
}

bool TOBROrders::GetFasting() { return Flag(kFasting); }
void TOBROrders::SetFasting(bool value) { Write(kFasting, BoolText(value)); }
bool TOBROrders::GetHormonalTherapy() { return Flag(kHormonalTherapy); }
void TOBROrders::SetHormonalTherapy(bool value) { Write(kHormonalTherapy, BoolText(value)); }
bool TOBROrders::GetRadiotherapy() { return Flag(kRadiotherapy); }
void TOBROrders::SetRadiotherapy(bool value) { Write(kRadiotherapy, BoolText(value)); }

void TOBROrders::BeginUpdate() {
  // Must come before the depth is raised, as Load does nothing at any other depth than 0. In a
  // nested update it is skipped, which keeps the pending changes.
  Load();
  ++depth_;
}

// An unmatched EndUpdate does nothing: a depth below 0 would skip every
// later save.
void TOBROrders::EndUpdate() {
  if (depth_ == 0) return;
  // The depth drops first because Save skips while it is not 0. With two nested updates it goes 2,
  // 1, 0 and saves only at 0.
  if (--depth_ == 0) Save();
}

// The same list is returned each time, so a later call overwrites what an earlier caller still
// holds.
TStringList* TOBROrders::GetOrderedList() {
  ordered_.SetCommaText(OrderedText());
  return &ordered_;
}

std::string TOBROrders::GetHeight() {
  Load();
  return Detail(kHeight);
}

std::string TOBROrders::GetWeight() {
  Load();
  return Detail(kWeight);
}

void TOBROrders::SetHeight(const std::string& value) { Write(kHeight, value); }
void TOBROrders::SetWeight(const std::string& value) { Write(kWeight, value); }
