/*
 * Drives the socket, text connection and session classes against real peers on the loopback
 * interface. In most tests a scripted server runs its handler on a thread of its own, one
 * connection at a time, while the test thread acts as the client; a few use bare listeners or held
 * ports instead. The two sides are kept in step by bytes sent and read, not by sleeping. Socket
 * failures are checked by Winsock numbers, and after a failure or the end of data the tests also
 * check that the client object has let go of its connection.
 */
#include "framework/net/tsl_socket.h"

#include <gtest/gtest.h>

#include <thread>
#include <sys/time.h>

#include <chrono>
#include <cstring>
#include <functional>

#include "framework/net/tests/tsl_test_server.h"
#include "framework/net/tsl_winsock.h"

using tsltest::TestConn;
using tsltest::ClosedPort;
using tsltest::TestServer;

namespace {

// Sends the bytes as soon as a client connects, then closes.
TestServer::Handler SendAndClose(std::string bytes) {
  // The lambda holds its own copy of the bytes, as the server thread runs it after this function
  // has returned, and again for each further connection.
  return [bytes](TestConn& c) {
    c.Send(bytes);
    c.Close();
  };
}

TEST(TslAddress, IPv6TextConversions) {
  TIP6Bytes one = str_ip6("::1");
  // The address is sixteen bytes in network order, so the 1 of "::1" lands in the last byte.
  EXPECT_EQ(one[15], 1);
  EXPECT_EQ(ip_str6(one), "::1");
  // The way back to text shortens the run of zero groups, so the long spelling does not survive a
  // round trip.
  EXPECT_EQ(ip_str6(str_ip6("fe80:0:0:0:0:0:0:2")), "fe80::2");
  try {
    // With two "::" the number of zero groups each stands for cannot be told, so the text is no
    // address.
    str_ip6("1::2::3");
    FAIL();
  } catch (const EtslException& e) {
    EXPECT_STREQ(e.what(), "conversion error in str_ip6");
  }
}

TEST(TslSocket, FamilyFollowsTheHostText) {
  TestServer v4(SendAndClose("4"));
  // The two servers answer with different digits, so the byte received further down proves which
  // of them was reached.
  TestServer v6(SendAndClose("6"), {.ipv6 = true});
  struct Case {
    std::string host;
    int port;
    bool ipv6;
    std::string peer;
  } cases[] = {
      {"127.0.0.1", v4.Port(), false, "127.0.0.1"},
      {"localhost", v4.Port(), false, "127.0.0.1"},
      {"::1", v6.Port(), true, "::1"},
  };
  for (const Case& c : cases) {
    TtslTCPSocket s;
    s.Connect(c.host, c.port);
    EXPECT_TRUE(s.GetConnected()) << c.host;
    // No family is set beforehand: the object has to pick it from the host text, and "localhost"
    // must lead to the server that listens on IPv4 only.
    EXPECT_EQ(s.UseIPv6(), c.ipv6) << c.host;
    EXPECT_EQ(s.GetPeerAddress(), c.peer);
    EXPECT_EQ(s.GetPeerPort(), c.port);
    // Both ends of a loopback connection have the same address, so the expected peer also serves
    // as the expected local address.
    EXPECT_EQ(s.GetLocalAddress(), c.peer);
    EXPECT_GT(s.GetLocalPort(), 0);
    char b = 0;
    EXPECT_EQ(s.Receive(&b, 1), 1);
    EXPECT_EQ(b, c.ipv6 ? '6' : '4');
  }
}

TEST(TslSocket, RefusedConnectNamesHostPortAndCode) {
  int port = ClosedPort();
  TtslTCPSocket s;
  try {
    s.Connect("127.0.0.1", port);
    FAIL() << "connected to a closed port";
  } catch (const EtslSocketError& e) {
    // 10061 is Winsock's "connection refused"; callers see this number and not the errno of the
    // platform.
    EXPECT_EQ(e.ErrorCode(), 10061);
    EXPECT_EQ(e.Message(), "Socket error in Connect (127.0.0.1," + std::to_string(port) + "): 10061");
  }
  EXPECT_FALSE(s.GetConnected());
  // A failed connect must leave no descriptor behind in the object.
  EXPECT_EQ(s.GetHandle(), kInvalidSocket);
}

// Tests that need a server down rely on the port staying down: no other
// socket may take it while the test runs, even one that asks to reuse the
// address, yet the test's own listener may once it lets the port go.
TEST(TslSocket, AClosedPortStaysRefusedUntilTheTestsOwnListenerTakesIt) {
  tsltest::TDownPort down;
  const int port = down.Port();
  // Yields the descriptor and whether it both bound and listens. When the bind fails the
  // descriptor is -1 and listen is not tried.
  const auto bindTo = [&](bool reuse) {
    const int fd = tsltest::LoopbackSocket(port, reuse);
    return std::pair{fd, fd >= 0 && listen(fd, 1) == 0};
  };
  // True for a refusal alone: a connect that succeeds or fails with another code gives false.
  const auto refused = [&] {
    TtslTCPSocket s;
    try {
      s.Connect("127.0.0.1", port);
    } catch (const EtslSocketError& e) {
      return e.ErrorCode() == 10061;
    }
    return false;
  };

  EXPECT_TRUE(refused());
  for (const bool reuse : {false, true}) {  // another process's listener, slapd's with SO_REUSEADDR
    const auto [other, otherBound] = bindTo(reuse);
    // A bind needs the consent of both sockets to share a port, and the holder never set
    // SO_REUSEADDR, so asking for it on this side alone does not help.
    EXPECT_FALSE(otherBound) << reuse;
    if (other >= 0) close(other);
  }
  // Checked again because the failed attempts must not have disturbed the holder.
  EXPECT_TRUE(refused());
  // The holder has to close first; the bind below asks for no address reuse and would fail while
  // the port is held.
  down.Release();
  {
    const auto [own, ownBound] = bindTo(false);  // the test's server coming up
    EXPECT_TRUE(ownBound);
    // Nobody accepts here. The kernel completes the connection from the listen queue, which is
    // enough for the connect to succeed.
    EXPECT_FALSE(refused());
    close(own);
  }
}

TEST(TslSocket, PortBeyond16BitsIsRefusedNotTruncated) {
  // Cut to 16 bits these would become 65535, 0 and 80, and the connect could reach a port nobody
  // asked for. The message must show the number as it was given.
  for (int port : {-1, 65536, 65536 + 80}) {
    TtslTCPSocket s;
    try {
      s.Connect("127.0.0.1", port);
      FAIL() << port;
    } catch (const EtslSocketError& e) {
      EXPECT_EQ(e.Message(), "Socket error in Connect (127.0.0.1," + std::to_string(port) + "): 10049");
    }
    EXPECT_FALSE(s.GetConnected());
  }
}

TEST(TslSocket, ConnectGivesUpAfterTheTimeout) {
  // A listener whose queue is full drops further connection requests
  // unanswered, as a silent address would.
  int port = 0;
  // The queue length is 0 and nothing calls accept, so connections that do get in stay in the
  // queue and keep it full.
  int listener = tsltest::LoopbackListener(0, port);
  // Owns the filling sockets until the test ends; destroying them inside the loop would give up
  // the connections meant to occupy the queue.
  std::vector<std::unique_ptr<TtslTCPSocket>> filling;
  for (int i = 0; i < 4; ++i) {
    filling.push_back(std::make_unique<TtslTCPSocket>());
    // Set before the connect, so that the attempt which finds the queue full ends soon instead of
    // holding up the test.
    filling.back()->SetSendTimeout(100);
    try {
      filling.back()->Connect("127.0.0.1", port);
    } catch (const EtslSocketError&) {
      break;  // the queue is full already
    }
  }

  TtslTCPClientSession session;
  session.SetHost("127.0.0.1");
  session.SetPort(port);
  auto started = std::chrono::steady_clock::now();
  try {
    session.ConnectTimeout(200);
    FAIL() << "connected to a full queue";
  } catch (const EtslSocketError& e) {
    EXPECT_EQ(e.Message(), "Socket error in Connect (127.0.0.1," + std::to_string(port) + "): 10060");
  }
  // Ten times the 200 ms asked for leaves room for a busy machine, yet is far shorter than the
  // system's own connect retries.
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(2));
  close(listener);
}

