#pragma once
// A whole door run in process, on the test platform, in a fresh temporary directory.

#include <filesystem>
#include <memory>
#include <string>

#include "door/door.h"
#include "support/fake_platform.h"

namespace brim::test {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// A wall-clock moment at a fixed date and time, for the texts that carry one.
inline Moment MomentAt(CivilDate date, int hour, int minute, int second) {
  Moment moment;
  moment.date = date;
  moment.hour = hour;
  moment.minute = minute;
  moment.second = second;
  return moment;
}

// Reads and writes files byte for byte.
std::string ReadBytes(const std::filesystem::path& file);
void WriteBytes(const std::filesystem::path& file, std::string_view bytes);
// What /proc says of a process: the value of one line of its status ("" when missing).
std::string StatusField(int pid, const std::string& field);

struct DoorScenario {
  DoorScenario();

  void Write(std::string_view name, std::string_view bytes) {
    WriteBytes(dir.Path() / name, bytes);
  }
  std::string Read(std::string_view name) const { return ReadBytes(dir.Path() / name); }
  bool Exists(std::string_view name) const { return std::filesystem::exists(dir.Path() / name); }
  // The names of the files in the directory, sorted, without the lock file.
  std::vector<std::string> Files() const;

  // Builds the door without running it, so a test can set it up first.
  Door& Prepare(std::string commandTail = "");
  // Runs the door (built with the command tail unless prepared); returns its exit code.
  int Run(std::string commandTail = "");
  // Bytes the caller received.
  const std::string& CallerBytes() const { return platform.link.sent; }

  TempDir dir;
  FakePlatform platform;
  std::unique_ptr<Door> door;
};

// How often needle stands in haystack, overlaps counted.
size_t Occurrences(std::string_view haystack, std::string_view needle);

// A store line dated in the given year.
std::string StoreLine(std::string_view poster, std::string_view text, int year = 1996);
// The local year now: records of the built programs' runs are dated in it, since the board
// drops records older than last year.
int ThisYear();
// A caller's DORINFO1.DEF on COM1 at 2400 baud: JOHN SMITH of SPRINGFIELD, ANSI, access 100,
// 30 minutes left.
std::string RemoteDropFile();

}  // namespace brim::test
