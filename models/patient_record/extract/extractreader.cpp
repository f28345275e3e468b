#include "models/patient_record/extract/extractreader.h"

#include <algorithm>
#include <cstring>
#include <exception>

#include "framework/xml/xmltext.h"
#include "platform/streams.h"
#include "zudaz/runtime/oclany.h"

namespace {

// Reads the bytes of a text in place.
class TTextStream : public TStream {
 public:
  explicit TTextStream(std::string_view text) : text_(text) {}
  int32_t Read(void* buffer, int32_t count) override {
    const int64_t n = std::clamp<int64_t>(static_cast<int64_t>(text_.size()) - position_, 0, std::max(count, 0));
    std::memcpy(buffer, text_.data() + position_, static_cast<size_t>(n));
    position_ += n;
    return static_cast<int32_t>(n);
  }
  int32_t Write(const void*, int32_t) override { throw EWriteError("Stream write error"); }
  int64_t Seek(int64_t offset, TSeekOrigin origin) override {
    const int64_t base = origin == soBeginning ? 0 : origin == soCurrent ? position_ : Size();
    position_ = std::clamp<int64_t>(base + offset, 0, Size());
    return position_;
  }
  void SetSize(int64_t) override { throw EWriteError("Stream write error"); }
  int64_t Size() override { return static_cast<int64_t>(text_.size()); }

 private:
  std::string_view text_;
  int64_t position_ = 0;
};

// Counts the bytes the XML reader takes from inner and reports them. The
// XML reader swallows an exception raised inside a read, so the callback's
// is kept here and raised again once the read has failed.
class TCountingStream : public TStream {
 public:
  static constexpr int64_t kMinStep = 256 * 1024;

  TCountingStream(TStream& inner, int64_t total, const TExtractProgress& progress)
      : inner_(inner), total_(total), progress_(progress), step_(std::max<int64_t>(total / 100, kMinStep)) {}

  int32_t Read(void* buffer, int32_t count) override {
    const int32_t got = inner_.Read(buffer, count);
    if (got <= 0 || !progress_) return got;
    done_ += got;
    if (done_ - reported_ >= step_ && done_ < total_) Report(done_);
    return got;
  }
  int32_t Write(const void*, int32_t) override { throw EWriteError("Stream write error"); }
  int64_t Seek(int64_t offset, TSeekOrigin origin) override { return inner_.Seek(offset, origin); }
  void SetSize(int64_t) override { throw EWriteError("Stream write error"); }
  int64_t Size() override { return total_; }

  // The last report, done == total.
  void Finish() {
    if (progress_) progress_(kExtractReadPhase, total_, total_);
  }
  // Raises the callback's exception when one ended the read.
  void RethrowFailure() {
    if (failure_) std::rethrow_exception(failure_);
  }

 private:
  void Report(int64_t done) {
    reported_ = done;
    try {
      progress_(kExtractReadPhase, done, total_);
    } catch (...) {
      failure_ = std::current_exception();
      throw;
    }
  }

  TStream& inner_;
  const int64_t total_;
  const TExtractProgress& progress_;
  const int64_t step_;
  int64_t done_ = 0, reported_ = 0;
  std::exception_ptr failure_;
};

// Both roads: the bytes of source in encoding (nil: as the document declares).
Ref<nhin::Iresults> Read(TStream& source, const char* encoding, const TExtractProgress& progress) {
  TCountingStream counted(source, source.Size(), progress);
  Ref<IOCLAny> root;
  try {
    Ref<IXMLTextReader> reader(new TXMLTextReader(counted, encoding));
    root = TOCLAny::CreateFromXML(nhin::Tresults::ClassSymbol, reader);
  } catch (...) {
    counted.RethrowFailure();
    throw;
  }
  counted.Finish();
  return As<nhin::Iresults>(root);
}

}  // namespace

Ref<nhin::Iresults> ReadExtractFile(const std::string& fileName, const TExtractProgress& progress) {
  TFileStream file(fileName, fmOpenRead | fmShareDenyWrite);
  return Read(file, nullptr, progress);
}

Ref<nhin::Iresults> ReadExtractText(std::string_view text, const TExtractProgress& progress) {
  TTextStream stream(text);
  return Read(stream, "ISO-8859-1", progress);
}