TEST(TslSocket, PeerCloseEndsDataAndDisconnects) {
  TestServer server(SendAndClose("ab"));
  TtslTCPSocket s;
  s.Connect("127.0.0.1", server.Port());
  char buffer[8];
  int got = 0;
  while (got < 2) got += s.Receive(buffer + got, 8);
  // Both bytes are in, so this read meets the server's orderly close. That is reported as a count
  // of 0, not as an exception, and the same call gives up the handle.
  EXPECT_EQ(s.Receive(buffer, 8), 0);
  EXPECT_FALSE(s.GetConnected());
  EXPECT_EQ(s.GetHandle(), kInvalidSocket);
}

TEST(TslSocket, ResetDisconnectsBeforeRaising) {
  TestServer server([](TestConn& c) {
    c.ReadSome();
    c.Reset();
  });
  TtslTCPSocket s;
  s.Connect("127.0.0.1", server.Port());
  // Releases the server from ReadSome. Until this byte arrives the handler does not reset, so the
  // connect is sure to be complete.
  s.Send("x", 1);
  try {
    char b;
    s.Receive(&b, 1);
    FAIL();
  } catch (const EtslSocketError& e) {
    EXPECT_EQ(e.ErrorCode(), 10054);
    EXPECT_EQ(e.Message(), "Socket error in recvsocket: 10054");
  }
  // The object must already be disconnected when the exception reaches the caller, who need not
  // close it.
  EXPECT_FALSE(s.GetConnected());
}

