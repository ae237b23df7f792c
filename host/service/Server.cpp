#include "service/Server.h"

#include <utility>  // before Asio: its coroutine header needs std::exchange
#include <atomic>
#include <chrono>
#include <algorithm>
#include <condition_variable>
#include <functional>
#include <vector>
#include <cstdint>
#include <limits>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include "service/Guard.h"
#include "service/JsonOut.h"
#include "service/RequestHead.h"
#include "service/Service.h"

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace fs = std::filesystem;
using tcp = asio::ip::tcp;
using namespace std::chrono_literals;

namespace vude::host {

namespace {

// For a request's whole header, from the connect or the previous answer: a
// browser sends it at once, so a client that trickles it is let go soon.
constexpr auto kRequestWait = 5s;
constexpr auto kTransferIdle = 30s;   // longest pause while a body comes in
// A body must keep coming at a least rate: the page sends over the loopback
// at hundreds of MB/s, while a client trickling a byte now and then would
// hold a connection slot that the page's own requests need.
constexpr auto kBodyGrace = 2s;                       // before the rate counts
constexpr std::uint64_t kBodyMinBytesPerS = 256 * 1024;
constexpr auto kAnswerTime = 120s;    // for writing one answer
constexpr auto kLingerTime = 2s;      // reading what a client still sends before closing
constexpr std::size_t kHeaderLimit = 64 * 1024;      // [bytes]
constexpr std::size_t kUnusedBodyLimit = 1 << 20;    // [bytes] read and dropped where no body is used
// A body over a route's limit is still read and dropped up to 4 × that
// limit, so the client gets the refusal; beyond, the connection is closed.
constexpr std::size_t kLingerLimit = 4u << 20;       // [bytes]
constexpr unsigned kMaxConnections = 256;            // more wait in the listen queue
// Request bodies held in memory by all connections together [bytes]: two
// data files of the largest size; further bodies wait for room.
constexpr std::uint64_t kBodyBytesInFlight = 128ull << 20;
constexpr auto kBodyRoomWait = 30s;  // longest wait for that room

// Room for request bodies in memory, shared by every connection.
class BodyRoom {
 public:
  // Takes `n` bytes of room, waiting while others hold it; false when none
  // came in time.
  bool take(std::uint64_t n) {
    std::unique_lock<std::mutex> lock(m_);
    if (!cv_.wait_for(lock, kBodyRoomWait, [&] { return used_ + n <= kBodyBytesInFlight; })) return false;
    used_ += n;
    return true;
  }
  void give(std::uint64_t n) {
    {
      std::lock_guard<std::mutex> lock(m_);
      used_ -= n;
    }
    cv_.notify_all();
  }

 private:
  std::mutex m_;
  std::condition_variable cv_;
  std::uint64_t used_ = 0;
};

BodyRoom& bodyRoom() {
  static BodyRoom room;
  return room;
}

// What one connection holds of that room, given back when it ends.
class HeldRoom {
 public:
  HeldRoom() = default;
  HeldRoom(const HeldRoom&) = delete;
  HeldRoom& operator=(const HeldRoom&) = delete;
  ~HeldRoom() { clear(); }
  bool grow(std::uint64_t n) {
    if (!bodyRoom().take(n)) return false;
    held_ += n;
    return true;
  }
  void clear() {
    if (held_) bodyRoom().give(held_);
    held_ = 0;
  }

 private:
  std::uint64_t held_ = 0;
};

// Connections waiting for a request header. When every connection is taken,
// the one that has waited longest is let go, so slow or idle clients cannot
// keep a new request out.
class Waiting {
 public:
  using Id = std::uint64_t;
  // `letGo` is posted to the connection's own io_context.
  Id enter(asio::io_context& ioc, std::function<void()> letGo) {
    std::lock_guard<std::mutex> lock(m_);
    const Id id = ++next_;
    list_.push_back({id, &ioc, std::move(letGo)});
    return id;
  }
  void leave(Id id) {
    std::lock_guard<std::mutex> lock(m_);
    std::erase_if(list_, [&](const Entry& e) { return e.id == id; });
  }
  // Lets the longest-waiting connection go; false when none waits.
  bool letOldestGo() {
    std::lock_guard<std::mutex> lock(m_);
    if (list_.empty()) return false;
    Entry e = std::move(list_.front());
    list_.erase(list_.begin());
    asio::post(*e.ioc, std::move(e.letGo));
    return true;
  }

 private:
  struct Entry {
    Id id;
    asio::io_context* ioc;
    std::function<void()> letGo;
  };
  std::mutex m_;
  std::vector<Entry> list_;  // oldest first
  Id next_ = 0;
};

// When a body that began at `start` must have reached `bytes` bytes.
class BodyPace {
 public:
  using Clock = std::chrono::steady_clock;
  void add(std::uint64_t n) { bytes_ += n; }
  // When the body received so far falls below the least rate, grace not counted.
  Clock::time_point behindAt() const { return start_ + std::chrono::milliseconds(bytes_ * 1000 / kBodyMinBytesPerS); }
  bool behind() const { return Clock::now() >= behindAt(); }
  // How long the next read may take: up to the idle limit, and never past
  // the time by which the body received so far had to be there.
  Clock::duration nextWait() const {
    const auto due = behindAt() + kBodyGrace;
    return std::clamp<Clock::duration>(due - Clock::now(), Clock::duration::zero(), kTransferIdle);
  }

