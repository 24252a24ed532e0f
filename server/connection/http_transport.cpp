/*
 * Moves bytes over a connected socket, either directly or through OpenSSL, and folds the outcomes
 * of both into one set of statuses, so a caller need not know which kind it holds. A status that
 * asks to wait names the direction to poll for before repeating the call. TlsContext loads the
 * certificate and key once, then wraps sockets into TLS transports, whose handshake must be done
 * before data can flow. writeAll builds on the single-step write and polls until the whole buffer
 * is taken, the peer stalls or the connection fails.
 */
#include "server/connection/http_transport.h"

#include <cerrno>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Must run right after the system call, while errno is still its own. Zero means end of stream,
// which holds for recv only when the requested size is not zero.
IoResult socketResult(ssize_t n) {
    if (n > 0)
        return {IoStatus::Done, static_cast<std::size_t>(n)};
    if (n == 0)
        return {IoStatus::Closed, 0};
    // An interrupted call moved no bytes, so it is retried like one that would block.
    if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)
        return {IoStatus::WantRead, 0};
    return {IoStatus::Failed, 0};
}

class TlsTransport final : public Transport {
public:
    TlsTransport(int socket, SSL* ssl) : Transport(socket), m_ssl(ssl) {}
    // SSL_free leaves the descriptor open, since SSL_set_fd does not hand over ownership; the base
    // destructor, which runs afterwards, closes it.
    ~TlsTransport() override { SSL_free(m_ssl); }

    IoResult handshake() override {
        // SSL_get_error also looks at the thread's error queue, so an entry left by another
        // connection would spoil this result.
        ERR_clear_error();
        errno = 0;
        return result(SSL_accept(m_ssl), 0);
    }
    IoResult read(char* data, std::size_t size) override {
        ERR_clear_error();
        errno = 0;
        std::size_t bytes = 0;
        const int returned = SSL_read_ex(m_ssl, data, size, &bytes);
        return result(returned, bytes);
    }
    IoResult write(const char* data, std::size_t size) override {
        ERR_clear_error();
        std::size_t bytes = 0;
        const int returned = SSL_write_ex(m_ssl, data, size, &bytes);
        return result(returned, bytes);
    }
    // Sends the close notice without waiting for the peer's, then ends the TCP direction; the
    // reverse order would leave no way to send the notice.
    void shutdownWrite() override {
        ERR_clear_error();
        SSL_shutdown(m_ssl);
        Transport::shutdownWrite();
    }

private:
    IoResult result(int returned, std::size_t bytes) {
        if (returned == 1)
            return {IoStatus::Done, bytes};
        // The direction comes from TLS, not from the call: a read may need the socket writable,
        // and a write may need it readable.
        switch (SSL_get_error(m_ssl, returned)) {
        case SSL_ERROR_WANT_READ:
            return {IoStatus::WantRead, 0};
        case SSL_ERROR_WANT_WRITE:
            return {IoStatus::WantWrite, 0};
        case SSL_ERROR_ZERO_RETURN:
            return {IoStatus::Closed, 0};
        case SSL_ERROR_SYSCALL:
            // A peer that closes its socket without a close notice, as many do.
            return {ERR_peek_error() == 0 && (errno == 0 || errno == ECONNRESET) ? IoStatus::Closed
                                                                                 : IoStatus::Failed,
                    0};
        default:
            return {IoStatus::Failed, 0};
        }
    }

    SSL* m_ssl;
};

} // namespace

Transport::Transport(int socket) : m_socket(socket) {}

Transport::~Transport() {
    ::close(m_socket);
}

IoResult Transport::read(char* data, std::size_t size) {
    return socketResult(::recv(m_socket, data, size, 0));
}

IoResult Transport::write(const char* data, std::size_t size) {
    // MSG_NOSIGNAL turns a write to a closed peer into an error instead of a SIGPIPE that would
    // end the process.
    IoResult result = socketResult(::send(m_socket, data, size, MSG_NOSIGNAL));
    if (result.status == IoStatus::WantRead)
        result.status = IoStatus::WantWrite;
    return result;
}

void Transport::shutdownWrite() {
    ::shutdown(m_socket, SHUT_WR);
}

// The stall limit applies to each wait, not to the whole transfer: if 4 of 10 bytes are taken, the
// other 6 get a fresh limit. Empty data succeeds without a write.
bool writeAll(Transport& transport, std::string_view data, std::chrono::milliseconds stall) {
    while (!data.empty()) {
        const IoResult result = transport.write(data.data(), data.size());
        if (result.status == IoStatus::Done) {
            data.remove_prefix(result.bytes);
            continue;
        }
        if (result.status != IoStatus::WantRead && result.status != IoStatus::WantWrite)
            return false;
        pollfd waiting{transport.socket(),
                       static_cast<short>(result.status == IoStatus::WantRead ? POLLIN : POLLOUT),
                       0};
        int ready = 0;
        do
            ready = ::poll(&waiting, 1, static_cast<int>(stall.count()));
        while (ready < 0 && errno == EINTR);
        // Zero is a timeout. Socket errors also make poll return a positive count, and the next
        // write then reports them.
        if (ready <= 0)
            return false;
    }
    return true;
}

std::unique_ptr<TlsContext> TlsContext::load(const std::string& certFile,
                                             const std::string& keyFile, std::string& error) {
    SSL_CTX* context = SSL_CTX_new(TLS_server_method());
    if (context == nullptr) {
        error = "cannot set up TLS";
        return nullptr;
    }
    SSL_CTX_set_min_proto_version(context, TLS1_2_VERSION);
    SSL_CTX_set_options(context, SSL_OP_NO_RENEGOTIATION | SSL_OP_NO_COMPRESSION);
    // A write may be cut short and repeated from a moved buffer; an idle connection keeps
    // no buffers.
    SSL_CTX_set_mode(context, SSL_MODE_ENABLE_PARTIAL_WRITE | SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER |
                                  SSL_MODE_RELEASE_BUFFERS);
    if (SSL_CTX_use_certificate_chain_file(context, certFile.c_str()) != 1 ||
        SSL_CTX_use_PrivateKey_file(context, keyFile.c_str(), SSL_FILETYPE_PEM) != 1 ||
        SSL_CTX_check_private_key(context) != 1) {
        // Leaves no stale errors on this thread for later TLS calls.
        ERR_clear_error();
        SSL_CTX_free(context);
        error = "cannot load the TLS certificate or key";
        return nullptr;
    }
    return std::unique_ptr<TlsContext>(new TlsContext(context));
}

TlsContext::~TlsContext() {
    SSL_CTX_free(m_context);
}

// Takes over the socket even on failure, when it is closed here. Each SSL holds its own reference
// to the context, so a transport may outlive this object.
std::unique_ptr<Transport> TlsContext::wrap(int socket) const {
    SSL* ssl = SSL_new(m_context);
    if (ssl == nullptr || SSL_set_fd(ssl, socket) != 1) {
        SSL_free(ssl);
        ::close(socket);
        return nullptr;
    }
    return std::make_unique<TlsTransport>(socket, ssl);
}
