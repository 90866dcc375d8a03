// Appends in one write, and what became of one: found at the file's end, followed by others,
// torn by a process killed in its middle, or absent; and the taking back of an append that must
// not stand, without cutting anything that is not its own.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>

#include "shared/file_calls.h"
#include "shared/files.h"

namespace brim {

using namespace file_calls;

namespace {

// Cuts the part an append wrote back off the file's end. The end that fstat told before the
// write can be an older one on a network client (another host appended a moment before), so the
// part is looked for at that place first: nothing is cut that is not the append's.
void CutBackPart(int fd, const fs::path& file, int64_t offset, std::string_view part) {
  struct stat now {};
  if (::fstat(fd, &now) != 0 || now.st_size != offset + static_cast<int64_t>(part.size())) return;
  const int reader = OpenFile(file, O_RDONLY);  // the append's descriptor only writes
  if (reader < 0) return;
  std::string there(part.size(), '\0');
  const bool ours =
      ::pread(reader, there.data(), there.size(), offset) == static_cast<ssize_t>(there.size()) &&
      there == part;
  ::close(reader);
  if (ours && Step() && ::ftruncate(fd, offset) == 0) ::fsync(fd);
}

// A file an append is looked for in is read whole, up to this: the activity log of years.
constexpr size_t kMostLookedThrough = 64 << 20;

// The file's bytes to its end as its reads find it (a network client's fstat may tell a size
// some writes old); nothing for a missing file.
std::optional<std::string> ReadWhole(const fs::path& file) {
  int fd = OpenFile(file, O_RDONLY);
  if (fd < 0) {
    if (errno == ENOENT) return std::nullopt;
    Fail("cannot open", file);
  }
  std::string bytes = ReadFrom(fd, file, 0, kMostLookedThrough + 1);
  ::close(fd);
  if (bytes.size() > kMostLookedThrough) {
    throw FileError("cannot look through " + file.string() + ": it is longer than 64 MiB");
  }
  return bytes;
}

struct Place {
  AppendFate fate = AppendFate::kAbsent;
  size_t offset = 0;
};

// Where an append's bytes stand in the file. They are looked for by their content: the place an
// append took is the end as fstat told it, which on a network client can be an older one; an
// entry's bytes (its time, poster and text) stand once. A part of them is a torn end only at
// that place, and only when it is more than the line end every entry starts with.
Place PlaceIn(std::string_view whole, const Appended& append) {
  const size_t found = whole.rfind(append.bytes);
  if (found != std::string_view::npos) {
    const bool last = found + append.bytes.size() == whole.size();
    return Place{last ? AppendFate::kLast : AppendFate::kFollowed, found};
  }
  const size_t start = static_cast<size_t>(append.offset);
  if (start < whole.size()) {
    const std::string_view rest = whole.substr(start);
    if (rest.size() > 2 && std::string_view(append.bytes).starts_with(rest)) {
      return Place{AppendFate::kTorn, start};
    }
  }
  return Place{};
}

}  // namespace

void AppendToFile(const fs::path& file, std::string_view bytes, Appended* at) {
  for (int attempt = 1;; ++attempt) {
    int fd = OpenFile(file, O_WRONLY | O_APPEND | O_CREAT, NewFileMode());
    if (fd < 0) Fail("cannot open", file);
    struct stat st {};
    size_t written = 0;
    const bool placed = ::fstat(fd, &st) == 0;
    if (placed && at != nullptr) {
      *at = Appended{true, static_cast<int64_t>(st.st_size), std::string(bytes)};
    }
    bool done = placed && WriteAll(fd, bytes, &written) && Flush(fd);
    if (done) {
      CloseWritten(fd, file);
      return;
    }
    int saved = errno;
    // Undo a part written, so the next entry does not follow a torn one.
    if (written > 0) CutBackPart(fd, file, st.st_size, bytes.substr(0, written));
    ::close(fd);
    errno = saved;
    if (!Replaced(errno) || written > 0 || attempt == kStaleTries) {
      Fail("cannot append to", file);
    }
    PauseBeforeTry(attempt);
  }
}

FileEnd ReadFileEnd(const fs::path& file, size_t most) {
  int fd = OpenFile(file, O_RDONLY);
  if (fd < 0) {
    if (errno == ENOENT) return {};
    Fail("cannot open", file);
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0) CloseAndFail(fd, "cannot read the state of", file);
  // A network client's size can be a few appends old: read on to the end the server has,
  // keeping the last bytes only.
  FileEnd end;
  end.offset = std::max<int64_t>(0, st.st_size - static_cast<int64_t>(most));
  char chunk[4096];
  for (int64_t at = end.offset;;) {
    const ssize_t n = ::pread(fd, chunk, sizeof chunk, at);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) CloseAndFail(fd, "cannot read", file);
    if (n == 0) break;
    end.bytes.append(chunk, static_cast<size_t>(n));
    at += n;
    if (end.bytes.size() > 2 * most) {
      const size_t drop = end.bytes.size() - most;
      end.bytes.erase(0, drop);
      end.offset += static_cast<int64_t>(drop);
    }
  }
  ::close(fd);
  return end;
}

void CutFileBack(const fs::path& file, size_t length) {
  if (length == 0) {
    RemoveFile(file);
    return;
  }
  int fd = OpenFile(file, O_WRONLY);
  if (fd < 0) Fail("cannot open", file);
  if (!Step() || ::ftruncate(fd, static_cast<off_t>(length)) != 0) {
    CloseAndFail(fd, "cannot cut back", file);
  }
  if (!Flush(fd)) CloseAndFail(fd, "cannot flush", file);
  CloseWritten(fd, file);
}

AppendFate AppendFateOf(const fs::path& file, const Appended& append) {
  if (!append.placed) return AppendFate::kAbsent;
  const std::optional<std::string> whole = ReadWhole(file);
  return whole ? PlaceIn(*whole, append).fate : AppendFate::kAbsent;
}

void TakeBackAppend(const fs::path& file, const Appended& append) {
  if (!append.placed) return;
  std::optional<std::string> whole = ReadWhole(file);
  if (!whole) return;
  const Place place = PlaceIn(*whole, append);
  switch (place.fate) {
    case AppendFate::kAbsent:
      return;
    case AppendFate::kTorn:
    case AppendFate::kLast:
      CutFileBack(file, place.offset);
      return;
    case AppendFate::kFollowed:  // other entries follow: the file is written again without it
      whole->erase(place.offset, append.bytes.size());
      RewriteFile(file, *whole);
      return;
  }
}

}  // namespace brim
