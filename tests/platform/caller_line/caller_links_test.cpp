// The caller's line over real descriptors: a socket pair stands in for the TCP connection and
// a pty for the serial line.

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <thread>

#include "platform/caller_line/device_link.h"
#include "platform/caller_line/drop_file_link.h"
#include "platform/caller_line/socket_link.h"
#include "platform/caller_line/stream_link.h"
#include "platform/caller_line/terminal_drain.h"
#include "platform/system_clock.h"
#include "platform/terminal_restore.h"
#include "support/telnet_client.h"

namespace brim {
namespace {

// What fd holds within ms, read until it is quiet.
std::string ReadFor(int fd, int ms = 200) {
  std::string got;
  for (;;) {
    pollfd ready{fd, POLLIN, 0};
    if (poll(&ready, 1, ms) <= 0) return got;
    char bytes[4096];
    ssize_t count = read(fd, bytes, sizeof bytes);
    if (count <= 0) return got;
    got.append(bytes, static_cast<size_t>(count));
  }
}

void WriteAll(int fd, std::string_view bytes) {
  ASSERT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
}

// Everything the link has received, taken as the door takes it, with the platform's wait
// between the passes.
std::string Drain(CallerLink& link) {
  std::string got;
  for (int tries = 0; tries < 50; ++tries) {
    while (link.DataWaiting()) got.push_back(static_cast<char>(link.ReadByte()));
    pollfd ready{link.PollFd(), POLLIN, 0};
    if (ready.fd < 0 || poll(&ready, 1, 20) <= 0) break;
    link.Service();
  }
  return got;
}

struct SocketPair {
  SocketPair() { EXPECT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds), 0); }
  ~SocketPair() {
    if (fds[1] >= 0) close(fds[1]);
  }
  int door() const { return fds[0]; }  // the link takes it over
  int client() const { return fds[1]; }
  void CloseClient() {
    close(fds[1]);
    fds[1] = -1;
  }
  int fds[2] = {-1, -1};
};

TEST(SocketLink, TelnetLineOffersItsOptionsAndKeepsNegotiationsOutOfTheData) {
  SocketPair pair;
  auto link = MakeSocketLink(pair.door(), TelnetRole::kServes, true);
  link->Open(LineParams{});
  link->Flush();
  EXPECT_EQ(ReadFor(pair.client()), "\xFF\xFB\x01\xFF\xFB\x03");

  WriteAll(pair.client(), "N\xFF\xFD\x18\xFF\xFF\r\n");
  EXPECT_EQ(Drain(*link), "N\xFF\r");
  link->Send("Aborted.\xFF\r\n");
  link->Flush();
  EXPECT_EQ(ReadFor(pair.client()),
            "\xFF\xFC\x18"
            "Aborted.\xFF\xFF\r\n");
}

// A BBS's socket was negotiated on already: the line sends nothing of its own, not even with
// the terminal type asked for, yet still answers what comes and keeps it out of the data.
TEST(SocketLink, AHandedTelnetLineStartsNoNegotiationButAnswers) {
  SocketPair pair;
  auto link = MakeSocketLink(pair.door(), TelnetRole::kAnswers, false);
  link->Open(LineParams{});
  link->AskTerminalType();
  link->Send("Loading...");
  link->Flush();
  EXPECT_EQ(ReadFor(pair.client()), "Loading...");
  WriteAll(pair.client(), "N\xFF\xFD\x01\xFF\xFD\x18\r\n");
  EXPECT_EQ(Drain(*link), "N\r");
  link->Flush();
  EXPECT_EQ(ReadFor(pair.client()), "\xFF\xFB\x01\xFF\xFC\x18");  // WILL ECHO, WONT TTYPE
  link->Close();
}

TEST(SocketLink, RawLinePassesBytesAsTheyAre) {
  SocketPair pair;
  auto link = MakeSocketLink(pair.door(), TelnetRole::kNone, true);
  link->Open(LineParams{});
  WriteAll(pair.client(), "\xFF\xFD\x18");
  EXPECT_EQ(Drain(*link), "\xFF\xFD\x18");
  link->Send("\xFF");
  link->Flush();
  EXPECT_EQ(ReadFor(pair.client()), "\xFF");
}

