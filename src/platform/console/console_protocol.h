#pragma once
// The console socket's protocol, spoken between a door and its watchers over a UNIX stream
// socket. Every message is a type byte, a payload length (two bytes, most significant first)
// and the payload. Both sides greet first with a hello whose first two payload bytes are the
// protocol version; that much of the hello never changes, so sides of different versions can
// always tell each other so. Pure: encoders, and a reader that refuses what breaks its caps.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/console/console_status.h"
#include "platform/console/keys.h"
#include "platform/console/local_screen.h"

namespace brim::console {

constexpr uint16_t kVersion = 2;

enum Type : uint8_t {
  kHello = 'H',    // both ways: version, then the door's node or the watcher's mode
  kStatus = 'S',   // door: the record for the listing
  kFrame = 'F',    // door: the whole screen, run-length packed, with the cursor
  kChanges = 'D',  // door: the cells that changed since the last frame or changes, the cursor
  kKey = 'K',      // watcher: one local key
  kRefused = 'X',  // door: why it will not serve this watcher, as text; it closes then
};

// What a watcher asks for in its hello.
enum Mode : uint16_t { kList = 0, kAttach = 1 };

// The longest payload either side takes; a longer one breaks the stream.
constexpr size_t kMostPayload = 8192;
// Payload caps of the small messages, which are refused when longer.
constexpr size_t kMostKeyPayload = 2;
constexpr size_t kMostText = 80;

struct Message {
  uint8_t type = 0;
  std::string payload;
};

void Append(std::string& out, uint8_t type, std::string_view payload);

// Splits a byte stream into messages. Unknown types are passed on, for the reader to skip.
class Reader {
 public:
  explicit Reader(size_t mostPayload = kMostPayload) : most_(mostPayload) {}
  void Feed(std::string_view bytes) { buffer_.append(bytes); }
  // The next whole message, or nullopt (none yet, or the stream is broken).
  std::optional<Message> Next();
  // True once a length beyond the cap came: nothing after it can be trusted.
  bool Broken() const { return broken_; }
  // Bytes held for a message not complete yet.
  size_t Held() const { return buffer_.size() - at_; }

 private:
  size_t most_;
  std::string buffer_;
  size_t at_ = 0;
  bool broken_ = false;
};

struct Hello {
  uint16_t version = 0;
  uint16_t value = 0;  // the door's node, or the watcher's Mode
};
std::string EncodeHello(Hello hello);
// nullopt when even the version is missing.
std::optional<Hello> DecodeHello(std::string_view payload);

std::string EncodeStatus(const ConsoleStatus& status);
std::optional<ConsoleStatus> DecodeStatus(std::string_view payload);

// The screen as a watcher is shown it: its cells, row by row, and the cursor.
struct Picture {
  std::array<Cell, LocalScreen::kRows * LocalScreen::kCols> cells{};
  uint8_t row = 1, col = 1;
  bool cursorVisible = true;
  bool operator==(const Picture&) const = default;
};
Picture Snapshot(const LocalScreen& screen);

// The cursor's row, column and visibility, then cells row by row as runs of (count 1-255,
// byte, colours) with colours = foreground 0-31 + background 0-7 times 32. A frame's runs
// cover the whole screen.
std::string EncodeFrame(const Picture& picture);
std::string EncodeFrame(const LocalScreen& screen);
// The same for the cells that differ between two pictures: a run of count 0 skips as many
// cells as its other two bytes say (most significant first), which keep what they show, and
// the cells after the last run are kept too.
std::string EncodeChanges(const Picture& from, const Picture& to);
// Put a frame or changes on screen; false (and the screen untouched) for a malformed one.
bool DecodeFrame(std::string_view payload, LocalScreen& screen);
bool DecodeChanges(std::string_view payload, LocalScreen& screen);

std::string EncodeKey(const Key& key);
// One ordinary byte, or byte 0 and a scan code; nullopt for anything else.
std::optional<Key> DecodeKey(std::string_view payload);

}  // namespace brim::console