// On POSIX systems, writing to a broken connection raises SIGPIPE, which by default ends the
// process. Reaching the catch block shows that the send turned it into an error.
TEST(TslSocket, SendToAPeerThatHasGoneRaisesInsteadOfEndingTheProcess) {
  // The server resets only after the first bytes arrive, so the reset cannot
  // overtake the connect.
  TestServer server([](TestConn& c) {
    c.ReadSome();
    c.Reset();
  });
  TtslTCPSocket s;
  s.Connect("127.0.0.1", server.Port());
  std::string block(65536, 'x');
  try {
    // The reset may arrive late on a loaded machine; the kernel buffers can
    // absorb megabytes before it does, so keep sending for a while.
    for (int i = 0; i < 3000; ++i) {
      s.Send(block.data(), static_cast<int32_t>(block.size()));
      // 3000 rounds with a pause of 1 ms give the reset at least three seconds to arrive.
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    FAIL();
  } catch (const EtslSocketError& e) {
    EXPECT_EQ(e.ErrorCode(), 10054);
  }
  EXPECT_FALSE(s.GetConnected());
}

TEST(TslSocket, CloseOfAnInvalidHandleRaisesNothing) {
  TtslTCPSocket s;
  s.SetHandle(999999);  // beyond any open descriptor: EBADF
  EXPECT_NO_THROW(s.Close());
  // The handle is forgotten even though the system refused to close it.
  EXPECT_EQ(s.GetHandle(), kInvalidSocket);
}

TEST(TslSocket, AcceptFromAListenerHandle) {
  int port = 0;
  TtslTCPListener listener;
  // The call fills in port, which the connects below need, and the listener object takes on a
  // descriptor opened elsewhere.
  listener.SetHandle(tsltest::LoopbackListener(4, port));

  TtslTCPSocket client1, client2;
  // Both clients connect before anything is accepted. The kernel queues them in order, so the
  // first accept gets client1 and the second client2.
  client1.Connect("127.0.0.1", port);
  client2.Connect("127.0.0.1", port);
  std::unique_ptr<TtslTransport> accepted = listener.AcceptNew(listener);
  EXPECT_TRUE(accepted->GetConnected());
  EXPECT_EQ(accepted->GetPeerAddress(), "127.0.0.1");
  // The client's local port is the peer port seen by the accepted side, which pairs the two ends
  // without sending data.
  EXPECT_EQ(accepted->GetPeerPort(), client1.GetLocalPort());
  TtslTCPSocket into;
  EXPECT_TRUE(into.AcceptFrom(listener));
  EXPECT_EQ(into.GetPeerPort(), client2.GetLocalPort());

  accepted->Send("hi", 2);
  char b[2];
  EXPECT_EQ(client1.Receive(b, 2), 2);
  EXPECT_EQ(std::string(b, 2), "hi");
}

TEST(TslSocket, WaitForData) {
  TestServer server([](TestConn& c) {
    c.ReadSome();
    c.Send("y");
    // Keeps the connection open, since a close would also make the socket readable and could pass
    // for data.
    c.Hold();
  });
  TtslTCPSocket s;
  s.Connect("127.0.0.1", server.Port());
  // The server stays silent until it has read a byte, so this wait has to run out.
  EXPECT_FALSE(s.WaitForData(30));
  s.Send("x", 1);
  EXPECT_TRUE(s.WaitForData(5000));
}

// ---- text connection

TEST(TslTextConnection, ReadLineKeepsAtMostTheMaximum) {
  // Markers at index 0 and 1023 show that a maximum of 1024 keeps the start of the line and cuts
  // right after 'B'.
  std::string longLine(2000, 'L');
  longLine[0] = 'A';
  longLine[1023] = 'B';
  TestServer server(SendAndClose(longLine + "\r\nnext\r\nlf only\nexact\r\n" + std::string(3, 'x') + "\r\nlast"));
  TtslTextConnection c;
  c.Connect("127.0.0.1", server.Port());
  std::string line;
  // False tells that the line was cut. The other 976 characters are dropped, as the following read
  // begins at "next".
  EXPECT_FALSE(c.ReadLine(line, 1024));
  ASSERT_EQ(line.size(), 1024u);
  EXPECT_EQ(line.front(), 'A');
  EXPECT_EQ(line.back(), 'B');
  EXPECT_TRUE(c.ReadLine(line, 1024));
  EXPECT_EQ(line, "next");
  // A maximum of 0 means no limit, and a lone line feed ends a line as well.
  EXPECT_TRUE(c.ReadLine(line, 0));
  EXPECT_EQ(line, "lf only");
  EXPECT_TRUE(c.ReadLine(line, 5));  // exactly the maximum still reaches the line end
  EXPECT_EQ(line, "exact");
  EXPECT_TRUE(c.ReadLine(line, 3));
  EXPECT_EQ(line, "xxx");
  EXPECT_TRUE(c.ReadLine(line, 1024));  // the last line ends with the data
  EXPECT_EQ(line, "last");
  // At the end of data ReadLine gives an empty line and no exception, whereas ReadBuffer below
  // raises because it owes the caller four bytes.
  EXPECT_TRUE(c.ReadLine(line, 1024));
  EXPECT_EQ(line, "");
  EXPECT_FALSE(c.GetConnected());
  char b[4];
  try {
    c.ReadBuffer(b, 4);
    FAIL();
  } catch (const EtslTextSocketEOF& e) {
    EXPECT_STREQ(e.what(), "EOF on stream read.");
  }
}

TEST(TslTextConnection, ReadCharTimeoutRestoresTheReceiveTimeout) {
  TestServer server([](TestConn& c) {
    c.ReadSome();
    c.Send("z");
    c.Hold();
  });
  TtslTextConnection c;
  c.SetReceiveTimeout(5000);
  c.Connect("127.0.0.1", server.Port());
  char ch = '?';
  auto started = std::chrono::steady_clock::now();
  EXPECT_FALSE(c.ReadCharTimeout(ch, 30));
  // Had the 5000 ms set on the connection applied, this bound would be missed.
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(2));
  EXPECT_EQ(ch, '?');
  EXPECT_EQ(c.ReceiveTimeout(), 5000);
  timeval tv{};
  socklen_t length = sizeof tv;
  // Asks the kernel itself, because the property could read 5000 while the socket still had the
  // short time-out.
  getsockopt(c.GetHandle(), SOL_SOCKET, SO_RCVTIMEO, &tv, &length);
  EXPECT_EQ(tv.tv_sec, 5);

  c.WriteLine("go");
  c.flush();
  EXPECT_TRUE(c.ReadCharTimeout(ch, 5000));
  EXPECT_EQ(ch, 'z');
}

