// Progress of long loads, from a file and from a text: how often it is
// reported, the last report, and a callback that ends the read.
#include <fstream>

#include "fixture.h"
#include "models/patient_record/extract/extractreader.h"
#include "platform/tests/tempfolder.h"

namespace {

struct TReport {
  std::string phase;
  int64_t done, total;
};

// An extract of about size bytes: labs in one section.
std::string Extract(size_t size) {
  std::string text = "<results><labs total=\"0\">";
  for (int i = 0; text.size() < size; ++i)
    text += "<lab id=\"" + std::to_string(i) + "\" test=\"GLUCOSE\" result=\"" + std::to_string(i % 300) +
            "\" units=\"mg/dL\" low=\"70\" high=\"110\"/>\n";
  return text + "</labs></results>";
}

using NhinProgress = NhinRegistered;

TEST_F(NhinProgress, ReportsEveryStepAndOnceAtTheEnd) {
  // A 300 KB text steps by 256 KB, a 26 MB one by 1% (266 KB).
  for (size_t size : {size_t{300} * 1024, size_t{26} * 1024 * 1024}) {
    SCOPED_TRACE(size);
    const std::string text = Extract(size);
    std::vector<TReport> reports;
    Ref<nhin::Tresults> root =
        ReadExtractText(text, [&](const std::string& phase, int64_t done, int64_t total) {
          reports.push_back({phase, done, total});
        });
    ASSERT_TRUE(root);
    const int64_t total = static_cast<int64_t>(text.size());
    const int64_t step = std::max<int64_t>(total / 100, 256 * 1024);
    ASSERT_GE(reports.size(), 2u);
    EXPECT_LE(reports.size(), static_cast<size_t>(total / step + 1));
    int64_t last = 0;
    for (size_t i = 0; i < reports.size(); ++i) {
      EXPECT_EQ(reports[i].phase, kExtractReadPhase);
      EXPECT_EQ(reports[i].total, total);
      if (i + 1 < reports.size()) {
        EXPECT_GE(reports[i].done - last, step) << i;
        EXPECT_LT(reports[i].done, total) << i;
      }
      last = reports[i].done;
    }
    EXPECT_EQ(reports.back().done, total);
    ASSERT_TRUE(root->Getlabs()->Getlab());
  }
}

TEST_F(NhinProgress, AnExceptionFromTheCallbackEndsTheRead) {
  const std::string text = Extract(2 * 1024 * 1024);
  int calls = 0;
  auto stop = [&](const std::string&, int64_t done, int64_t total) {
    if (++calls == 2) throw EOCLException("Load cancelled");
  };
  Ref<nhin::Tresults> root;
  try {
    root = ReadExtractText(text, stop);
    ADD_FAILURE() << "read on after the callback raised";
  } catch (const EOCLException& e) {
    EXPECT_EQ(e.Message(), "Load cancelled");
  }
  EXPECT_FALSE(root);
  EXPECT_EQ(calls, 2);

  // Raised by the last report, after the document was read: nothing either.
  calls = 0;
  auto last = [&](const std::string&, int64_t done, int64_t total) {
    if (done == total) throw EOCLException("Load cancelled at the end");
  };
  EXPECT_THROW(root = ReadExtractText("<results version=\"1\"/>", last), EOCLException);
  EXPECT_FALSE(root);
}

TEST_F(NhinProgress, AFileIsReportedToItsSize) {
  const testing_files::TTempFolder folder("nhin_progress_");
  const std::string path = folder.Path() + "nhin_progress.xml";
  const std::string text = Extract(600 * 1024);
  std::ofstream(path, std::ios::binary) << text;
  std::vector<TReport> reports;
  Ref<nhin::Tresults> root = ReadExtractFile(path, [&](const std::string& phase, int64_t done, int64_t total) {
    reports.push_back({phase, done, total});
  });
  ASSERT_TRUE(root);
  ASSERT_EQ(reports.size(), 3u);  // 256 KB, 512 KB, the end
  EXPECT_EQ(reports.back().done, static_cast<int64_t>(text.size()));
  EXPECT_EQ(reports.back().total, static_cast<int64_t>(text.size()));
}

}  // namespace
