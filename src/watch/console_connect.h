#pragma once
// Finding a door's console socket and connecting to it.

#include <optional>
#include <string>
#include <vector>

namespace brim {

// The socket of node in the first runtime folder that holds one; nullopt when none does.
std::optional<std::string> FindNodeSocket(int node);
// The console sockets in the runtime folders (node*.sock), in folder order, each folder's by
// node number.
std::vector<std::string> ConsoleSockets();

struct Connection {
  int fd = -1;
  std::string error;  // "PATH: why", when fd is -1
};
Connection ConnectConsole(const std::string& path);

}  // namespace brim
