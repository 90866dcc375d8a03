#include "watch/console_connect.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/console/console_place.h"

namespace brim {

namespace {

// The node in a socket name such as node12.sock or node12-4711.sock; 0 for another name.
int NodeOfName(const std::string& name) {
  if (!name.starts_with("node") || !name.ends_with(".sock")) return 0;
  int node = 0;
  size_t at = 4;
  for (; at < name.size() && at < 9 && std::isdigit(static_cast<unsigned char>(name[at])); ++at) {
    node = node * 10 + (name[at] - '0');
  }
  return at > 4 ? node : 0;
}

}  // namespace

std::optional<std::string> FindNodeSocket(int node) {
  for (const std::string& folder : RuntimeFoldersToSearch()) {
    const std::string path = folder + "/" + NodeSocketName(node);
    struct stat info {};
    if (lstat(path.c_str(), &info) == 0) return path;
  }
  return std::nullopt;
}

std::vector<std::string> ConsoleSockets() {
  std::vector<std::string> paths;
  for (const std::string& folder : RuntimeFoldersToSearch()) {
    DIR* dir = opendir(folder.c_str());
    if (!dir) continue;
    std::vector<std::pair<int, std::string>> found;
    while (dirent* entry = readdir(dir)) {
      const std::string name = entry->d_name;
      if (int node = NodeOfName(name)) found.emplace_back(node, name);
    }
    closedir(dir);
    std::sort(found.begin(), found.end());
    for (const auto& [node, name] : found) paths.push_back(folder + "/" + name);
  }
  return paths;
}

Connection ConnectConsole(const std::string& path) {
  Connection connection;
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path.size() >= sizeof address.sun_path) {
    connection.error = path + ": the path is too long for a socket";
    return connection;
  }
  std::memcpy(address.sun_path, path.data(), path.size());
  // Not blocking: a door whose queue of connections is full does not answer, and says so.
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    connection.error = path + ": " + std::strerror(errno);
    return connection;
  }
  if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    const int error = errno;
    close(fd);
    connection.error = path + ": " +
                       (error == ECONNREFUSED ? std::string("the door is gone (a stale socket)")
                        : error == EAGAIN     ? std::string("the door does not answer")
                                              : std::string(std::strerror(error)));
    return connection;
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  connection.fd = fd;
  return connection;
}

}  // namespace brim