TEST(TslTextConnection, ReadCharTimeoutAtTheEndOfDataRaisesReadch) {
  TestServer server(SendAndClose(""));
  TtslTextConnection c;
  c.Connect("127.0.0.1", server.Port());
  char ch;
  try {
    c.ReadCharTimeout(ch, 1000);
    // End of data is told apart from a mere time-out, for which ReadCharTimeout returns false.
    FAIL();
  } catch (const EtslSocketEOF& e) {
    EXPECT_STREQ(e.what(), "readch");
  }
}

TEST(TslTextConnection, OutputWaitsForFlushOrAFullBuffer) {
  TestServer server([](TestConn& c) {
    std::string got;
    while (got.size() < 40000) {
      std::string more = c.ReadSome();
      if (more.empty()) break;
      got += more;
    }
    c.Send(std::to_string(got.size()));
    c.Close();
  });
  TtslTextConnection c;
  c.Connect("127.0.0.1", server.Port());
  c.WriteLine("short");
  EXPECT_FALSE(c.WaitForData(50));  // nothing was sent yet, so no answer
  // "short" and its line break take 7 bytes, so this brings the total to the 40000 the server
  // waits for before it answers.
  TStringStream big(std::string(40000 - 7, 'b'));
  c.WriteStreamCount(big, static_cast<int32_t>(big.Size()));
  c.flush();
  TStringStream reply;
  // A count of 0 reads until the server closes.
  c.ReadStreamCount(reply, 0);
  EXPECT_EQ(reply.DataString(), "40000");
}

