// The toss's state file, BRIMQUIL.SEN: whatever it holds, it is a state within its limits or one
// error, and a state written out reads back as itself.

#include <cstdint>

#include "fuzz_file.h"
#include "interbbs/toss_state.h"
#include "shared/files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using brim::fuzz::Check;
  namespace ftn = brim::ftn;
  const auto& file = brim::fuzz::ScratchFile(data, size);
  auto parsed = ftn::ParseTossState(brim::ReadLines(file, 4 * ftn::kSeenLimit));
  if (auto* error = std::get_if<ftn::StateError>(&parsed)) {
    Check(!error->message.empty());
    return 0;
  }
  const ftn::TossState& state = std::get<ftn::TossState>(parsed);
  Check(state.seen.size() <= ftn::kSeenLimit);
  const std::string bytes = ftn::TossStateBytes(state);
  const auto& again =
      brim::fuzz::ScratchFile(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  auto reread = ftn::ParseTossState(brim::ReadLines(again, 4 * ftn::kSeenLimit));
  Check(std::holds_alternative<ftn::TossState>(reread));
  const ftn::TossState& back = std::get<ftn::TossState>(reread);
  Check(back.seen == state.seen);
  Check(back.pending.has_value() == state.pending.has_value());
  return 0;
}
