#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

struct ssl_ctx_st;
struct ssl_st;

/// What a non-blocking read, write or handshake did.
enum class IoStatus {
    Done,      // `bytes` moved (a handshake finished)
    WantRead,  // try again once the socket is readable
    WantWrite, // try again once the socket is writable
    Closed,    // the peer ended the stream
    Failed,    // the connection is broken
};

struct IoResult {
    IoStatus status = IoStatus::Failed;
    std::size_t bytes = 0;
};

/// One accepted connection's byte stream over its non-blocking socket: plain TCP here,
/// TLS in TlsTransport. Owns the socket and closes it when destroyed. Used by one thread at
/// a time.
class Transport {
public:
    explicit Transport(int socket);
    virtual ~Transport();
    Transport(const Transport&) = delete;
    Transport& operator=(const Transport&) = delete;

    int socket() const { return m_socket; }
    virtual IoResult handshake() { return {IoStatus::Done, 0}; }
    virtual IoResult read(char* data, std::size_t size);
    virtual IoResult write(const char* data, std::size_t size);
    /// Ends the sending half (TLS: after its close notice); reading goes on.
    virtual void shutdownWrite();

private:
    int m_socket;
};

/// Writes all of `data`, waiting for the socket while it is full; false when the peer is
/// gone or took nothing for `stall` (the write deadline).
bool writeAll(Transport& transport, std::string_view data, std::chrono::milliseconds stall);

/// The server's certificate and key, loaded once; makes a TLS transport per connection.
class TlsContext {
public:
    /// Null with `error` set when the files cannot be loaded or do not match.
    static std::unique_ptr<TlsContext> load(const std::string& certFile, const std::string& keyFile,
                                            std::string& error);
    ~TlsContext();
    TlsContext(const TlsContext&) = delete;
    TlsContext& operator=(const TlsContext&) = delete;

    /// A transport that first does the server's side of the handshake; null when OpenSSL
    /// cannot make a session (the socket is then closed).
    std::unique_ptr<Transport> wrap(int socket) const;

private:
    explicit TlsContext(ssl_ctx_st* context) : m_context(context) {}
    ssl_ctx_st* m_context;
};