TEST(TslTextConnection, LineBreakFollowsSetCRLF) {
  TestServer server([](TestConn& c) {
    std::string got;
    while (got.find("end") == std::string::npos) got += c.ReadSome();
    c.Send(got);
    c.Close();
  });
  TtslTextConnection c;
  c.Connect("127.0.0.1", server.Port());
  c.WriteLine("a");
  // Changes later line breaks only: "a" is still in the buffer but keeps the CR LF it was written
  // with.
  c.SetCRLF(false);
  c.WriteLine("b");
  c.WriteBuffer("end", 3);
  c.flush();
  TStringStream echo;
  c.ReadStreamCount(echo, 0);
  EXPECT_EQ(echo.DataString(), "a\r\nb\nend");
}

// ---- session and whole transfers

TEST(TslClientSession, CountedIntegersAndStreamsRoundTrip) {
  TestServer echo([](TestConn& c) {
    for (std::string more; !(more = c.ReadSome()).empty();) c.Send(more);
  });
  for (bool buffered : {true, false}) {
    SCOPED_TRACE(buffered ? "text connection" : "plain connection");
    std::unique_ptr<TtslConnection> c =
        buffered ? std::make_unique<TtslTextConnection>() : std::make_unique<TtslConnection>();
    // Without it the text connection would keep the integer in its buffer, and the read that
    // follows would wait for an echo of bytes never sent.
    c->FlushAfterWrite = true;
    c->Connect("127.0.0.1", echo.Port());
    c->WriteInt32(0x01020304, true);
    char raw[4];
    c->ReadBuffer(raw, 4);
    // The flag asks for network order, so the highest byte travels first.
    EXPECT_EQ(std::string(raw, 4), "\x01\x02\x03\x04");

    TStringStream out("skip:hello");
    out.SetPosition(5);
    c->WriteFromStream(out, false, true, 0);  // the count, then "hello"
    TStringStream in("pre-");
    // Reading writes at the stream's position; from the end, "hello" follows "pre-" instead of
    // overwriting it.
    in.Seek(0, soEnd);
    c->ReadToStream(in, -1, false);
    EXPECT_EQ(in.DataString(), "pre-hello");

    c->WriteInt32(-2, false);
    EXPECT_EQ(c->ReadInt32(false), -2);
    // Ends the echo handler's loop, so that the single server thread can accept the next
    // connection.
    c->Disconnect();
  }
}

