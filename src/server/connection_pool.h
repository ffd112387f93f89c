#pragma once
// Database connections shared by the server's threads: a thread takes one for a call and gives
// it back, so each thread in effect has its own while it works and no connection is used by two
// at once. New ones are opened on demand; as many stay open as threads ever used at once. A
// connection that broke (the database restarted) is closed when next taken, and a new one opened.
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

template <typename Connection>
class ConnectionPool {
 public:
  using Open = std::function<std::unique_ptr<Connection>()>;
  using Usable = std::function<bool(const Connection&)>;

  ConnectionPool(Open open, Usable usable) : open_(std::move(open)), usable_(std::move(usable)) {}

  // Gives the connection back when it goes.
  class Lease {
   public:
    Lease(ConnectionPool* pool, std::unique_ptr<Connection> connection)
        : pool_(pool), connection_(std::move(connection)) {}
    ~Lease() {
      if (connection_) pool_->GiveBack(std::move(connection_));
    }
    Lease(Lease&&) = default;
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;

    explicit operator bool() const { return connection_ != nullptr; }
    Connection* operator->() const { return connection_.get(); }
    Connection& operator*() const { return *connection_; }

   private:
    ConnectionPool* pool_;
    std::unique_ptr<Connection> connection_;
  };

  // An empty lease when no connection could be opened.
  Lease Take() {
    std::unique_ptr<Connection> connection;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (!idle_.empty()) {
        connection = std::move(idle_.back());
        idle_.pop_back();
      }
    }
    if (connection && usable_(*connection)) return Lease(this, std::move(connection));
    return Lease(this, open_());
  }

 private:
  void GiveBack(std::unique_ptr<Connection> connection) {
    std::lock_guard<std::mutex> lock(mutex_);
    idle_.push_back(std::move(connection));
  }

  Open open_;
  Usable usable_;
  std::mutex mutex_;
  std::vector<std::unique_ptr<Connection>> idle_;
};
