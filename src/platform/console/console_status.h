#pragma once
// What a door tells the sysop's listing of live nodes about itself: a small record the door
// hands to its platform whenever it changes. The platform adds the process and the caller's
// address, which tell apart doors that share a node number.

#include <string>

namespace brim {

struct ConsoleStatus {
  int node = 0;          // 1-65535
  std::string caller;    // the caller's name, CP437
  std::string line;      // "LOCAL", "telnet", "socket", "stdio" or "device"
  std::string stage;     // "starting", "board", "editor", "save menu", "chat" or "ending"
  int secondsLeft = -1;  // -1 until the visit's time is known
  int pid = 0;           // the door's process
  std::string address;   // the caller's network address; "" when the line has none
  bool operator==(const ConsoleStatus&) const = default;
};

}  // namespace brim
