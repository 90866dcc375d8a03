#pragma once
// The door's text files the utilities show, by their menu key 1 to 3.

#include <array>

#include "shared/activity_log.h"

namespace brim {

struct ViewerFile {
  const char* name;
  const char* entry;  // the menu text after the key
};

constexpr const char* kFilterWordFileName = "BQFILTER.DAT";

constexpr std::array<ViewerFile, 3> kViewerFiles{{
    {kMessageFileName, " View SysOp Messages"},
    {kLogFileName, " View Brimquill Log"},
    {kFilterWordFileName, " View Data Word File"},
}};

}  // namespace brim
