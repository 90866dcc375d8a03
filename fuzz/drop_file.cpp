// The drop file: whatever it holds, the caller's record and line settings stay sane.

#include "door/drop_file/drop_file.h"

#include "fuzz_file.h"

// Passes the input through a scratch file to the line reader, then runs TakeCallerLines and
// DeriveLineSettings in turn on one caller, checking its fields after each step; the first value
// out of range aborts the run.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using brim::fuzz::Check;
  brim::CallerInfo caller;
  caller.DropLines = brim::ReadDropLines(brim::fuzz::ScratchFile(data, size));
  brim::TakeCallerLines(caller);
  for (const std::string& line : caller.DropLines) {
    Check(line.size() <= brim::kDropLineBytes);
    for (char ch : line) Check(ch >= 32 && ch <= 126);
  }
  // The limit of 21 binds only when there is a last name: 10 + 11 passes, 10 + 12 aborts, and a
  // first name of 30 alone passes.
  Check(caller.FirstName.size() + caller.LastName.size() <= 21 || caller.LastName.empty());
  Check(caller.AccessLevel.size() <= 14);
  Check(caller.PortNumber >= 0 && caller.PortNumber <= 999);
  brim::DeriveLineSettings(caller, "");
  Check(caller.WordLength == 7 || caller.WordLength == 8);
  Check(caller.StopBits == 1 || caller.StopBits == 2);
  Check(caller.Parity >= 0 && caller.Parity <= 2);
  Check(caller.DetailLevel.size() == 1 && caller.DetailLevel[0] >= '0' &&
        caller.DetailLevel[0] <= '3');
  return 0;
}
