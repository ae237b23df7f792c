#include "service/Server.h"

#include <utility>  // before Asio: its coroutine header needs std::exchange
#include <atomic>
#include <chrono>
#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <limits>
#include <mutex>
#include <stdexcept>
#include <thread>

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include "service/Guard.h"
#include "service/JsonOut.h"
#include "service/Service.h"

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace fs = std::filesystem;
using tcp = asio::ip::tcp;
using namespace std::chrono_literals;

namespace vude::host {

namespace {

constexpr auto kRequestWait = 30s;    // for a request's header, from the connect or the previous answer
constexpr auto kTransferIdle = 30s;   // longest pause while a body comes in
constexpr auto kAnswerTime = 120s;    // for writing one answer
constexpr auto kLingerTime = 2s;      // reading what a client still sends before closing
constexpr std::size_t kHeaderLimit = 64 * 1024;      // [bytes]
constexpr std::size_t kUnusedBodyLimit = 1 << 20;    // [bytes] read and dropped where no body is used
// A body over a route's limit is still read and dropped up to 4 × that
// limit, so the client gets the refusal; beyond, the connection is closed.
constexpr std::size_t kLingerLimit = 4u << 20;       // [bytes]
constexpr unsigned kMaxConnections = 256;            // more wait in the listen queue

struct Transfer {
  beast::error_code ec;
  std::size_t bytes = 0;
  explicit operator bool() const { return static_cast<bool>(ec); }  // true on failure
};

// One connection, served on its own thread. Beast's asynchronous operations
// give per-operation time-outs; the connection's own io_context is run until
// each one completes, so the handling reads as plain sequential code.
class Connection {
 public:
  Connection(tcp::socket socket, asio::io_context& ioc, const Service& service)
      : ioc_(ioc), stream_(std::move(socket)), service_(service) {
    beast::error_code ec;
    stream_.socket().set_option(tcp::no_delay(true), ec);
  }

  void serve() {
    for (;;) {
      http::request_parser<http::empty_body> head;
      head.header_limit(kHeaderLimit);
      // Each route sets its own limit below. (Not boost::none: this Beast
      // compares a Content-Length with an empty limit as exceeding it.)
      head.body_limit(std::numeric_limits<std::uint64_t>::max());
      if (await(kRequestWait, [&](auto&& done) { http::async_read_header(stream_, buffer_, head, done); })) break;

      const auto& h = head.get();
      Request r = requestOf(h);
      bool keepAlive = h.keep_alive();
      const unsigned version = h.version();
      const bool expectContinue = beast::iequals(h[http::field::expect], "100-continue");
      bool bodyRead = head.is_done();
      Reply reply;
      try {
        const Route* route = service_.route(r.path);
        if (route && route->guarded && !service_.allowed(r)) {
          if (!expectContinue) bodyRead = readBody(head, r, 0, kUnusedBodyLimit, false, version);
          reply = forbidden();
        } else if (route && route->streamTo) {
          reply = streamBody(head, r, *route, expectContinue, version, bodyRead);
        } else {
          std::size_t keep = route ? route->bodyLimit : 0;
          bodyRead = readBody(head, r, keep, std::max<std::uint64_t>(keep * 4, kUnusedBodyLimit), expectContinue,
                              version);
          reply = route ? route->handle(r) : service_.page(r);
        }
      } catch (const std::exception&) {
        reply = jsonOut(500, "{\"error\":\"服务出错\"}");
      }
      if (!bodyRead) keepAlive = false;  // the rest of the body is still on the wire
      if (writeReply(reply, r.method == "HEAD", version, keepAlive) || !keepAlive) break;
    }
    closeGracefully();
  }

 private:
  template <class Start>
  Transfer await(std::chrono::steady_clock::duration limit, Start start) {
    Transfer t;
    bool finished = false;
    stream_.expires_after(limit);
    start([&](beast::error_code ec, std::size_t n) {
      t.ec = ec;
      t.bytes = n;
      finished = true;
    });
    if (ioc_.stopped()) ioc_.restart();
    while (!finished && ioc_.run_one() > 0) {
    }
    if (!finished) t.ec = asio::error::operation_aborted;
    return t;
  }

  static Request requestOf(const http::request<http::empty_body>& h) {
    Request r;
    r.method = std::string(h.method_string());
    std::string_view target(h.target().data(), h.target().size());
    size_t q = target.find('?');
    r.path = std::string(target.substr(0, q));
    if (q != std::string_view::npos) r.query = std::string(target.substr(q + 1));
    if (auto it = h.find(http::field::host); it != h.end()) r.host = std::string(it->value());
    if (auto it = h.find("X-Vude"); it != h.end()) {
      r.hasToken = true;
      r.token = std::string(it->value());
    }
    if (auto it = h.find(http::field::origin); it != h.end()) {
      r.hasOrigin = true;
      r.origin = std::string(it->value());
    }
    return r;
  }

  bool sendContinue(unsigned version) {
    http::response<http::empty_body> res{http::status::continue_, version};
    return !await(kAnswerTime, [&](auto&& done) { http::async_write(stream_, res, done); });
  }

