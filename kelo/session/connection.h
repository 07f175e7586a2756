// Connection handles: one way to use an AX.25 link, a NetROM circuit or a TCP stream.
//
// A handle is bound until `l7_recv` hands out an end indication; disconnecting alone never frees it. From that moment
// it may belong to somebody else, so whoever has seen the end must not touch it again.
#pragma once

#include "runtime/buffer.h"
#include "runtime/callsign.h"

#include <optional>
#include <source_location>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kelo {

struct pcb;

// The state codes that callers test. A code is the number of the AX.25 state less one.
constexpr std::uint32_t l7_state_disconnected = 0;
constexpr std::uint32_t l7_state_setup = 1;
constexpr std::uint32_t l7_state_connected = 4;

struct l7_stat {
    std::uint32_t queued = 0;    // frames not yet sent
    std::uint32_t unacked = 0;   // frames sent and not yet acknowledged
    std::uint32_t rxwaiting = 0; // frames and indications waiting for `recv`
    std::uint32_t state = l7_state_disconnected;
    std::uint32_t retries = 0;
};

// The stations between the node and a peer, starting at the peer's end.
using ViaList = std::vector<ax25_addr>;

constexpr int any_port = -1;

// What a layer is told to set up an outgoing connection.
struct ConnectRequest {
    int port = any_port;
    ax25_addr target{};
    ax25_addr source{};                        // in whose name the connection is made
    ax25_addr own_call{};                      // the node's call as that station knows it
    pcb* owner = nullptr;                      // woken for frames and indications
    std::span<const std::string_view> words{}; // the target as it was typed, then an optional "v" and digipeaters
    std::span<const ax25_addr> via{};          // the way by which the source came
};

// The values are the letters that the listings show.
enum class Layer : char { free = 'F', ax25 = 'L', netrom = 'N', telnet = 'T' };

// The node's own call, whatever the connection.
ax25_addr l7_nodecall(void* object = nullptr);

// The operations of one layer on its connection objects. The defaults are those of a handle without a connection.
struct l7_methods {
    const char* name = "Free";
    Layer type = Layer::free;

    // A new connection object, or null.
    void* (*connect)(const ConnectRequest& request) = [](const ConnectRequest&) -> void* { return nullptr; };
    void (*accept)(void* object) = [](void*) {};
    void (*refuse)(void* object) = [](void*) {};
    void (*reset)(void* object) = [](void*) {};
    void (*disc)(void* object) = [](void*) {};

    // The next frame or indication, or null.
    buffer* (*recv)(void* object) = [](void*) -> buffer* { return nullptr; };
    // False leaves the buffer with the caller.
    bool (*send)(void* object, buffer* frame) = [](void*, buffer* frame) {
        freebuf(frame);
        return true;
    };
    bool (*cansend)(void* object) = [](void*) { return true; };
    // Without a connection one frame is said to wait, so that a reader goes on to learn that nothing will come.
    l7_stat (*status)(void* object) = [](void*) { return l7_stat{.rxwaiting = 1}; };

    void (*setowner)(void* object, pcb* owner) = [](void*, pcb*) {};
    pcb* (*owner)(void* object) = [](void*) -> pcb* { return nullptr; };

    int (*port)(void* object) = [](void*) { return 0; };
    ax25_addr (*peer)(void* object) = l7_nodecall;
    ax25_addr (*peercall)(void* object) = l7_nodecall;
    ax25_addr (*neighbour)(void* object) = l7_nodecall;
    ax25_addr (*mycall)(void* object) = l7_nodecall;    // the node's call as the peer knows it
    ax25_addr (*localcall)(void* object) = l7_nodecall; // the address that the peer connected to
    std::optional<ax25_addr> (*via)(void* object) = [](void*) { return std::optional<ax25_addr>(); };
    ViaList (*digis)(void* object) = [](void*) { return ViaList(); };

    std::string (*peername)(void* object) = [](void*) { return std::string(); }; // the neighbour
    std::string (*peerpath)(void* object) = [](void*) { return std::string(); }; // the peer and its via
    std::string (*printpeer)(void* object) = [](void*) {
        return std::string();
    }; // the peer for the operator's terminal
};

