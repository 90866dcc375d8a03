#pragma once
// The door's reading of "BRIMQUIL.CFG" into DoorSettings. It differs from the utilities'
// reader on purpose: every "CL:" line is joined in file order, characters outside 32-126 are
// removed from every line, and "MS:" is taken as its absolute whole value before the limits.

#include <filesystem>
#include <string>

#include "door/records.h"

namespace brim {

constexpr const char* kConfigFileName = "BRIMQUIL.CFG";

// The most lines read; later lines are never looked at. Blank and short lines count.
constexpr size_t kConfigMostLines = 100;

// Applies one line as read from the file.
void ApplyDoorConfigLine(std::string line, DoorSettings& settings);
// Reads the file's lines into settings; a missing file changes nothing.
void ReadDoorConfigFile(const std::filesystem::path& file, DoorSettings& settings);
// The defaults and limits for what the file left unset or out of range.
void ApplyConfigDefaults(DoorSettings& settings);

}  // namespace brim
