#pragma once
// The socket layer reports its errors with WinSock numbers ("Socket error in
// Connect (localhost,2511): 10061"), which logs and peers keep; what the IDE
// shows reads them as this system's texts instead.
//
//   MessageBox(WithSocketErrorTexts(e.Message()), ...);
//   // "Socket error in Connect (localhost,2511): Connection refused"
#include <cstdint>
#include <string>

// This system's text for a WinSock number the socket layer reports
// (framework/net/tsl_winsock.h); "" for a number it never reports.
std::string SocketErrorText(int32_t code);

// message with the number of each "Socket error in <operation>: <number>"
// in it replaced by its text; numbers without one stay.
std::string WithSocketErrorTexts(const std::string& message);
