/*
 * Acts as the caller's telnet program against a server on the loopback address. Pump receives
 * bytes and hands them one by one to Take, a state machine that strips and answers the telnet
 * commands and passes the rest to the transcript and the terminal. The machine's state lives in
 * the object, so a command split between two reads or two Pump calls is still understood. The two
 * free functions obtain ports that the system picks.
 */
#include "support/telnet_client.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "platform/system_clock.h"

namespace brim::test {

namespace {

constexpr uint8_t kIac = 255, kSb = 250, kSe = 240, kWill = 251, kWont = 252, kDo = 253,
                  kDont = 254, kEcho = 1, kSga = 3, kTtype = 24;

sockaddr_in Loopback(uint16_t port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return address;
}

}  // namespace

uint16_t FreeLoopbackPort() {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address = Loopback(0);
  socklen_t length = sizeof address;
  // Binding to port 0 makes the system choose a free port, which getsockname then reports.
  bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  close(fd);
  return ntohs(address.sin_port);
}

// Unlike FreeLoopbackPort, this keeps the socket open and listening. The caller gets the port
// through the reference and has to close the descriptor.
int ListenOnLoopback(uint16_t& port) {
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address = Loopback(0);
  socklen_t length = sizeof address;
  bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  listen(fd, 1);
  getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  port = ntohs(address.sin_port);
  return fd;
}

TelnetClient::TelnetClient(uint16_t port, int limitMs) {
  const long long end = brim::MonotonicMs() + limitMs;
  sockaddr_in address = Loopback(port);
  while (brim::MonotonicMs() < end) {
    // The server may still be starting, so connecting is tried again every 20 ms. Each try takes a
    // new socket, as one whose connect failed cannot be relied on for another. At the limit fd_ is
    // left at -1.
    fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) return;
    close(fd_);
    fd_ = -1;
    poll(nullptr, 0, 20);
  }
}

TelnetClient::~TelnetClient() {
  Close();
}

void TelnetClient::Close() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
}

void TelnetClient::Send(std::string_view bytes) {
  if (fd_ < 0) return;
  while (!bytes.empty()) {
    // send may take part of the bytes, hence the loop. MSG_NOSIGNAL turns a write to a closed
    // connection into an error, where SIGPIPE would end the test process.
    ssize_t sent = send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (sent <= 0) return;
    bytes.remove_prefix(static_cast<size_t>(sent));
  }
}

void TelnetClient::Pump(AnsiTerminal& terminal, int ms) {
  const long long end = brim::MonotonicMs() + ms;
  while (fd_ >= 0 && !closed_) {
    long long left = end - brim::MonotonicMs();
    if (left <= 0) return;
    pollfd ready{fd_, POLLIN, 0};
    // A timeout or an interrupted poll goes back to the deadline check.
    if (poll(&ready, 1, static_cast<int>(left)) <= 0) continue;
    char bytes[4096];
    ssize_t got = recv(fd_, bytes, sizeof bytes, 0);
    if (got <= 0) {
      // Marks the far end as gone; the descriptor itself stays open until Close.
      closed_ = true;
      return;
    }
    for (ssize_t i = 0; i < got; ++i) Take(static_cast<uint8_t>(bytes[i]), terminal);
  }
}

bool TelnetClient::AwaitData(int ms) {
  if (fd_ < 0) return false;
  pollfd ready{fd_, POLLIN, 0};
  // Also true when the server has closed the connection, since the end of the stream counts as
  // readable.
  return poll(&ready, 1, ms) > 0;
}

void TelnetClient::Take(uint8_t byte, AnsiTerminal& terminal) {
  switch (state_) {
    case State::kData:
      if (byte == kIac) {
        state_ = State::kIac;
        return;
      }
      break;
    case State::kIac:
      // A two-byte command, one that opens neither a subnegotiation nor an option, is dropped here
      // and the next byte is data again.
      state_ = State::kData;
      if (byte == kSb) state_ = State::kSub;
      if (byte >= kWill && byte <= kDont) {
        command_ = byte;
        state_ = State::kOption;
      }
      if (byte != kIac) return;
      break;  // an escaped 0xFF
    case State::kOption: {
      state_ = State::kData;
      static const char* const kNames[] = {"WILL", "WONT", "DO", "DONT"};
      // The four commands are consecutive, 251 to 254, so DO (253) picks index 2.
      negotiations_ += std::string(kNames[command_ - kWill]) + " " + std::to_string(byte) + "\n";
      const bool wanted = byte == kEcho || byte == kSga;
      uint8_t answer = 0;
      // WILL 1 is answered with DO 1, and WILL 24 with DONT 24. WONT and DONT leave answer at 0
      // and get no reply, so the two sides cannot answer each other forever.
      if (command_ == kWill) answer = wanted ? kDo : kDont;
      const bool named = byte == kTtype && !terminalType_.empty();
      if (command_ == kDo) answer = byte == kSga || named ? kWill : kWont;  // it echoes nothing
      if (answer) Send(std::string{char(kIac), char(answer), char(byte)});
      return;
    }
    case State::kSub:
      if (byte == kIac) {
        state_ = State::kSubIac;
      } else if (sub_.size() < 64) {
        sub_.push_back(static_cast<char>(byte));
      }
      return;
    case State::kSubIac:
      // After IAC, a byte other than SE returns to the subnegotiation and is itself dropped.
      state_ = byte == kSe ? State::kData : State::kSub;
      // Bytes 24 and 1 ask for the terminal type. The reply is IAC SB 24 0, the name, IAC SE; the
      // braced list keeps the zero byte, which a C string would end at.
      if (byte == kSe && sub_ == "\x18\x01" && !terminalType_.empty()) {
        Send(std::string{char(kIac), char(kSb), char(kTtype), '\0'} + terminalType_ +
             std::string{char(kIac), char(kSe)});
      }
      if (byte == kSe) sub_.clear();
      return;
  }
  transcript_.push_back(static_cast<char>(byte));
  terminal.Feed(std::string_view(reinterpret_cast<const char*>(&byte), 1));
  // ESC [6n asks for the cursor position. The terminal has been fed first, so the answer reflects
  // all output before the request: row 5, column 10 sends ESC [5;10R.
  if (answerPosition_ && transcript_.ends_with("\x1b[6n")) {
    Send("\x1b[" + std::to_string(terminal.CursorRow()) + ";" +
         std::to_string(terminal.CursorCol()) + "R");
  }
}

}  // namespace brim::test