TEST(SocketLink, EndOfStreamIsALostCarrier) {
  SocketPair pair;
  auto link = MakeSocketLink(pair.door(), TelnetRole::kServes, true);
  EXPECT_TRUE(link->CarrierPresent());
  link->Open(LineParams{});
  WriteAll(pair.client(), "Y");
  pair.CloseClient();
  EXPECT_EQ(Drain(*link), "Y");
  EXPECT_FALSE(link->CarrierPresent());
  EXPECT_EQ(link->PollFd(), -1);  // the wait does not spin on the closed descriptor
  link->Send("more");             // sending to a gone caller is harmless
  link->Flush();
  link->Close();
}

TEST(SocketLink, ClosingAnAcceptedConnectionSendsTheRestThenEndsIt) {
  SocketPair pair;
  auto link = MakeSocketLink(pair.door(), TelnetRole::kNone, true);
  link->Open(LineParams{});
  WriteAll(pair.client(), "unread type-ahead");
  link->Send(std::string(100000, 'x') + "end");
  link->Close();
  std::string got = ReadFor(pair.client());
  EXPECT_EQ(got.size(), 100003u);
  EXPECT_TRUE(got.ends_with("end"));
  char byte;
  EXPECT_EQ(read(pair.client(), &byte, 1), 0);  // the door's end of the connection is closed
}

// A caller who already hung up ends the close's wait for its side at once: the wait does not
// run on (and spin) for the whole second it allows a client that is still sending.
TEST(SocketLink, ClosingAfterTheCallerHungUpEndsWithoutTheLingerWait) {
  SocketPair pair;
  auto link = MakeSocketLink(pair.door(), TelnetRole::kNone, true);
  link->Open(LineParams{});
  WriteAll(pair.client(), "N");
  EXPECT_EQ(Drain(*link), "N");  // the last read found nothing more: EAGAIN
  pair.CloseClient();
  timespec start{}, end{};
  clock_gettime(CLOCK_MONOTONIC, &start);
  link->Close();
  clock_gettime(CLOCK_MONOTONIC, &end);
  const long long ms =
      (end.tv_sec - start.tv_sec) * 1000LL + (end.tv_nsec - start.tv_nsec) / 1000000;
  EXPECT_LT(ms, 500);  // the linger allows 1000 ms
}

// An idle line costs no reads: once a read found it empty, what comes next is taken in when
// the platform's wait finds the descriptor ready, and a hang-up is seen the same way.
TEST(SocketLink, AQuietLineIsReadAgainOnlyOnceTheWaitFindsItReady) {
  SocketPair pair;
  auto link = MakeSocketLink(pair.door(), TelnetRole::kNone, true);
  link->Open(LineParams{});
  EXPECT_FALSE(link->DataWaiting());
  WriteAll(pair.client(), "Y");
  EXPECT_FALSE(link->DataWaiting());  // not looked for before the wait
  link->Service();
  ASSERT_TRUE(link->DataWaiting());
  EXPECT_EQ(link->ReadByte(), 'Y');
  EXPECT_FALSE(link->DataWaiting());
  pair.CloseClient();
  link->Service();
  EXPECT_FALSE(link->CarrierPresent());
}

// A flood of input is taken in up to the receive cap; the rest waits in the kernel and comes
// in order as the door reads.
TEST(SocketLink, ReceiveQueueIsCappedAndLosesNothing) {
  SocketPair pair;
  auto link = MakeSocketLink(pair.door(), TelnetRole::kNone, true);
  link->Open(LineParams{});
  std::string flood;
  for (int i = 0; i < 20000; ++i) flood.push_back(static_cast<char>('a' + i % 26));
  WriteAll(pair.client(), flood);
  ASSERT_TRUE(link->DataWaiting());
  link->Service();
  EXPECT_EQ(link->PollFd(), -1);  // full: the wait leaves the rest with the kernel
  EXPECT_EQ(Drain(*link), flood);
}

