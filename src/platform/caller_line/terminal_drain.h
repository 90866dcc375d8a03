#pragma once
// Before the door lets go of a terminal line (a serial device, or the pty a BBS runs it in):
// a bounded wait until what was written has left, so the caller gets the visit's last bytes
// whole. A serial device reports its output queue (TIOCOUTQ), which empties as the bytes go
// out on the wire. The slave side of a pty cannot know whether the other side has read (Linux
// reports an empty queue at once, and tcdrain returns at once), yet a BBS that stops reading
// the pty as soon as the door has exited (WWIV's STDIO chains) loses whatever it had not read
// by then; there the door lingers a moment after its last write, and goes at once when the
// other side hangs up.

namespace brim {

// How long a serial device is given to send what it holds (a handshake that holds the line
// could keep it full for ever).
constexpr int kMostDrainMs = 2000;
// How long the door stays on a pty after its last write, for the other side to read it.
constexpr int kPtyLingerMs = 500;

// True when fd is the slave side of a pty.
bool IsPtySlave(int fd);

// Waits until fd's output queue is empty, at most kMostDrainMs; on a pty, until
// kPtyLingerMs after lastWriteMs (monotonic), or until the other side hangs up.
void DrainTerminal(int fd, long long lastWriteMs);

}  // namespace brim
