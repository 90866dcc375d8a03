/*
 * Turns the console socket's messages into bytes and back. The Encode functions build bare
 * payloads and Append puts the header in front; at the other end Reader cuts the stream into
 * messages, whose payloads go to the matching Decode function. A screen is first copied into a
 * Picture, packed by EncodeCells and replayed onto a LocalScreen by DecodeCells. Changes carry
 * only differences, so they come out right only on a screen that already shows the picture they
 * were made from. The decoders check lengths and ranges before they hand over a result or touch
 * the screen.
 */
#include "platform/console/console_protocol.h"

#include <algorithm>
#include <climits>

namespace brim::console {

namespace {

constexpr size_t kHeader = 3;
constexpr int kCells = LocalScreen::kRows * LocalScreen::kCols;
constexpr int kMostRun = 255;

void Put16(std::string& out, unsigned value) {
  out += static_cast<char>((value >> 8) & 0xFF);
  out += static_cast<char>(value & 0xFF);
}

void Put32(std::string& out, uint32_t value) {
  Put16(out, value >> 16);
  Put16(out, value & 0xFFFF);
}

// The casts to unsigned char keep bytes above 127 from turning negative: 0x01 0xF4 gives 500.
// Nothing is checked here, so the caller must know that at + 1 lies inside bytes.
unsigned Get16(std::string_view bytes, size_t at) {
  return static_cast<unsigned>(static_cast<unsigned char>(bytes[at])) << 8 |
         static_cast<unsigned char>(bytes[at + 1]);
}

// A short text: its length in one byte, then its bytes, cut to the cap.
void PutText(std::string& out, std::string_view text) {
  text = text.substr(0, kMostText);
  out += static_cast<char>(text.size());
  out.append(text);
}

// Takes one text off the front of the caller's view, so calls in a row read fields in a row. On
// failure the view stays where it was.
std::optional<std::string> TakeText(std::string_view& bytes) {
  if (bytes.empty()) return std::nullopt;
  const size_t length = static_cast<unsigned char>(bytes[0]);
  if (length > kMostText || bytes.size() < 1 + length) return std::nullopt;
  std::string text(bytes.substr(1, length));
  bytes.remove_prefix(1 + length);
  return text;
}

// Foreground 7 on background 1 packs to 7 + 32 = 39. Higher bits of either are dropped, so cells
// that differ only there count as alike and are not sent again.
uint8_t Colors(const Cell& cell) {
  return static_cast<uint8_t>((cell.fg & 31) | (cell.bg & 7) << 5);
}

// True when two cells look the same on a watcher's screen.
bool Alike(const Cell& a, const Cell& b) {
  return a.ch == b.ch && Colors(a) == Colors(b);
}

// The cells of to as runs; with from, the cells that show the same there are skipped.
std::string EncodeCells(const Picture* from, const Picture& to) {
  std::string out;
  out += static_cast<char>(to.row);
  out += static_cast<char>(to.col);
  out += static_cast<char>(to.cursorVisible ? 1 : 0);
  Cell run{};
  int count = 0, skip = 0;
  // Does nothing when no run is open, so a count of 0 is never written for a run and can mark a
  // skip instead.
  auto flushRun = [&] {
    if (count == 0) return;
    out += static_cast<char>(count);
    out += run.ch;
    out += static_cast<char>(Colors(run));
    count = 0;
  };
  auto flushSkip = [&] {
    if (skip == 0) return;
    out += '\0';
    Put16(out, static_cast<unsigned>(skip));  // at most the 2000 cells
    skip = 0;
  };
  for (int i = 0; i < kCells; ++i) {
    const Cell& cell = to.cells[i];
    if (from && Alike(from->cells[i], cell)) {
      flushRun();
      ++skip;
      continue;
    }
    flushSkip();
    // A run ends at 255 because its count is one byte: 300 like cells become runs of 255 and 45.
    if (count > 0 && count < kMostRun && Alike(cell, run)) {
      ++count;
      continue;
    }
    flushRun();
    run = cell;
    count = 1;
  }
  flushRun();  // cells skipped at the end need no mention
  return out;
}

// Checks the whole payload first, then changes the screen: a frame must cover every cell and
// skip none; changes may skip and may stop short.
bool DecodeCells(std::string_view payload, LocalScreen& screen, bool whole) {
  if (payload.size() < 3) return false;
  const int row = static_cast<unsigned char>(payload[0]);
  const int col = static_cast<unsigned char>(payload[1]);
  const int flags = static_cast<unsigned char>(payload[2]);
  if (row < 1 || row > LocalScreen::kRows || col < 1 || col > LocalScreen::kCols || flags > 1) {
    return false;
  }
  const std::string_view runs = payload.substr(3);
  if (runs.size() % 3 != 0) return false;
  int cells = 0;
  for (size_t at = 0; at < runs.size(); at += 3) {
    const int count = static_cast<unsigned char>(runs[at]);
    const int skip = count == 0 ? static_cast<int>(Get16(runs, at + 1)) : 0;
    // A skip of no cells is refused along with skips in a whole frame, so each triple that passes
    // covers at least one cell.
    if (count == 0 && (whole || skip == 0)) return false;
    cells += count + skip;
    // Checked inside the loop, so the sum stops growing soon after it passes the screen's size,
    // however many triples follow.
    if (cells > kCells) return false;
  }
  if (whole && cells != kCells) return false;
  // This second pass has no bounds checks of its own; it relies on the totals proved above to keep
  // index on the screen.
  int index = 0;
  for (size_t at = 0; at < runs.size(); at += 3) {
    const int count = static_cast<unsigned char>(runs[at]);
    if (count == 0) {
      index += static_cast<int>(Get16(runs, at + 1));
      continue;
    }
    const auto colors = static_cast<unsigned char>(runs[at + 2]);
    const Cell cell{runs[at + 1], static_cast<uint8_t>(colors & 31),
                    static_cast<uint8_t>(colors >> 5)};
    for (int i = 0; i < count; ++i, ++index) {
      screen.SetCell(index / LocalScreen::kCols + 1, index % LocalScreen::kCols + 1, cell);
    }
  }
  screen.MoveTo(row, col);
  screen.ShowCursor(flags == 1);
  return true;
}

}  // namespace

void Append(std::string& out, uint8_t type, std::string_view payload) {
  out += static_cast<char>(type);
  Put16(out, static_cast<unsigned>(payload.size()));
  out.append(payload);
}

std::optional<Message> Reader::Next() {
  if (broken_) return std::nullopt;
  const std::string_view held = std::string_view(buffer_).substr(at_);
  if (held.size() < kHeader) return std::nullopt;
  const size_t length = Get16(held, 1);
  // Tested before waiting for the payload, so an oversized message is refused on its header alone.
  // The broken state is final: later calls return at the top.
  if (length > most_) {
    broken_ = true;
    buffer_.clear();
    at_ = 0;
    return std::nullopt;
  }
  if (held.size() < kHeader + length) return std::nullopt;
  // The payload is copied out here because held points into buffer_, which may be cleared just
  // below.
  Message message{static_cast<uint8_t>(held[0]), std::string(held.substr(kHeader, length))};
  at_ += kHeader + length;
  // Reading only moves at_ forward; the buffer is emptied once everything in it has been taken, so
  // several messages from one Feed need no shifting of bytes.
  if (at_ == buffer_.size()) {
    buffer_.clear();
    at_ = 0;
  }
  return message;
}

std::string EncodeHello(Hello hello) {
  std::string out;
  Put16(out, hello.version);
  Put16(out, hello.value);
  return out;
}

std::optional<Hello> DecodeHello(std::string_view payload) {
  if (payload.size() < 2) return std::nullopt;
  Hello hello;
  hello.version = static_cast<uint16_t>(Get16(payload, 0));
  // A payload of two or three bytes leaves value at 0, and bytes past the fourth are ignored, so
  // the version can still be read from a hello of another shape.
  if (payload.size() >= 4) hello.value = static_cast<uint16_t>(Get16(payload, 2));
  return hello;
}

std::string EncodeStatus(const ConsoleStatus& status) {
  std::string out;
  Put16(out, static_cast<unsigned>(status.node));
  // Seconds left, plus one, so that "not known" (-1) is 0.
  const unsigned left = static_cast<unsigned>(std::clamp(status.secondsLeft, -1, 65534) + 1);
  // The clamp ends at 65534 so that adding one still fits two bytes; longer times are sent as
  // 65534.
  Put16(out, left);
  PutText(out, status.caller);
  PutText(out, status.line);
  PutText(out, status.stage);
  Put32(out, static_cast<uint32_t>(std::max(status.pid, 0)));
  PutText(out, status.address);
  return out;
}

std::optional<ConsoleStatus> DecodeStatus(std::string_view payload) {
  if (payload.size() < 4) return std::nullopt;
  ConsoleStatus status;
  status.node = static_cast<int>(Get16(payload, 0));
  status.secondsLeft = static_cast<int>(Get16(payload, 2)) - 1;
  payload.remove_prefix(4);
  auto caller = TakeText(payload);
  // Each text is read only if the one before it was, so testing stage alone covers all three.
  auto line = caller ? TakeText(payload) : std::nullopt;
  auto stage = line ? TakeText(payload) : std::nullopt;
  if (!stage || payload.size() < 4) return std::nullopt;
  const uint32_t pid = Get16(payload, 0) << 16 | Get16(payload, 2);
  payload.remove_prefix(4);
  auto address = TakeText(payload);
  // A process number above INT32_MAX would not fit the int it is stored in.
  if (!address || pid > static_cast<uint32_t>(INT32_MAX)) return std::nullopt;
  status.caller = std::move(*caller);
  status.line = std::move(*line);
  status.stage = std::move(*stage);
  status.pid = static_cast<int>(pid);
  status.address = std::move(*address);
  return status;
}

Picture Snapshot(const LocalScreen& screen) {
  Picture picture;
  for (int row = 1; row <= LocalScreen::kRows; ++row) {
    for (int col = 1; col <= LocalScreen::kCols; ++col) {
      // Rows and columns count from 1 and cells from 0: row 2, column 1 lands at index kCols.
      // DecodeCells undoes the same sum.
      picture.cells[(row - 1) * LocalScreen::kCols + col - 1] = screen.At(row, col);
    }
  }
  picture.row = static_cast<uint8_t>(screen.Row());
  picture.col = static_cast<uint8_t>(screen.Col());
  picture.cursorVisible = screen.CursorVisible();
  return picture;
}

std::string EncodeFrame(const Picture& picture) {
  return EncodeCells(nullptr, picture);
}

std::string EncodeFrame(const LocalScreen& screen) {
  return EncodeFrame(Snapshot(screen));
}

std::string EncodeChanges(const Picture& from, const Picture& to) {
  return EncodeCells(&from, to);
}

bool DecodeFrame(std::string_view payload, LocalScreen& screen) {
  return DecodeCells(payload, screen, true);
}

bool DecodeChanges(std::string_view payload, LocalScreen& screen) {
  return DecodeCells(payload, screen, false);
}

std::string EncodeKey(const Key& key) {
  return key;
}

std::optional<Key> DecodeKey(std::string_view payload) {
  // A lone zero byte fits neither form, since zero opens the two-byte one.
  if (payload.size() == 1 && payload[0] != '\0') return Key(payload);
  if (payload.size() == 2 && payload[0] == '\0') return Key(payload);
  return std::nullopt;
}

}  // namespace brim::console