// A wire full of telnet commands and no data is read a load at a time with a short rest
// between loads, so a client flooding NOPs cannot hold a core; the data behind them comes.
TEST(SocketLink, AFloodOfTelnetCommandsIsReadWithRestsAndLosesNoData) {
  SocketPair pair;
  auto link = MakeSocketLink(pair.door(), TelnetRole::kServes, true);
  link->Open(LineParams{});
  std::string nops;
  for (int i = 0; i < 40000; ++i) nops += "\xFF\xF1";
  WriteAll(pair.client(), nops + "Y");
  EXPECT_FALSE(link->DataWaiting());  // a load of commands, then the rest
  EXPECT_EQ(link->PollFd(), -1);      // the wait does not spin on it meanwhile
  std::string got;
  for (int tries = 0; tries < 100 && got.empty(); ++tries) {
    usleep(20000);
    got = Drain(*link);
  }
  EXPECT_EQ(got, "Y");
}

// Each refused option costs the line an answer; a client that asks without reading must not
// make the answers pile up without end.
TEST(SocketLink, AnswersAClientNeverReadsCountAgainstTheOutputCap) {
  SocketPair pair;
  int small = 4096;
  setsockopt(pair.door(), SOL_SOCKET, SO_SNDBUF, &small, sizeof small);
  auto link = MakeSocketLink(pair.door(), TelnetRole::kServes, false);
  link->Open(LineParams{});
  fcntl(pair.client(), F_SETFL, O_NONBLOCK);
  std::string asks;
  for (int i = 0; i < 4096; ++i) asks += "\xFF\xFD\xC8";  // DO an unknown option
  size_t sent = 0;
  while (link->CarrierPresent() && sent < 4 * StreamLink::kMostQueued) {
    ssize_t wrote = write(pair.client(), asks.data(), asks.size());
    if (wrote > 0) sent += static_cast<size_t>(wrote);
    link->Service();
  }
  EXPECT_FALSE(link->CarrierPresent());
  EXPECT_EQ(link->PollFd(), -1);
}

TEST(SocketLink, TheDescriptorMustBeAConnectedStreamSocket) {
  int pipeFds[2];
  ASSERT_EQ(pipe(pipeFds), 0);
  int unconnected = socket(AF_INET, SOCK_STREAM, 0);
  int datagram = socket(AF_INET, SOCK_DGRAM, 0);
  SocketPair pair;
  struct Case {
    int fd;
    bool good;
  };
  for (Case c : {Case{pipeFds[0], false}, Case{unconnected, false}, Case{datagram, false},
                 Case{987, false}, Case{pair.door(), true}}) {
    EXPECT_EQ(!CheckCallerSocket(c.fd).has_value(), c.good) << c.fd;
  }
  close(pipeFds[0]);
  close(pipeFds[1]);
  close(unconnected);
  close(datagram);
  close(pair.door());
}

// The listing of live nodes shows where a caller came from; a line that is no TCP connection
// has no address.
TEST(SocketLink, KnowsTheCallersAddress) {
  uint16_t port = 0;
  const int listener = test::ListenOnLoopback(port);
  const int caller = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in from{};
  from.sin_family = AF_INET;
  from.sin_addr.s_addr = htonl(0x7F000003);  // 127.0.0.3
  ASSERT_EQ(bind(caller, reinterpret_cast<sockaddr*>(&from), sizeof from), 0);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(port);
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(connect(caller, reinterpret_cast<sockaddr*>(&to), sizeof to), 0);
  const int accepted = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
  ASSERT_GE(accepted, 0);
  EXPECT_EQ(MakeSocketLink(accepted, TelnetRole::kServes, true)->PeerAddress(), "127.0.0.3");
  SocketPair pair;
  EXPECT_EQ(MakeSocketLink(pair.door(), TelnetRole::kNone, false)->PeerAddress(), "");
  close(caller);
  close(listener);
}

// Standard input and output are often one open terminal; the non-blocking mode the line
// sets on it while open is taken off again at close.
TEST(StreamLink, OneOpenFileBehindBothDescriptorsIsBlockingAgainAfterClose) {
  int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  ASSERT_GE(master, 0);
  ASSERT_EQ(grantpt(master), 0);
  ASSERT_EQ(unlockpt(master), 0);
  int in = open(ptsname(master), O_RDWR | O_NOCTTY | O_CLOEXEC);
  ASSERT_GE(in, 0);
  int out = dup(in);
  {
    StreamLink link(in, out, std::make_unique<RawProtocol>());
    link.Open(LineParams{});
    ASSERT_TRUE(link.IsOpen());
    EXPECT_NE(fcntl(in, F_GETFL) & O_NONBLOCK, 0);
    link.Close();
  }
  EXPECT_EQ(fcntl(in, F_GETFL) & O_NONBLOCK, 0);
  EXPECT_EQ(fcntl(out, F_GETFL) & O_NONBLOCK, 0);
  close(out);
  close(in);
  close(master);
}

