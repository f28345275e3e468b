// OBX value display: the display text by value type, sub-ID markers,
// flags, numeric values and reference ranges. (The segment classes always
// give OBX-5 the class OBX-2 names, so the "Invalid ..." texts of a value of
// another kind cannot be reached through them.)
#include <gtest/gtest.h>

#include "hl7/core/hl7combobase.h"
#include "hl7/processing/report_text/obxdisplay.h"

namespace {

// The OBX of a one-line message "MSH...\rOBX|...".
class TOBXLine {
 public:
  // Segment 0 is the MSH, so the OBX is segment 1. The segment comes from the decoder of combo_,
  // which is declared before obx_ and therefore destroyed after it.
  explicit TOBXLine(const std::string& obx) : combo_(nullptr) {
    combo_.SetMessageText("MSH|^~\\&|LAB|HOSP|||20240102||ORU^R01|C1|P|2.3.1\r" + obx + "\r");
    obx_ = As<IOBX>(combo_.GetHL7Decoder()->GetSegment(1));
  }
  IOBX* get() const { return obx_.get(); }

 private:
  THL7ComboBase combo_;
  Ref<IOBX> obx_;
};

// The pointer from get() is borrowed, so the line is a named local that outlives the display
// object.
std::string Display(const std::string& obx) {
  TOBXLine line(obx);
  return TOBXValueDisplay(line.get()).GetDisplayText();
}

}  // namespace

TEST(OBXValueDisplayTest, DisplayTextByValueType) {
  // An empty value type shows "X" and an unknown one is named in the text. CWE falls back to the
  // alternate text when its own is empty, and XAD leaves out the second address part and the
  // country.
  const struct {
    const char* obx;
    std::string text;
  } cases[] = {
      {"OBX|1|SN|A||>^5", "> 5"},
      {"OBX|1|SN|A||^1^:^2", "1 : 2"},
      {"OBX|1|ST|A||plain text", "plain text"},
      {"OBX|1|FT|A||line one\\.br\\line two", "line one\r\nline two"},
      {"OBX|1|TM|A||0130", "1 hrs 30 mins "},
      {"OBX|1||A||value", "X"},
      {"OBX|1|CE|A||C1^Coded text^L", "Coded text"},
      {"OBX|1|CWE|A||C1^^L^^Alternate", "Alternate"},
      {"OBX|1|XPN|A||SMITH^ANN^B^^DR", "Dr Ann B Smith"},
      {"OBX|1|XAD|A||1 Main St^Flat 2^Town^ST^2000^AU", "1 Main St Town ST 2000"},
      {"OBX|1|RP|A||doc42^APP&1.2&ISO^TEXT", "doc42@APP"},
      {"OBX|1|NM|A||5.5", "5.5"},
      {"OBX|1|ZZ|A||odd", "Unsupported Datatype in Message \"ZZ\""},
  };
  for (const auto& c : cases) EXPECT_EQ(Display(c.obx), c.text) << c.obx;
}

TEST(OBXValueDisplayTest, MarkersFlagsAndNumbers) {
  // Sub-IDs 12 and 2.1 get the marks of 1 and 2. 7 gets the SUBID4 class and shows its number,
  // while 0 and x get no mark.
  const struct {
    const char* subID;
    std::string marker;
  } markers[] = {
      {"", ""},
      {"0", ""},
      {"x", ""},
      {"12", "<span class=\"SUBID1\"><font color=\"white\">&dagger;</font></span>&nbsp;"},
      {"2.1", "<span class=\"SUBID2\"><font color=\"white\">&Dagger;</font></span>&nbsp;"},
      {"3", "<span class=\"SUBID3\"><font color=\"white\">&sect;</font></span>&nbsp;"},
      {"7", "<span class=\"SUBID4\"><font color=\"purple\">&sect;7</font></span>&nbsp;"},
  };
  for (const auto& c : markers) {
    TOBXLine line(std::string("OBX|1|NM|A|") + c.subID + "|1");
    EXPECT_EQ(TOBXValueDisplay(line.get()).GetSubIDMarker(), c.marker) << c.subID;
  }

  // Repeats are joined with commas. In these cases the verdict goes with the first repeat: "H~L"
  // is abnormal, but "~H", whose first repeat is empty, is not.
  const struct {
    const char* flags;
    std::string text;
    bool abnormal;
  } flags[] = {
      {"", "", false}, {"H~L", "H,L", true}, {"N", "N", false}, {" S ", " S ", false}, {"A", "A", true},
      {"~H", ",H", false},
  };
  for (const auto& c : flags) {
    TOBXLine line(std::string("OBX|1|NM|A||1|||") + c.flags);
    TOBXValueDisplay display(line.get());
    EXPECT_EQ(display.GetAbnormalFlagsText(), c.text) << c.flags;
    EXPECT_EQ(display.IsAbnormal(), c.abnormal) << c.flags;
  }

  TOBXLine number("OBX|1|NM|A||5.25");
  TOBXLine text("OBX|1|ST|A||high");
  TOBXValueDisplay display(number.get());
  EXPECT_DOUBLE_EQ(display.GetNumericValue(), 5.25);
  // SetOBX returns the display itself, so the call chains. The ST value gives 0, which shows that
  // nothing of the earlier 5.25 is kept.
  EXPECT_DOUBLE_EQ(display.SetOBX(text.get()).GetNumericValue(), 0);
}

TEST(OBXValueDisplayTest, ReferenceRanges) {
  // The offset moves a one-sided limit inwards: "<5" with 1 ends at 4 and ">7" with 2 starts at 9.
  // An open upper end is 2147483647. "4-4" sets both limits yet answers false, and "-5-10" answers
  // false with both at 0.
  const struct {
    const char* text;
    double offset;
    double low, high;
    bool result;
  } cases[] = {
      {"3.5-5.0", 0, 3.5, 5.0, true},
      {" 3.5 - 5.0 ", 0, 3.5, 5.0, true},
      {"<5", 0, 0, 5, true},
      {"<5", 1, 0, 4, true},
      {"<x", 0, 0, 2147483647, true},
      {">7", 2, 9, 2147483647, true},
      {">x", 0, 0, 2147483647, true},
      {"-5-10", 0, 0, 0, false},
      {" % ", 0, 0, 100, true},
      {"normal", 0, -1, -1, false},  // the caller's values stay
      {"4-4", 0, 4, 4, false},
  };
  for (const auto& c : cases) {
    // Starting from -1 tells a value left alone ("normal") from one set to 0 ("-5-10").
    double low = -1, high = -1;
    EXPECT_EQ(ParseReferenceRange(c.text, low, high, c.offset), c.result) << c.text;
    EXPECT_DOUBLE_EQ(low, c.low) << c.text;
    EXPECT_DOUBLE_EQ(high, c.high) << c.text;
  }
}
