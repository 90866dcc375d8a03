#pragma once
// A caller's line over descriptors: an input and an output descriptor (the same one for a
// socket or a device), non-blocking while the line is open, with a receive queue and an output
// queue, each with a cap. A protocol (telnet, or none) stands between the wire and the door.
// End of input, a reset, EIO or a hang-up is a lost carrier.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/caller_line/caller_link.h"
#include "platform/caller_line/line_protocol.h"

namespace brim {

class StreamLink : public CallerLink {
 public:
  // Received bytes the door has not read yet, at most; the rest waits in the kernel.
  static constexpr size_t kMostReceived = 4096;
  // Output the line has not taken, at most: a caller who stops reading for that long is gone.
  static constexpr size_t kMostQueued = 1 << 20;
  // How long Close waits for the line to take what is still queued.
  static constexpr int kCloseDrainMs = 3000;

  // The descriptors may be -1 until Attach (a device opened by Open).
  StreamLink(int inFd, int outFd, std::unique_ptr<LineProtocol> protocol);
  ~StreamLink() override;
  StreamLink(const StreamLink&) = delete;
  StreamLink& operator=(const StreamLink&) = delete;

  void Open(const LineParams& params) override;
  bool IsOpen() const override { return open_; }
  std::string OpenError() const override { return openError_; }
  void Send(std::string_view bytes) override;
  void Flush() override;
  bool DataWaiting() override;
  uint8_t ReadByte() override;
  void Purge() override;
  bool CarrierPresent() override;
  void Close() override;

  int PollFd() const override;
  bool WantsWrite() const override;
  int WriteFd() const override;
  void Service() override;
  void AskTerminalType() override;
  std::string TerminalType() const override { return protocol_->TerminalType(); }

 protected:
  // What a transport does around the shared work: it may set up the line at open and put it
  // back at close. Called with the descriptors attached.
  virtual bool OpenLine(const LineParams&) { return true; }
  virtual void CloseLine() {}
  // For OpenLine: why it returns false.
  void OpenFailed(std::string why) { openError_ = std::move(why); }
  // A carrier signal besides the stream's own end (the DCD line of a serial device).
  virtual bool LineCarrier() { return true; }
  void Attach(int inFd, int outFd);
  // Marks the caller gone: the stream ended or failed.
  void Lost() { gone_ = true; }
  bool Gone() const { return gone_; }
  // When the line last took output (monotonic ms); 0 before the first write.
  long long LastWriteMs() const { return lastWriteMs_; }
  int InFd() const { return inFd_; }
  int OutFd() const { return outFd_; }

 private:
  // Takes in what the descriptor holds, up to the receive cap.
  size_t Pull();  // the wire bytes read
  void WriteOut();
  void DrainForClose();
  size_t Received() const { return received_.size() - readAt_; }
  // True for a moment after a pull found the wire full of protocol commands.
  bool Resting() const;

  int inFd_, outFd_;
  std::unique_ptr<LineProtocol> protocol_;
  int inFlags_ = -1, outFlags_ = -1;  // the descriptors' flags before the line opened
  bool open_ = false, gone_ = false, outIsSocket_ = false;
  std::string received_;
  size_t readAt_ = 0;
  // The last read found the descriptor empty. Until the platform's wait, which polls it before
  // it sleeps, finds it ready (Service), there is nothing to read there.
  bool drained_ = false;
  std::string queued_;
  std::string openError_;
  long long restUntil_ = 0;  // monotonic ms
  long long lastWriteMs_ = 0;
};

}  // namespace brim