 private:
  Clock::time_point start_ = Clock::now();
  std::uint64_t bytes_ = 0;
};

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
  Connection(tcp::socket socket, asio::io_context& ioc, const Service& service, Waiting& waiting)
      : ioc_(ioc), stream_(std::move(socket)), service_(service), waiting_(waiting) {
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
      if (awaitHeader(head)) break;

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
      r.body.clear();
      r.body.shrink_to_fit();
      room_.clear();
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

  // Reads a request header, in the list of waiting connections meanwhile;
  // true on failure (time-out, closed, or let go for a newer client).
  bool awaitHeader(http::request_parser<http::empty_body>& head) {
    const unsigned wait = ++waitCount_;
    const Waiting::Id id = waiting_.enter(ioc_, [this, wait] {
      if (waitCount_ == wait && inHeaderWait_) {
        letGo_ = true;
        stream_.socket().cancel();
      }
    });
    inHeaderWait_ = true;
    Transfer t = await(kRequestWait, [&](auto&& done) { http::async_read_header(stream_, buffer_, head, done); });
    inHeaderWait_ = false;
    waiting_.leave(id);
    return static_cast<bool>(t);
  }

  // While a body falls behind the least rate the connection counts among the
  // waiting ones, so that a newer client can take its slot when all are taken.
  void markSlowBody(bool behind) {
    if (behind == slowBody_.has_value()) return;
    if (!behind) {
      waiting_.leave(*slowBody_);
      slowBody_.reset();
      return;
    }
    const unsigned wait = ++waitCount_;
    slowBody_ = waiting_.enter(ioc_, [this, wait] {
      if (waitCount_ == wait && slowBody_) {
        letGo_ = true;
        stream_.socket().cancel();
      }
    });
  }
  // Around each read of a body: the connection is marked slow as soon as
  // the body falls behind, also while the read is still waiting.
  void watchPace(const BodyPace& pace) {
    slowTimer_.expires_at(pace.behindAt());
    slowTimer_.async_wait([this](const beast::error_code& ec) {
      if (!ec) markSlowBody(true);
    });
  }
  void pieceCame(const BodyPace& pace) {
    slowTimer_.cancel();
    markSlowBody(pace.behind());
  }
  struct SlowBodyEnd {
    Connection* c;
    ~SlowBodyEnd() {
      c->slowTimer_.cancel();
      c->markSlowBody(false);
    }
  };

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
    // Room for the kept bytes up front: one allocation of the announced size,
    // which the system takes back whole once the request is done.
    std::uint64_t roomHeld = std::min<std::uint64_t>(head.content_length().value_or(0), keep);
    if (roomHeld > 0) {
      if (!room_.grow(roomHeld)) return false;
      r.body.reserve(roomHeld);
    }
    http::request_parser<http::buffer_body> p{std::move(head)};
    p.body_limit(drainCap);
    bool kept = true;
    static thread_local char chunk[64 * 1024];
    BodyPace pace;
    SlowBodyEnd slowEnd{this};
    while (!p.is_done()) {
      p.get().body().data = chunk;
      p.get().body().size = sizeof chunk;
      watchPace(pace);
      Transfer t = await(pace.nextWait(), [&](auto&& done) { http::async_read(stream_, buffer_, p, done); });
      if (t.ec == http::error::need_buffer) t.ec = {};
      if (t) return false;
      std::size_t got = sizeof chunk - p.get().body().size;
      pace.add(got);
      pieceCame(pace);
      if (kept && r.body.size() + got <= keep) {
        if (r.body.size() + got > roomHeld) {  // no length announced: room as it comes
          if (!room_.grow(r.body.size() + got - roomHeld)) return false;
          roomHeld = r.body.size() + got;
        }
        r.body.append(chunk, got);
      } else {
        kept = false;
        r.body.clear();
        r.body.shrink_to_fit();
      }
    }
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
    BodyPace pace;
    SlowBodyEnd slowEnd{this};
    while (ok && !p.is_done()) {
      watchPace(pace);
      Transfer t = await(pace.nextWait(), [&](auto&& done) { http::async_read_some(stream_, buffer_, p, done); });
      if (t) ok = false;
      pace.add(t.bytes);
      pieceCame(pace);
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
    if (letGo_) {  // let go for a newer client: its slot is wanted now
      stream_.socket().close(ec);
      return;
    }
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
  Waiting& waiting_;
  HeldRoom room_;
  unsigned waitCount_ = 0;     // header waits so far, to match a late "let go"
  bool inHeaderWait_ = false;
  std::optional<Waiting::Id> slowBody_;  // in the waiting list for a slow body
  asio::steady_timer slowTimer_{ioc_};
  bool letGo_ = false;         // closed to make room; no lingering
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
  Waiting waiting;

  // A connection slot; when all are taken, the longest-waiting idle
  // connection is let go to make one.
  void take() {
    std::unique_lock<std::mutex> lock(m);
    while (active >= kMaxConnections) {
      lock.unlock();
      const bool freed = waiting.letOldestGo();
      lock.lock();
      cv.wait_for(lock, freed ? 100ms : 1s, [this] { return active < kMaxConnections; });
    }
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
            Connection c(std::move(slot->socket), slot->ioc, *self->service, self->waiting);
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