TEST(TslClientSession, EndOfDataInsideAReadNamesTheRead) {
  using Read = std::function<void(TtslConnection&, TStringStream&)>;
  // Asks for four bytes where the server sends two, so the data ends in mid-read.
  const Read buffer = [](TtslConnection& c, TStringStream&) { char b[4]; c.ReadBuffer(b, 4); };
  struct Case {
    const char* name;
    bool buffered;
    Read read;
    std::string error;  // class and message
    std::string stream;  // what reached the stream
  } cases[] = {
      {"plain buffer", false, buffer, "EtslSocketEOF: EOF or WOULDBLOCK on buffer read.", ""},
      {"plain integer", false, [](TtslConnection& c, TStringStream&) { c.ReadInt32(true); },
       "EtslSocketEOF: EOF or WOULDBLOCK on buffer read.", ""},
      {"plain stream", false, [](TtslConnection& c, TStringStream& s) { c.ReadStreamCount(s, 4); },
       "EtslTextSocketEOF: EOF or WOULDBLOCK on stream read.", "ab"},
      {"plain until closed", false, [](TtslConnection& c, TStringStream& s) { c.ReadToStream(s, -1, true); }, "",
       "ab"},
      {"text buffer", true, buffer, "EtslTextSocketEOF: EOF on stream read.", ""},
      {"text stream", true, [](TtslConnection& c, TStringStream& s) { c.ReadToStream(s, 4, false); },
       "EtslTextSocketEOF: EOF on stream read.", "ab"},
      {"text until closed", true, [](TtslConnection& c, TStringStream& s) { c.ReadStreamCount(s, 0); }, "", "ab"},
  };
  TestServer server(SendAndClose("ab"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<TtslConnection> conn =
        c.buffered ? std::make_unique<TtslTextConnection>() : std::make_unique<TtslConnection>();
    conn->Connect("127.0.0.1", server.Port());
    TStringStream stream;
    std::string error;
    try {
      c.read(*conn, stream);
    } catch (const Exception& e) {
      // Joining class and message lets one comparison tell apart the exception types; the text
      // stays empty when nothing was raised.
      error = e.ClassName() + ": " + e.Message();
    }
    EXPECT_EQ(error, c.error);
    // What arrived before the end is kept in the stream, even when the read fails.
    EXPECT_EQ(stream.DataString(), c.stream);
    EXPECT_FALSE(conn->GetConnected());
  }
}

TEST(TslClientSession, ConnectsOnDemandWithItsTimeoutAndAgainAfterDisconnect) {
  // The script counts requests across connections, so the second connection gets the second step.
  TestServer server(std::vector<tsltest::Step>{{"one\r\n", tsltest::Step::Close}, {"two\r\n", tsltest::Step::Close}});
  TtslTCPClientSession session;
  session.SetHost("127.0.0.1");
  session.SetPort(server.Port());
  session.SetTimeout(3000);
  for (const char* expected : {"one", "two"}) {
    session.Connect();
    EXPECT_TRUE(session.Connected());
    EXPECT_EQ(session.Connection().ReceiveTimeout(), 3000);
    EXPECT_EQ(session.Connection().SendTimeout(), 3000);
    session.Connection().WriteLine("GET / HTTP/1.1");
    // The empty line ends the request headers; the server does not reply before it has seen it.
    session.Connection().WriteLine("");
    session.Connection().flush();
    std::string line;
    session.Connection().ReadLine(line, 0);
    EXPECT_EQ(line, expected);
    session.Disconnect();
    EXPECT_FALSE(session.Connected());
  }
  EXPECT_EQ(server.Connections(), 2);
}

}  // namespace