  // Reads the body, keeping at most `keep` bytes in r.body; a longer body
  // is read on and dropped (r.bodyComplete false) up to `drainCap`, so the
  // client still gets its answer on a usable connection. False when the
  // body was not read to its end.
  bool readBody(http::request_parser<http::empty_body>& head, Request& r, std::size_t keep, std::uint64_t drainCap,
                bool expectContinue, unsigned version) {
    if (head.is_done()) return true;
    r.bodyComplete = false;
    if (auto n = head.content_length(); n && *n > drainCap) return false;
    if (expectContinue && !sendContinue(version)) return false;
    http::request_parser<http::buffer_body> p{std::move(head)};
    p.body_limit(drainCap);
    bool kept = true;
    static thread_local char chunk[64 * 1024];
    while (!p.is_done()) {
      p.get().body().data = chunk;
      p.get().body().size = sizeof chunk;
      Transfer t = await(kTransferIdle, [&](auto&& done) { http::async_read(stream_, buffer_, p, done); });
      if (t.ec == http::error::need_buffer) t.ec = {};
      if (t) return false;
      std::size_t got = sizeof chunk - p.get().body().size;
      if (kept && r.body.size() + got <= keep) r.body.append(chunk, got);
      else kept = false;
    }
    if (!kept) r.body.clear();
    r.bodyComplete = kept;
    return true;
  }

  // Streams the body into the file the route picks; the route answers.
  Reply streamBody(http::request_parser<http::empty_body>& head, Request& r, const Route& route, bool expectContinue,
                   unsigned version, bool& bodyRead) {
    const fs::path file = route.streamTo(r);
    bodyRead = head.is_done();
    if (auto n = head.content_length(); n && *n > route.streamLimit) return route.streamed(r, file, false);
    beast::error_code ec;
    if (head.is_done()) {
      beast::file empty;
      empty.open(file.string().c_str(), beast::file_mode::write, ec);
      if (!ec) empty.close(ec);
      return route.streamed(r, file, !ec);
    }
    http::request_parser<http::file_body> p{std::move(head)};
    p.body_limit(route.streamLimit);
    p.get().body().open(file.string().c_str(), beast::file_mode::write, ec);
    if (ec) return route.streamed(r, file, false);
    bool ok = !expectContinue || sendContinue(version);
    while (ok && !p.is_done()) {
      if (await(kTransferIdle, [&](auto&& done) { http::async_read_some(stream_, buffer_, p, done); })) ok = false;
    }
    bodyRead = ok;
    p.get().body().file().close(ec);
    return route.streamed(r, file, ok && !ec);
  }

  Transfer writeReply(const Reply& reply, bool headOnly, unsigned version, bool keepAlive) {
    using Body = http::span_body<const char>;
    std::string_view bytes = reply.bytes();
    http::response<Body> res{static_cast<http::status>(reply.status), version};
    if (!reply.contentType.empty()) res.set(http::field::content_type, reply.contentType);
    if (!reply.cacheControl.empty()) res.set(http::field::cache_control, reply.cacheControl);
    res.body() = Body::value_type(bytes.data(), bytes.size());
    res.keep_alive(keepAlive);
    res.prepare_payload();
    if (headOnly) {
      http::response_serializer<Body> sr{res};
      return await(kAnswerTime, [&](auto&& done) { http::async_write_header(stream_, sr, done); });
    }
    return await(kAnswerTime, [&](auto&& done) { http::async_write(stream_, res, done); });
  }

  // Half-closes, then reads what the client still sends for a moment, so an
  // unread request body does not turn the close into a reset that could
  // destroy the answer before the client has read it.
  void closeGracefully() {
    beast::error_code ec;
    stream_.socket().shutdown(tcp::socket::shutdown_send, ec);
    char sink[16384];
    std::size_t drained = 0;
    while (drained < kLingerLimit) {
      Transfer t = await(kLingerTime, [&](auto&& done) { stream_.async_read_some(asio::buffer(sink), done); });
      if (t) break;
      drained += t.bytes;
    }
    stream_.socket().close(ec);
  }

  asio::io_context& ioc_;
  beast::tcp_stream stream_;
  beast::flat_buffer buffer_;
  const Service& service_;
};

// What a connection's thread owns; the socket goes before its io_context.
struct Slot {
  asio::io_context ioc{1};
  tcp::socket socket{ioc};
};

}  // namespace

struct Server::Impl {
  asio::io_context ioc{1};
  tcp::acceptor acceptor{ioc};
  std::shared_ptr<const Service> service;
  std::mutex m;
  std::condition_variable cv;
  unsigned active = 0;

  void take() {
    std::unique_lock<std::mutex> lock(m);
    cv.wait(lock, [this] { return active < kMaxConnections; });
    ++active;
  }
  void release() {
    std::lock_guard<std::mutex> lock(m);
    --active;
    cv.notify_one();
  }

  static void acceptLoop(std::shared_ptr<Impl> self) {
    for (;;) {
      self->take();
      auto slot = std::make_unique<Slot>();
      beast::error_code ec;
      self->acceptor.accept(slot->socket, ec);
      if (ec) {
        self->release();
        if (ec == asio::error::bad_descriptor) return;
        std::this_thread::sleep_for(50ms);  // out of descriptors and the like: let others finish
        continue;
      }
      try {
        std::thread([self, slot = std::move(slot)]() mutable {
          try {
            Connection c(std::move(slot->socket), slot->ioc, *self->service);
            c.serve();
          } catch (...) {
          }
          slot.reset();
          self->release();
        }).detach();
      } catch (const std::system_error&) {
        self->release();
      }
    }
  }
};

Server::Server() : impl_(std::make_shared<Impl>()) {
  try {
    tcp::endpoint at(asio::ip::make_address_v4("127.0.0.1"), 0);
    impl_->acceptor.open(at.protocol());
    impl_->acceptor.bind(at);
    impl_->acceptor.listen(asio::socket_base::max_listen_connections);
    port_ = impl_->acceptor.local_endpoint().port();
  } catch (const boost::system::system_error& e) {
    throw std::runtime_error(e.code().message());
  }
}

Server::~Server() = default;

unsigned short Server::port() const { return port_; }

void Server::start(std::shared_ptr<const Service> service) {
  impl_->service = std::move(service);
  std::thread(&Impl::acceptLoop, impl_).detach();
}

}  // namespace vude::host
