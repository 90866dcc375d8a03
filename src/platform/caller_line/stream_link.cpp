#include "platform/caller_line/stream_link.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/system_clock.h"

namespace brim {

namespace {

// Reads per Pull at most, so one pass cannot spin on a flood.
constexpr int kMostReadsPerPull = 16;
// What Purge throws away at most in one call; the rest is purged by the next.
constexpr int kMostPurgedChunks = 16;
// A pull that takes its most reads and still leaves room in the receive buffer found a wire
// full of protocol commands (telnet NOPs and the like) and hardly any data: the line rests this
// long before it is read again, so such a flood cannot hold a core.
constexpr long long kFloodRestMs = 50;
// The output queue's room from the start: a whole screen (the board is about 3.8 KB), so the
// first screens do not grow it step by step and leave each smaller copy behind on the heap.
constexpr size_t kFirstQueueBytes = 4096;

bool IsSocket(int fd) {
  struct stat info {};
  return fd >= 0 && fstat(fd, &info) == 0 && S_ISSOCK(info.st_mode);
}

void SetNonBlocking(int fd, int flags) {
  if (flags >= 0) fcntl(fd, F_SETFL, flags | O_NONBLOCK);
}

}  // namespace

StreamLink::StreamLink(int inFd, int outFd, std::unique_ptr<LineProtocol> protocol)
    : inFd_(inFd), outFd_(outFd), protocol_(std::move(protocol)) {}

StreamLink::~StreamLink() {
  // A transport closes its own line in its destructor; this covers the shared part.
  Close();
}

void StreamLink::Attach(int inFd, int outFd) {
  inFd_ = inFd;
  outFd_ = outFd;
}

void StreamLink::Open(const LineParams& params) {
  if (open_) return;
  openError_.clear();
  if (!OpenLine(params)) return;
  if (inFd_ < 0 || outFd_ < 0) {
    if (openError_.empty()) openError_ = "the caller's line has no descriptor";
    return;
  }
  // Both are read before either is changed: they may be one open file (a terminal on standard
  // input and output), whose flags the second read would otherwise see already changed.
  inFlags_ = fcntl(inFd_, F_GETFL);
  outFlags_ = outFd_ == inFd_ ? -1 : fcntl(outFd_, F_GETFL);
  SetNonBlocking(inFd_, inFlags_);
  SetNonBlocking(outFd_, outFlags_);
  outIsSocket_ = IsSocket(outFd_);
  open_ = true;
  gone_ = false;
  drained_ = false;
  queued_.reserve(kFirstQueueBytes);
  protocol_->Start(queued_);
}

void StreamLink::Send(std::string_view bytes) {
  if (!open_ || gone_) return;
  protocol_->Encode(bytes, queued_);
  if (queued_.size() > kMostQueued) {
    queued_.clear();
    Lost();
  }
}

void StreamLink::Flush() {
  if (open_ && !gone_) WriteOut();
}

bool StreamLink::DataWaiting() {
  if (!open_) return false;
  if (Received() == 0 && !gone_ && !drained_) Pull();
  return Received() > 0;
}

uint8_t StreamLink::ReadByte() {
  if (Received() == 0) return 0;
  return static_cast<uint8_t>(received_[readAt_++]);
}

void StreamLink::Purge() {
  if (!open_) return;
  for (int chunk = 0; chunk < kMostPurgedChunks; ++chunk) {
    received_.clear();
    readAt_ = 0;
    if (gone_ || Pull() == 0) break;
  }
  received_.clear();
  readAt_ = 0;
}

bool StreamLink::CarrierPresent() {
  return !open_ || (!gone_ && LineCarrier());
}

void StreamLink::Close() {
  if (!open_) return;
  DrainForClose();
  if (inFlags_ >= 0) fcntl(inFd_, F_SETFL, inFlags_);
  if (outFlags_ >= 0) fcntl(outFd_, F_SETFL, outFlags_);
  CloseLine();
  open_ = false;
  queued_.clear();
  received_.clear();
  readAt_ = 0;
}

int StreamLink::PollFd() const {
  return open_ && !gone_ && Received() < kMostReceived && !Resting() ? inFd_ : -1;
}

bool StreamLink::Resting() const {
  return restUntil_ > 0 && brim::MonotonicMs() < restUntil_;
}

bool StreamLink::WantsWrite() const {
  return open_ && !gone_ && !queued_.empty();
}

int StreamLink::WriteFd() const {
  return open_ && !gone_ ? outFd_ : -1;
}

void StreamLink::Service() {
  if (!open_ || gone_) return;
  drained_ = false;
  if (Received() < kMostReceived) Pull();
  WriteOut();
}

void StreamLink::AskTerminalType() {
  if (open_ && !gone_) protocol_->AskTerminalType(queued_);
}

size_t StreamLink::Pull() {
  if (readAt_ > 0) {
    received_.erase(0, readAt_);
    readAt_ = 0;
  }
  if (Resting()) return 0;
  size_t total = 0;
  std::string data;
  int reads = 0;
  for (; reads < kMostReadsPerPull && !gone_; ++reads) {
    const size_t room = kMostReceived - Received();
    if (room == 0) break;
    char bytes[4096];
    ssize_t got = read(inFd_, bytes, std::min(room, sizeof bytes));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      drained_ = true;
      break;
    }
    if (got <= 0) {
      Lost();  // end of stream, a reset, or EIO from a hung-up terminal
      break;
    }
    total += static_cast<size_t>(got);
    // Telnet yields no more data bytes than it was given, so the cap holds.
    data.clear();
    protocol_->Received(std::string_view(bytes, static_cast<size_t>(got)), data, queued_);
    received_ += data;
    if (queued_.size() > kMostQueued) {
      // The protocol's answers count too: a client that asks and never reads is gone.
      queued_.clear();
      Lost();
    }
  }
  if (reads == kMostReadsPerPull && Received() < kMostReceived) {
    restUntil_ = brim::MonotonicMs() + kFloodRestMs;
  }
  return total;
}

void StreamLink::WriteOut() {
  size_t sent = 0;
  while (sent < queued_.size()) {
    const char* from = queued_.data() + sent;
    const size_t left = queued_.size() - sent;
    ssize_t wrote =
        outIsSocket_ ? send(outFd_, from, left, MSG_NOSIGNAL) : write(outFd_, from, left);
    if (wrote > 0) {
      sent += static_cast<size_t>(wrote);
      continue;
    }
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
    queued_.clear();
    Lost();  // EPIPE, a reset, EIO
    return;
  }
  if (sent > 0) lastWriteMs_ = brim::MonotonicMs();
  queued_.erase(0, sent);
}

void StreamLink::DrainForClose() {
  const long long until = brim::MonotonicMs() + kCloseDrainMs;
  for (;;) {
    WriteOut();
    if (queued_.empty() || gone_) return;
    const long long left = until - brim::MonotonicMs();
    if (left <= 0) return;
    pollfd ready{outFd_, POLLOUT, 0};
    if (poll(&ready, 1, static_cast<int>(left)) < 0 && errno != EINTR) return;
  }
}

}  // namespace brim
