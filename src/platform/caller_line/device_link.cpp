/*
 * Puts a caller on a terminal device. OpenLine opens the path, saves the old termios, sets a raw
 * line from the open parameters and hands the descriptor on through Attach. LineCarrier then reads
 * the modem lines on it, and CloseLine puts the termios back before closing. What OpenLine found
 * out is kept in restore_ and modemLines_ for those two.
 */
#include "platform/caller_line/device_link.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/caller_line/line_protocol.h"
#include "platform/caller_line/stream_link.h"
#include "platform/caller_line/terminal_drain.h"
#include "platform/terminal_restore.h"

namespace brim {

namespace {

struct Rate {
  int32_t bps;
  speed_t code;
};
// Must stay in rising order, since RateFor stops at the first rate that is high enough.
constexpr Rate kRates[] = {
    {300, B300},     {1200, B1200},   {2400, B2400},   {4800, B4800},     {9600, B9600},
    {19200, B19200}, {38400, B38400}, {57600, B57600}, {115200, B115200},
};

// 14400 gives B19200 and anything above 115200 gives B115200; 0 gives B300, not B0, which would
// drop the modem lines.
speed_t RateFor(int32_t bps) {
  for (const Rate& rate : kRates) {
    if (rate.bps >= bps) return rate.code;
  }
  return B115200;
}

class DeviceLink final : public StreamLink {
 public:
  explicit DeviceLink(std::string path)
      : StreamLink(-1, -1, std::make_unique<RawProtocol>()), path_(std::move(path)) {}
  // Close must run here: once the base destructor runs, the CloseLine override can no longer be
  // reached.
  ~DeviceLink() override { Close(); }

 private:
  bool OpenLine(const LineParams& params) override {
    const std::string path = path_.empty() ? SerialDeviceFor(params.port) : path_;
    if (path.empty()) {
      OpenFailed("the drop file names no serial port (COM" + std::to_string(params.port) +
                 "); give the caller's line with --comm");
      return false;
    }
    // Without O_NONBLOCK the open could wait for carrier; O_NOCTTY keeps the device from becoming
    // the controlling terminal.
    int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
      OpenFailed("cannot open the serial device " + path + ": " + std::strerror(errno));
      return false;
    }
    if (isatty(fd) && tcgetattr(fd, &saved_) == 0) {
      termios line = LineTermios(saved_, params);
      tcsetattr(fd, TCSANOW, &line);
      RememberTerminal(TerminalSlot::kCaller, fd, saved_, fd, "");
      restore_ = true;
    }
    int lines = 0;
    modemLines_ = ioctl(fd, TIOCMGET, &lines) == 0;
    Attach(fd, fd);
    return true;
  }

  bool LineCarrier() override {
    int lines = 0;
    // A failed read counts as carrier present, so only a DCD that reads as off reports the caller
    // gone here.
    if (!modemLines_ || ioctl(InFd(), TIOCMGET, &lines) != 0) return true;
    return (lines & TIOCM_CAR) != 0;
  }

  void CloseLine() override {
    if (restore_) {
      // What the device still holds leaves before the old settings (maybe another speed)
      // are put back.
      if (!Gone()) DrainTerminal(InFd(), LastWriteMs());
      tcsetattr(InFd(), TCSANOW, &saved_);
      ForgetTerminal(TerminalSlot::kCaller);
      restore_ = false;
    }
    close(InFd());
    Attach(-1, -1);
  }

  std::string path_;
  termios saved_{};
  bool restore_ = false, modemLines_ = false;
};

}  // namespace

std::string SerialDeviceFor(int port) {
  if (port <= 0) return "";
  return "/dev/ttyS" + std::to_string(port - 1);
}

termios LineTermios(const termios& base, const LineParams& params) {
  termios line = base;
  cfmakeraw(&line);
  line.c_cflag &= ~(CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS | CLOCAL | HUPCL);
  line.c_cflag |= CREAD | (params.dataBits == 7 ? CS7 : CS8);
  if (params.parity == 1) line.c_cflag |= PARENB | PARODD;
  if (params.parity == 2) line.c_cflag |= PARENB;
  if (params.stopBits == 2) line.c_cflag |= CSTOPB;
  // The handshake is tested as two bits, so 3 turns on both CTS/RTS and XON/XOFF.
  if (params.handshake & 2) line.c_cflag |= CRTSCTS;
  line.c_iflag &= ~(IXON | IXOFF | IXANY);
  if (params.handshake & 1) line.c_iflag |= IXON | IXOFF;
  line.c_cc[VMIN] = 1;
  line.c_cc[VTIME] = 0;
  cfsetispeed(&line, RateFor(params.speed));
  cfsetospeed(&line, RateFor(params.speed));
  return line;
}

std::unique_ptr<CallerLink> MakeDeviceLink(std::string path) {
  return std::make_unique<DeviceLink>(std::move(path));
}

}  // namespace brim
