// The form filer's reader (platform/filer.h) over any bytes: a form is
// refused with EReadError or read; what was read, written again, reads
// back to the same values.
#include <cstdint>
#include <string>

#include "fuzz/check.h"
#include "platform/filer.h"

namespace {

class TProbe : public TStreamedComponent {
 public:
  using TStreamedComponent::TStreamedComponent;
  std::string Text, Bytes;

 protected:
  void DefineProperties(TFiler& filer) override {
    filer.DefineProperty(
        "Text", [this](const std::string& v) { Text = v; }, [this] { return Text; }, !Text.empty());
    filer.DefineBinaryProperty(
        "Data",
        [this](TStream& s) {
          Bytes.assign(static_cast<size_t>(s.Size()), '\0');
          s.ReadAll(Bytes.data(), Bytes.size());
        },
        [this](TStream& s) { s.WriteAll(Bytes.data(), Bytes.size()); }, !Bytes.empty());
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TStringStream input(std::string(reinterpret_cast<const char*>(data), size));
  TProbe probe(nullptr);
  try {
    ReadComponent(input, probe);
  } catch (const EReadError&) {
    return 0;
  }
  FUZZ_CHECK(!probe.Loading(), "still loading");
  TStringStream form;
  WriteComponent(form, probe);
  TProbe again(nullptr);
  form.SetPosition(0);
  ReadComponent(form, again);
  FUZZ_CHECK(again.Text == probe.Text, probe.Text);
  FUZZ_CHECK(again.Bytes == probe.Bytes, form.DataString());
  FUZZ_CHECK(again.Name() == probe.Name(), probe.Name());
  return 0;
}
