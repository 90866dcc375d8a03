#pragma once
// The caller on a serial device (or a pty standing in for one), set up through termios from
// the open parameters.

#include <memory>
#include <string>

#include <termios.h>

#include "platform/caller_line/caller_link.h"

namespace brim {

// The device of a drop file's COM port: COMn is /dev/ttyS(n-1); "" for port 0 (no port).
std::string SerialDeviceFor(int port);

// base changed into a raw line with the parameters' speed (the nearest standard rate not
// below it, at most 115200), parity, data bits, stop bits and handshake (XON/XOFF as IXON and
// IXOFF, RTS/CTS as CRTSCTS). CLOCAL is off, so the carrier counts; HUPCL is off, so closing
// the device does not hang up a caller the BBS still serves.
termios LineTermios(const termios& base, const LineParams& params);

// path: the device; "" takes the device of the open parameters' port. Opened at Open,
// O_RDWR | O_NOCTTY | O_NONBLOCK; its termios is put back at close. The carrier is the DCD
// line where the device has modem lines; on one without (a pty) a hang-up is the lost carrier.
std::unique_ptr<CallerLink> MakeDeviceLink(std::string path);

}  // namespace brim
