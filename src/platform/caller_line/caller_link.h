#pragma once
// The line to the caller. A transport buffers what is sent and writes it out in one piece at
// Flush, which the platform calls before every wait, so a screen leaves in one write, in order.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/clock.h"

namespace brim {

// The open parameters, as the drop file and the switches give them.
struct LineParams {
  int port = 0;  // 0 = none
  int dataBits = 8;
  int parity = 0;  // 0 none, 1 odd, 2 even
  int stopBits = 1;
  int32_t speed = 0;
  int handshake = 0;  // 0 none, 1 XON/XOFF, 2 CTS/RTS, 3 both
  bool fossil = false;
  // The caller's inherited telnet socket, as a DOOR32.SYS names it; -1: none. Only the link
  // that takes its line from the drop file looks at it.
  int socketHandle = -1;
};

class CallerLink {
 public:
  virtual ~CallerLink() = default;
  // Opens the line; when it cannot, IsOpen stays false and OpenError says why.
  virtual void Open(const LineParams& params) = 0;
  virtual bool IsOpen() const = 0;
  // Why the last Open left the line closed, naming the device or descriptor and the system's
  // reason; "" when it opened, or when the transport has no line to open.
  virtual std::string OpenError() const { return ""; }
  // Queues bytes for the caller; dropped while the line is not open.
  virtual void Send(std::string_view bytes) = 0;
  // Writes the queued bytes out.
  virtual void Flush() = 0;
  // True when a received byte is there to read. A transport on a descriptor reads it here only
  // until a read finds it empty; after that, what arrives is taken in by Service, when the
  // platform's wait finds the descriptor ready, so a pass after a quiet wait reads nothing.
  virtual bool DataWaiting() = 0;
  // The next received byte, 0 when none is buffered.
  virtual uint8_t ReadByte() = 0;
  virtual void Purge() = 0;
  // False once the caller is gone (carrier dropped, connection closed).
  virtual bool CarrierPresent() = 0;
  virtual void Close() = 0;

  // For the platform's wait, which sleeps on the link's descriptor with the others.
  // The descriptor to watch, or -1. A link returns -1 while its receive buffer is full, so
  // unread input stays with the kernel (and its flow control) instead of waking the wait.
  virtual int PollFd() const { return -1; }
  // True while queued output waits for the descriptor to take it (a non-blocking transport).
  virtual bool WantsWrite() const { return false; }
  // The descriptor that output goes to, when it is not the one that input comes from.
  virtual int WriteFd() const { return PollFd(); }
  // The descriptor is ready: take in what arrived (into the receive buffer, up to its cap),
  // write what it takes, and note a line that closed.
  virtual void Service() {}

  // What the caller's terminal speaks (--utf8=auto). A link that learns it asks the terminal
  // once, right after Open and before the door's first byte: the door calls this with the
  // time of each pass until it returns nullopt; a value is the moment to wait until (received
  // bytes and a carrier change end that wait sooner). mayAsk false: the terminal must not get
  // the question (it has no ANSI), and the link settles on the PC character set at once.
  virtual std::optional<MonoMs> LearnTerminal(MonoMs /*now*/, bool /*mayAsk*/) {
    return std::nullopt;
  }
  // What the link learnt, for the sysop's console and the log; "" when it asks nothing.
  virtual std::string TerminalNote() const { return {}; }
  // The caller's network address ("203.0.113.7"), for the sysop's listing of live nodes; ""
  // when the line has none.
  virtual std::string PeerAddress() const { return {}; }
  // Telnet: asks the client to name its terminal type; what it named, "" until then.
  virtual void AskTerminalType() {}
  virtual std::string TerminalType() const { return {}; }
};

// The LOCAL transport: no caller, every operation does nothing.
class NoLink final : public CallerLink {
 public:
  void Open(const LineParams&) override {}
  bool IsOpen() const override { return false; }
  void Send(std::string_view) override {}
  void Flush() override {}
  bool DataWaiting() override { return false; }
  uint8_t ReadByte() override { return 0; }
  void Purge() override {}
  bool CarrierPresent() override { return true; }
  void Close() override {}
};

}  // namespace brim
