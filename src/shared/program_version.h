#pragma once
// What every program prints for --version: its name and the package's version on the first
// line ("brimquil 1.0.0"), then the version text its own screens show.

#include <string>
#include <string_view>

namespace brim {

std::string ProgramVersion(std::string_view program, std::string_view screenVersion);

}  // namespace brim
