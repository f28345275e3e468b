#pragma once
// How the string lists kept on the messaging server (config/remotelist.h)
// travel: stored-procedure calls (hl7/processing/requests/sprprocess.h) to
// the server object "IREMOTESTRINGLIST", in connection mode 0 to the
// default server or group.
//
//   GetList: parameter ListName; the reply's RDT rows are the lines, one a
//            row, column 0.
//   SetList: parameter ListName, then one parameter Line per line, in order.
//
// A call the server rejects raises as the stored-procedure reply check says.
#include <string>

#include "platform/classes.h"

inline constexpr char kRemoteListObject[] = "IREMOTESTRINGLIST";
inline constexpr char kRemoteListFetch[] = "GetList";
inline constexpr char kRemoteListSave[] = "SetList";
// The server-kept list of result-service names the site registrar's LOINC
// look-up asks ("code=name" lines).
inline constexpr char kResultServicesList[] = "RESULT_SERVICES";

void FetchRemoteList(const std::string& name, TStringList& lines);
void SaveRemoteList(const std::string& name, const TStringList& lines);
// Installs both as the process's list transport (SetRemoteableStringListTransport).
// Called by RegisterTransport.
void RegisterRemoteLists();
