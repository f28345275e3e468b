// Received HL7 text through THL7Module::ProcessMessage, as the offline
// server and the listeners hand it over: a text that parses whole, one
// taken message by message after the parser refused it, batches and files
// among them. Only the family's exceptions may come out. A text refused
// whole holds no message the parser reads alone; a text that is answered is
// answered for each message the module took: one MSA each, and as many
// messages as the text has header lines: lines opening with "MSH", or
// holding it behind bytes that are no text.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "config/frameworkconfig.h"
#include "framework/app/register.h"
#include "framework/core/exceptions.h"
#include "framework/core/framework.h"
#include "framework/core/registrar.h"
#include "framework/core/tests/nulllog.h"
#include "framework/settings/tests/temp_store.h"
#include "fuzz/check.h"
#include "hl7/core/hl7combobase.h"
#include "hl7/core/register.h"
#include "hl7/processing/hl7module.h"
#include "hl7/processing/register.h"
#include "hl7/segments/register.h"
#include "platform/classes.h"
#include "platform/register.h"
#include "transport/register.h"

namespace {

// Where mixed batches are saved and archived: its files removed after each input.
std::string& MessageFolder() {
  static std::string folder;
  return folder;
}

// A line that opens with "MSH", or holds it behind bytes that are no text
// (a byte-order mark, blanks, control characters): each opens a message.
bool IsHeaderLine(const std::string& line) {
  const size_t at = line.find("MSH");
  if (at == std::string::npos) return false;
  for (size_t i = 0; i < at; ++i)
    if (static_cast<unsigned char>(line[i]) > ' ' && static_cast<unsigned char>(line[i]) < 0x7F) return false;
  return true;
}

// Header lines (cut at CR or LF, as the module cuts them) up to the first
// NUL, where the parser stops.
size_t HeaderLines(const std::string& text) {
  const std::string seen = text.substr(0, text.find('\0'));
  size_t headers = 0;
  for (size_t from = 0; from < seen.size();) {
    const size_t end = std::min(seen.find_first_of("\r\n", from), seen.size());
    if (IsHeaderLine(seen.substr(from, end - from))) ++headers;
    from = end + 1;
  }
  return headers;
}

// The first message of the text that the parser reads alone: the lines from
// a header line to the next one or batch header or trailer (ids compared
// exactly, as the translator does); "" when there is none.
std::string ReadableMessage(const std::string& text) {
  const std::string seen = text.substr(0, text.find('\0'));
  std::vector<std::string> messages;
  for (size_t from = 0; from < seen.size();) {
    const size_t end = std::min(seen.find_first_of("\r\n", from), seen.size());
    const std::string line = seen.substr(from, end - from);
    from = end + 1;
    if (line.empty()) continue;
    const std::string id = line.substr(0, 3);
    if (IsHeaderLine(line) || id == "FHS" || id == "BHS" || id == "BTS" || id == "FTS") messages.emplace_back();
    if (!messages.empty()) messages.back() += line + "\r";
  }
  for (const std::string& message : messages) {
    if (message.compare(0, 3, "MSH") != 0) continue;
    try {
      THL7ComboBase alone(nullptr);
      alone.SetMessageText(message);
      return message;
    } catch (const Exception&) {
    }
  }
  return {};
}

size_t Acknowledgements(const std::string& reply) {
  size_t count = 0;
  for (size_t at = 0; (at = reply.find("MSA|", at)) != std::string::npos; at += 4)
    if (at == 0 || reply[at - 1] == '\r') ++count;
  return count;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  RegisterPlatform();
  // A settings store of its own in a throw-away data directory, and a log
  // that keeps nothing; named first, since the first registration wins.
  testing_settings::RegisterTempIniStore("/opt/zudaz/fuzz_hl7_module");
  RegisterClass<testing_log::TNullLog>("TNullLog");
  Registrar()->RegisterService("IebLog", "TNullLog", "ANY", kindInterfacedObject);
  RegisterFrameworkLibraries();
  RegisterHL7Core();
  RegisterHL7Segments();
  RegisterHL7Processing();
  RegisterTransport();
  StartDefaultFramework();
  MessageFolder() = testing_settings::TempDataDirectory() + "RECEIVED/";
  GetFrameworkConfig()->GetServerParameters()->SetMessageDir(MessageFolder());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  // One module for every input, as a listener keeps one: each text starts
  // it afresh, and its maps load once.
  static THL7Module& module = *new THL7Module(nullptr);
  std::string reply;
  bool answered = false;
  try {
    module.ProcessMessage(text, THL7Security::CreateForUser("ROOT", 2147483647u, etNone, ""),
                          Ref<IServerConnectionProperties>(), reply);
    answered = !text.empty();
  } catch (const Exception& e) {
    // Refused whole: then no message of it reads alone.
    const std::string readable = ReadableMessage(text);
    FUZZ_CHECK(readable.empty(), ExceptionClassName(e) + ": " + e.Message() + "\nfor a text holding the readable " +
                                     readable);
  }
  if (answered && reply != "OK") {
    THL7MsgTranslator& in = module.InTranslator();
    in.SetIndividualMessages(true);
    const size_t messages = static_cast<size_t>(in.GetMessageCount());
    FUZZ_CHECK(Acknowledgements(reply) == messages,
               std::to_string(messages) + " messages, answered:\n" + reply);
    FUZZ_CHECK(messages == HeaderLines(text), std::to_string(messages) + " messages taken of " +
                                                  std::to_string(HeaderLines(text)) + " header lines");
  }
  // The files go, the folders stay: the module keeps what it made.
  std::error_code ignored;
  for (const std::string& folder : {MessageFolder(), MessageFolder() + "ARCHIVE/"})
    for (std::filesystem::directory_iterator it(folder, ignored), end; !ignored && it != end; it.increment(ignored))
      if (it->is_regular_file(ignored)) std::filesystem::remove(it->path(), ignored);
  return 0;
}
