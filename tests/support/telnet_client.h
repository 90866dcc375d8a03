#pragma once
// A small telnet client for end-to-end tests: it connects over loopback TCP, answers the
// server's offers (yes to ECHO and SUPPRESS-GO-AHEAD, no to the rest), and feeds what it
// receives into an AnsiTerminal, keeping a transcript of the data bytes. It can also answer
// as a terminal program would: the cursor position request, and TERMINAL-TYPE.

#include <cstdint>
#include <string>
#include <string_view>

#include "support/ansi_terminal.h"

namespace brim::test {

// A TCP port on 127.0.0.1 that was free a moment ago.
uint16_t FreeLoopbackPort();
// A socket listening on a free port of 127.0.0.1 (close-on-exec), with that port in port: the
// BBS's side of a caller's connection.
int ListenOnLoopback(uint16_t& port);

class TelnetClient {
 public:
  // Connects, trying again until limitMs has passed (the server may not be listening yet).
  TelnetClient(uint16_t port, int limitMs = 5000);
  ~TelnetClient();
  TelnetClient(const TelnetClient&) = delete;
  TelnetClient& operator=(const TelnetClient&) = delete;

  bool Connected() const { return fd_ >= 0; }
  // Reads for up to ms milliseconds, or until the server closes.
  void Pump(AnsiTerminal& terminal, int ms);
  // Waits up to ms milliseconds for the server to send or close, and takes nothing; true when
  // it did.
  bool AwaitData(int ms);
  // Sends bytes as they are (the test escapes 0xFF itself when it means data).
  void Send(std::string_view bytes);
  void Close();
  // Answers ESC [ 6 n with where the terminal's cursor is then, as a real terminal does;
  // off: a terminal that never answers.
  void AnswerPositionRequests(bool on) { answerPosition_ = on; }
  // Agrees to TERMINAL-TYPE and names this type when asked; "" refuses the option.
  void NameTerminalType(std::string type) { terminalType_ = std::move(type); }

  // True once the server closed the connection.
  bool ServerClosed() const { return closed_; }
  const std::string& Transcript() const { return transcript_; }
  // The server's negotiations seen, as "WILL 1", "DO 24", ...
  const std::string& Negotiations() const { return negotiations_; }

 private:
  void Take(uint8_t byte, AnsiTerminal& terminal);

  int fd_ = -1;
  bool closed_ = false;
  std::string transcript_, negotiations_;
  bool answerPosition_ = false;
  std::string terminalType_, sub_;
  enum class State { kData, kIac, kOption, kSub, kSubIac } state_ = State::kData;
  uint8_t command_ = 0;
};

}  // namespace brim::test
