#pragma once
// A scratch file for fuzz targets whose reader takes a file: one per process, rewritten for
// every input, removed at exit.

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace brim::fuzz {

inline const std::filesystem::path& ScratchFile(const uint8_t* data, size_t size) {
  static const std::filesystem::path path = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "brimfuzz-XXXXXX").string();
    int fd = ::mkstemp(pattern.data());
    if (fd < 0) std::abort();
    ::close(fd);
    static std::string remove = pattern;
    std::atexit([] { std::remove(remove.c_str()); });
    return std::filesystem::path(pattern);
  }();
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) std::abort();
  if (size > 0 && std::fwrite(data, 1, size, file) != size) std::abort();
  std::fclose(file);
  return path;
}

// A broken promise of the code under test: stop so the fuzzer keeps the input.
inline void Check(bool holds) {
  if (!holds) std::abort();
}

}  // namespace brim::fuzz