// A pty pair: the door's link opens the slave by its path, the test holds the master.
struct PtyLine {
  PtyLine() {
    master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    EXPECT_GE(master, 0);
    EXPECT_EQ(grantpt(master), 0);
    EXPECT_EQ(unlockpt(master), 0);
    path = ptsname(master);
  }
  ~PtyLine() {
    if (master >= 0) close(master);
  }
  termios SlaveModes() const {
    int fd = open(path.c_str(), O_RDWR | O_NOCTTY);
    termios modes{};
    tcgetattr(fd, &modes);
    close(fd);
    return modes;
  }
  int master = -1;
  std::string path;
};

// What a fatal signal's handler does for the caller's terminal: its modes and its blocking
// mode both go back, so the BBS does not inherit a raw, non-blocking line.
TEST(TerminalRestore, AForcedEndGivesTheCallersTerminalItsModesAndBlockingBack) {
  PtyLine line;
  int fd = open(line.path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  termios saved{};
  ASSERT_EQ(tcgetattr(fd, &saved), 0);
  const int flags = fcntl(fd, F_GETFL);
  RememberTerminal(TerminalSlot::kCaller, fd, saved, fd, "", flags);
  termios raw = saved;
  cfmakeraw(&raw);
  tcsetattr(fd, TCSANOW, &raw);
  fcntl(fd, F_SETFL, flags | O_NONBLOCK);
  RestoreTerminalNow();
  termios now{};
  tcgetattr(fd, &now);
  EXPECT_EQ(now.c_lflag, saved.c_lflag);
  EXPECT_EQ(fcntl(fd, F_GETFL) & O_NONBLOCK, 0);
  ForgetTerminal(TerminalSlot::kCaller);
  close(fd);
}

LineParams Params(int32_t speed, int parity, int dataBits, int stopBits, int handshake) {
  LineParams params;
  params.port = 1;
  params.speed = speed;
  params.parity = parity;
  params.dataBits = dataBits;
  params.stopBits = stopBits;
  params.handshake = handshake;
  return params;
}

TEST(DeviceLink, TermiosFollowsTheOpenParameters) {
  struct Case {
    LineParams params;
    speed_t speed;
    tcflag_t size, parity, stop, rtsCts, xonXoff;
  };
  const Case cases[] = {
      {Params(2400, 0, 8, 1, 0), B2400, CS8, 0, 0, 0, 0},
      {Params(9600, 1, 7, 2, 0), B9600, CS7, PARENB | PARODD, CSTOPB, 0, 0},
      {Params(19200, 2, 7, 1, 1), B19200, CS7, PARENB, 0, 0, IXON | IXOFF},
      {Params(38400, 0, 8, 1, 2), B38400, CS8, 0, 0, CRTSCTS, 0},
      {Params(115200, 0, 8, 1, 3), B115200, CS8, 0, 0, CRTSCTS, IXON | IXOFF},
      {Params(300, 0, 8, 1, 0), B300, CS8, 0, 0, 0, 0},
      {Params(14400, 0, 8, 1, 0), B19200, CS8, 0, 0, 0, 0},  // the next standard rate up
      {Params(230400, 0, 8, 1, 0), B115200, CS8, 0, 0, 0, 0},
  };
  termios cooked{};
  cooked.c_lflag = ICANON | ECHO | ISIG;
  cooked.c_iflag = ICRNL | IXANY;
  cooked.c_oflag = OPOST | ONLCR;
  cooked.c_cflag = CLOCAL | HUPCL | CS8;
  for (const Case& c : cases) {
    termios line = LineTermios(cooked, c.params);
    SCOPED_TRACE(c.params.speed);
    EXPECT_EQ(cfgetospeed(&line), c.speed);
    EXPECT_EQ(cfgetispeed(&line), c.speed);
    EXPECT_EQ(line.c_cflag & CSIZE, c.size);
    EXPECT_EQ(line.c_cflag & (PARENB | PARODD), c.parity);
    EXPECT_EQ(line.c_cflag & CSTOPB, c.stop);
    EXPECT_EQ(line.c_cflag & CRTSCTS, c.rtsCts);
    EXPECT_EQ(line.c_iflag & (IXON | IXOFF | IXANY), c.xonXoff);
    EXPECT_EQ(line.c_cflag & (CLOCAL | HUPCL), 0u);  // the carrier counts; close keeps the call
    EXPECT_NE(line.c_cflag & CREAD, 0u);
    EXPECT_EQ(line.c_lflag & (ICANON | ECHO | ISIG), 0u);
    EXPECT_EQ(line.c_iflag & ICRNL, 0u);
    EXPECT_EQ(line.c_oflag & OPOST, 0u);
  }
}

TEST(DeviceLink, ComPortsAreTheSerialDevices) {
  EXPECT_EQ(SerialDeviceFor(0), "");
  EXPECT_EQ(SerialDeviceFor(1), "/dev/ttyS0");
  EXPECT_EQ(SerialDeviceFor(4), "/dev/ttyS3");
}

TEST(DeviceLink, APtyTakesTheSettingsAndGetsItsOwnBackAtClose) {
  PtyLine pty;
  const termios before = pty.SlaveModes();
  auto link = MakeDeviceLink(pty.path);
  link->Open(Params(9600, 1, 7, 2, 3));
  ASSERT_TRUE(link->IsOpen());
  termios during = pty.SlaveModes();
  EXPECT_EQ(cfgetospeed(&during), static_cast<speed_t>(B9600));
  // A pty keeps 8 data bits without parity whatever it is told; the rest it holds.
  EXPECT_EQ(during.c_cflag & (PARODD | CSTOPB | CRTSCTS | CLOCAL),
            static_cast<tcflag_t>(PARODD | CSTOPB | CRTSCTS));
  EXPECT_EQ(during.c_iflag & (IXON | IXOFF), static_cast<tcflag_t>(IXON | IXOFF));
  EXPECT_EQ(during.c_lflag & (ICANON | ECHO), 0u);

  // Bytes pass untranslated both ways.
  WriteAll(pty.master, "N\r");
  EXPECT_EQ(Drain(*link), "N\r");
  link->Send("Aborted.\r\n\xFF");
  link->Flush();
  EXPECT_EQ(ReadFor(pty.master), "Aborted.\r\n\xFF");

  link->Close();
  termios after = pty.SlaveModes();
  EXPECT_EQ(after.c_cflag, before.c_cflag);
  EXPECT_EQ(after.c_lflag, before.c_lflag);
  EXPECT_EQ(after.c_iflag, before.c_iflag);
}

long long ClosingMs(CallerLink& link) {
  const long long start = MonotonicMs();
  link.Close();
  return MonotonicMs() - start;
}

// The other side of a pty may stop reading once the door has exited: the close stays a moment
// after the last write, but not once that moment has passed, nor for a side that hung up.
TEST(DeviceLink, APtyIsKeptAMomentAfterTheLastWriteUnlessTheOtherSideIsGone) {
  {
    PtyLine pty;
    const int slave = open(pty.path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    EXPECT_TRUE(IsPtySlave(slave));
    close(slave);
    auto link = MakeDeviceLink(pty.path);
    link->Open(Params(38400, 0, 8, 1, 0));
    link->Send("\x1b[40m");
    link->Flush();
    EXPECT_GE(ClosingMs(*link), kPtyLingerMs - 50);
    EXPECT_EQ(ReadFor(pty.master), "\x1b[40m");
  }
  {
    PtyLine pty;
    auto link = MakeDeviceLink(pty.path);
    link->Open(Params(38400, 0, 8, 1, 0));
    link->Send("Saved.");
    link->Flush();
    usleep((kPtyLingerMs + 50) * 1000);
    EXPECT_LT(ClosingMs(*link), 100);
  }
  {
    PtyLine pty;
    auto link = MakeDeviceLink(pty.path);
    link->Open(Params(38400, 0, 8, 1, 0));
    link->Send("Saved.");
    link->Flush();
    close(pty.master);
    pty.master = -1;
    EXPECT_LT(ClosingMs(*link), 100);
  }
  SocketPair pair;
  EXPECT_FALSE(IsPtySlave(pair.client()));
}

TEST(DeviceLink, APtyHangingUpIsALostCarrier) {
  PtyLine pty;
  auto link = MakeDeviceLink(pty.path);
  link->Open(Params(2400, 0, 8, 1, 0));
  ASSERT_TRUE(link->IsOpen());
  EXPECT_TRUE(link->CarrierPresent());  // no modem lines: no DCD to read
  close(pty.master);
  pty.master = -1;
  EXPECT_FALSE(link->DataWaiting());
  EXPECT_FALSE(link->CarrierPresent());
}

TEST(DeviceLink, ADeviceThatCannotBeOpenedIsAQuietLineThatSaysWhy) {
  struct Case {
    const char* path;
    const char* why;
  } cases[] = {
      {"/nonexistent/ttyS9",
       "cannot open the serial device /nonexistent/ttyS9: No such file or directory"},
      {"", "the drop file names no serial port (COM0); give the caller's line with --comm"},
  };
  for (const auto& [path, why] : cases) {
    auto link = MakeDeviceLink(path);
    LineParams params = Params(2400, 0, 8, 1, 0);
    params.port = 0;  // for "": no port, so no device
    link->Open(params);
    EXPECT_FALSE(link->IsOpen()) << path;
    EXPECT_EQ(link->OpenError(), why);
    EXPECT_FALSE(link->DataWaiting());
    EXPECT_TRUE(link->CarrierPresent());
    link->Send("x");
    link->Flush();
    link->Close();
  }
}

// Without --comm the line is the one the drop file names: a DOOR32.SYS socket, else COMn.
TEST(DropFileLink, TheSocketADoor32SysNamesIsTheLine) {
  SocketPair pair;
  auto link = MakeDropFileLink(TelnetRole::kNone);
  LineParams params = Params(38400, 0, 8, 1, 0);
  params.socketHandle = pair.door();
  link->Open(params);
  ASSERT_TRUE(link->IsOpen());
  WriteAll(pair.client(), "Y");
  EXPECT_EQ(Drain(*link), "Y");
  link->Send("Saved.");
  link->Flush();
  EXPECT_EQ(ReadFor(pair.client()), "Saved.");
  link->Close();

  auto bad = MakeDropFileLink(TelnetRole::kAnswers);
  params.socketHandle = 987;
  bad->Open(params);
  EXPECT_FALSE(bad->IsOpen());
  EXPECT_EQ(bad->OpenError(),
            "the DOOR32.SYS socket handle 987 is no caller's line: descriptor 987 is not open");
  params.socketHandle = -1;
  params.port = 0;
  bad->Open(params);
  EXPECT_NE(bad->OpenError().find("no serial port"), std::string::npos) << bad->OpenError();
}

// --listen=:PORT: the wildcard takes callers on IPv4 (and on IPv6 where the host has it).
TEST(AcceptCaller, AnEmptyAddressListensOnEveryAddress) {
  int probe = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in free{};
  free.sin_family = AF_INET;
  socklen_t length = sizeof free;
  bind(probe, reinterpret_cast<sockaddr*>(&free), sizeof free);
  getsockname(probe, reinterpret_cast<sockaddr*>(&free), &length);
  close(probe);
  const uint16_t port = ntohs(free.sin_port);
  std::thread caller([port] {
    for (int tries = 0; tries < 100; ++tries) {
      int fd = socket(AF_INET, SOCK_STREAM, 0);
      sockaddr_in to{};
      to.sin_family = AF_INET;
      to.sin_port = htons(port);
      to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      if (connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0) {
        ReadFor(fd, 50);
        close(fd);
        return;
      }
      close(fd);
      poll(nullptr, 0, 20);
    }
  });
  static std::string where;
  Accepted accepted = AcceptOneCaller("", port, [](const std::string& at) { where = at; });
  caller.join();
  ASSERT_GE(accepted.fd, 0) << accepted.error;
  // On IPv6 the caller is ::ffff:127.0.0.1, which the listing shows as the IPv4 address.
  EXPECT_EQ(MakeSocketLink(accepted.fd, TelnetRole::kServes, true)->PeerAddress(), "127.0.0.1");
  EXPECT_TRUE(where == "[::]:" + std::to_string(port) || where == "0.0.0.0:" + std::to_string(port))
      << where;
}

}  // namespace
}  // namespace brim
