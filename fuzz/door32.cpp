// DOOR32.SYS: whatever the file holds, it is refused or gives a sane caller, and a telnet or
// serial caller is never taken for a local visit.

#include "door/drop_file/door32.h"

#include "door/drop_file/drop_file.h"
#include "fuzz_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using brim::fuzz::Check;
  size_t count = 0;
  const brim::DropLineArray lines =
      brim::ReadDropLines(brim::fuzz::ScratchFile(data, size), &count);
  Check(count <= brim::kDropFileLines);
  const int socket = brim::Door32Socket(lines);
  Check(socket >= -1 && socket <= 1 << 20);
  // A file fit to use is fit with the line on the command line too, which may also take one
  // that leaves its handle out.
  const bool fit = brim::Door32Problem(lines, count, false).empty();
  const bool fitWithLine = brim::Door32Problem(lines, count, true).empty();
  Check(!fit || fitWithLine);
  if (!fitWithLine) return 0;
  const brim::Door32 file = brim::ReadDoor32(lines);
  Check(file.comm == brim::CommType::kLocal || file.comm == brim::CommType::kSerial ||
        file.comm == brim::CommType::kTelnet);
  Check((file.handle >= 0 || !fit) && file.node >= 1 && file.node <= 65535 && file.speed >= 0);
  for (bool remote : {false, true}) {
    if (!fit && !remote) continue;  // the handle is used only without a line named
    brim::CallerInfo caller;
    caller.DropLines = brim::Door32AsDorinfo(lines, remote);
    for (const std::string& line : caller.DropLines) {
      for (char ch : line) Check(ch >= 32 && ch <= 126);
    }
    brim::TakeCallerLines(caller);
    Check(caller.GraphicsMode == "0" || caller.GraphicsMode == "1");
    Check(caller.FirstName.size() + caller.LastName.size() <= 21 || caller.LastName.empty());
    Check(caller.AccessLevel.size() <= 14);
    const bool local = file.comm == brim::CommType::kLocal && !remote;
    Check((caller.ConnectSpeed == 0) == local);
    if (local) continue;
    brim::DeriveLineSettings(caller, "");
    Check(caller.WordLength == 8 && caller.StopBits == 1 && caller.Parity == 0);
  }
  return 0;
}
