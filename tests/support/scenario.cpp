/*
 * Gives door tests a throwaway directory, byte-exact file access and ready-made input texts. A
 * DoorScenario builds its Door over the fake platform and that directory, either early through
 * Prepare or on the first Run. Files written through the scenario and files the door works on thus
 * share one folder, which goes away with the TempDir.
 */
#include "support/scenario.h"

#include <time.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "shared/files.h"

namespace brim::test {

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "brimquill-XXXXXX").string();
  // mkdtemp replaces the X's in place, so pattern holds the real name afterwards.
  if (!::mkdtemp(pattern.data())) std::abort();
  path_ = pattern;
}

TempDir::~TempDir() {
  // The error_code overload keeps a failed removal from throwing out of a destructor.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::string ReadBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void WriteBytes(const std::filesystem::path& file, std::string_view bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string StatusField(int pid, const std::string& field) {
  const std::string status = ReadBytes("/proc/" + std::to_string(pid) + "/status");
  // The leading newline ties the match to a line's start, so "Pid" is not found inside "PPid".
  const size_t at = status.find("\n" + field + ":");
  if (at == std::string::npos) return "";
  // The 2 covers that newline and the colon.
  const size_t from = status.find_first_not_of(" \t", at + field.size() + 2);
  return status.substr(from, status.find('\n', from) - from);
}

DoorScenario::DoorScenario() = default;

std::vector<std::string> DoorScenario::Files() const {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
    std::string name = entry.path().filename().string();
    if (name != kLockFileName) names.push_back(name);
  }
  // directory_iterator gives no fixed order; sorting lets tests compare the whole list.
  std::sort(names.begin(), names.end());
  return names;
}

Door& DoorScenario::Prepare(std::string commandTail) {
  door = std::make_unique<Door>(platform, DoorOptions{std::move(commandTail), WorkDir(dir.Path())});
  return *door;
}

int DoorScenario::Run(std::string commandTail) {
  // A door already prepared keeps its own command tail; the one given here is then ignored.
  if (!door) Prepare(std::move(commandTail));
  return door->Run();
}

std::string StoreLine(std::string_view poster, std::string_view text, int year) {
  return std::string(poster) + "~01-05-" + std::to_string(year) + "~" + std::string(text) + "\r\n";
}

int ThisYear() {
  time_t now = time(nullptr);
  tm local{};
  localtime_r(&now, &local);
  return local.tm_year + 1900;
}

std::string RemoteDropFile() {
  std::string bytes;
  for (const char* line : {"THE BBS", "SYS", "OP", "COM1", "2400 BAUD,N,8,1", "0", "JOHN", "SMITH",
                           "SPRINGFIELD", "1", "100", "30"}) {
    bytes += std::string(line) + "\r\n";
  }
  return bytes;
}

size_t Occurrences(std::string_view haystack, std::string_view needle) {
  size_t count = 0;
  // Moving on by one, not by the needle's length, counts overlaps: "aa" stands twice in "aaa".
  for (size_t at = haystack.find(needle); at != std::string_view::npos;
       at = haystack.find(needle, at + 1)) {
    ++count;
  }
  return count;
}

}  // namespace brim::test