extern const l7_methods l7_free_methods;

struct l7_handle {
    const l7_methods* methods = &l7_free_methods;
    void* object = nullptr;

    bool is_free() const { return methods == &l7_free_methods; }
    Layer type() const { return methods->type; }
};

// Stands in for a connection that has ended. It is never bound.
extern l7_handle l7_null_handle;

// A handle as an argument. A null pointer is a fault of the program, which ends after logging the caller.
class CheckedHandle {
public:
    CheckedHandle(l7_handle* handle, std::source_location where = std::source_location::current());
    CheckedHandle(l7_handle& handle) : handle_(&handle) {}

    l7_handle& operator*() const { return *handle_; }
    l7_handle* operator->() const { return handle_; }

private:
    l7_handle* handle_;
};

// True when every operation is there; a gap is logged.
bool l7_checktype(const l7_methods& methods);

// True for the indications after which a connection is gone: busy, disconnected, link failure, frame reject by the
// peer.
bool l7_is_end(const buffer& received);

// The next frame or indication, or null; the caller frees it. An end indication frees the handle, and if that was the
// current user's, the session is left with the null handle.
buffer* l7_recv(CheckedHandle handle);

// As `l7_recv`, but waits up to `milliseconds` for something to come.
buffer* l7_recvwait(CheckedHandle handle, std::uint32_t milliseconds);

// Queues an information frame. False leaves the buffer with the caller.
bool l7_send(CheckedHandle handle, buffer* frame);

enum class TextSent { yes, no_buffer, refused };

// Sends up to 256 bytes as one frame of text, if more than `reserve` buffers are free.
TextSent l7_send_text(CheckedHandle handle, std::string_view text, unsigned reserve);

// The three letters that name a state code.
std::string_view l7_state_name(std::uint32_t state);

// "PEER", or "PEER v VIA".
std::string l7_path_text(const ax25_addr& peer, const std::optional<ax25_addr>& via);

// clang-format off
inline void l7_accept(CheckedHandle h) { h->methods->accept(h->object); }
inline void l7_refuse(CheckedHandle h) { h->methods->refuse(h->object); }
inline void l7_reset_connection(CheckedHandle h) { h->methods->reset(h->object); }
inline void l7_disc(CheckedHandle h) { h->methods->disc(h->object); }
inline bool l7_cansend(CheckedHandle h) { return h->methods->cansend(h->object); }
inline l7_stat l7_status(CheckedHandle h) { return h->methods->status(h->object); }
inline std::uint32_t l7_rxwaiting(CheckedHandle h) { return l7_status(h).rxwaiting; }
inline void l7_setowner(CheckedHandle h, pcb* owner) { h->methods->setowner(h->object, owner); }
inline pcb* l7_owner(CheckedHandle h) { return h->methods->owner(h->object); }
inline int l7_port(CheckedHandle h) { return h->methods->port(h->object); }
inline ax25_addr l7_peer(CheckedHandle h) { return h->methods->peer(h->object); }
inline ax25_addr l7_peercall(CheckedHandle h) { return h->methods->peercall(h->object); }
inline ax25_addr l7_neighbour(CheckedHandle h) { return h->methods->neighbour(h->object); }
inline ax25_addr l7_mycall(CheckedHandle h) { return h->methods->mycall(h->object); }
inline ax25_addr l7_localcall(CheckedHandle h) { return h->methods->localcall(h->object); }
inline std::optional<ax25_addr> l7_via(CheckedHandle h) { return h->methods->via(h->object); }
inline ViaList l7_digis(CheckedHandle h) { return h->methods->digis(h->object); }
inline std::string l7_peername(CheckedHandle h) { return h->methods->peername(h->object); }
inline std::string l7_peerpath(CheckedHandle h) { return h->methods->peerpath(h->object); }
inline std::string l7_printpeer(CheckedHandle h) { return h->methods->printpeer(h->object); }
// clang-format on

} // namespace kelo
