#pragma once
// The HTTP/1.1 server on the loopback interface. Each connection is served
// on a thread of its own, with keep-alive, time-outs and size limits so that
// a slow or stuck client holds only its own connection.
#include <memory>

namespace vude::host {

class Service;

class Server {
 public:
  // Listens on 127.0.0.1 with a port the system chooses; throws
  // std::runtime_error with the system's text when it cannot.
  Server();
  ~Server();
  Server(const Server&) = delete;
  Server& operator=(const Server&) = delete;

  unsigned short port() const;

  // Serves `service` on a background thread until the process ends.
  void start(std::shared_ptr<const Service> service);

 private:
  struct Impl;
  std::shared_ptr<Impl> impl_;  // shared with the serving threads
  unsigned short port_ = 0;
};

}  // namespace vude::host
