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

// Reads and writes files byte for byte.
std::string ReadBytes(const std::filesystem::path& file);
void WriteBytes(const std::filesystem::path& file, std::string_view bytes);

struct DoorScenario {
  DoorScenario();

  void Write(std::string_view name, std::string_view bytes) {
    WriteBytes(dir.Path() / name, bytes);
  }
  std::string Read(std::string_view name) const { return ReadBytes(dir.Path() / name); }
  bool Exists(std::string_view name) const { return std::filesystem::exists(dir.Path() / name); }
  // The names of the files in the directory, sorted, without the lock file.
  std::vector<std::string> Files() const;

  // Runs the door with the command tail; returns its exit code.
  int Run(std::string commandTail = "");
  // Bytes the caller received.
  const std::string& CallerBytes() const { return platform.link.sent; }

  TempDir dir;
  FakePlatform platform;
  std::unique_ptr<Door> door;
};

// A store line dated in the given year.
std::string StoreLine(std::string_view poster, std::string_view text, int year = 1996);

}  // namespace brim::test
