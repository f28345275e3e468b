/*
 * Moves a named string list to or from the server as stored-procedure calls and installs the two
 * functions, once per process, as the transport behind remoteable lists.
 */
#include "transport/remotelists.h"

#include <mutex>

#include "config/remotelist.h"
#include "hl7/processing/requests/sprprocess.h"

namespace {
constexpr char kEvent[] = "Z01";
constexpr char kServer[] = "DEFAULT";
}  // namespace

void FetchRemoteList(const std::string& name, TStringList& lines) {
  THL7SPRCreate call(nullptr);
  call.StartCall(kEvent, kRemoteListObject, kRemoteListFetch);
  call.AddParameter("ListName", name);
  std::string reply;
  call.Execute(0, kServer, reply);
  // The rows go into a separate list first, so lines keeps its old content when the call or a row
  // raises.
  TStringList fetched;
  for (int32_t i = 0; i < call.ResultCount(); ++i) fetched.Add(call.GetResultRow(i)->GetColumn(0));
  lines = fetched;
}

void SaveRemoteList(const std::string& name, const TStringList& lines) {
  THL7SPRCreate call(nullptr);
  call.StartCall(kEvent, kRemoteListObject, kRemoteListSave);
  call.AddParameter("ListName", name);
  // An empty list sends ListName alone.
  for (int32_t i = 0; i < lines.Count(); ++i) call.AddParameter("Line", lines[i]);
  std::string reply;
  call.Execute(0, kServer, reply);
}

void RegisterRemoteLists() {
  static std::once_flag once;
  std::call_once(once, [] { SetRemoteableStringListTransport({FetchRemoteList, SaveRemoteList}); });
}
