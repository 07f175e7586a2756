#include "runtime/buffer.h"

#include "os/file.h"
#include "os/program.h"
#include "os/resources.h"
#include "runtime/broadcast_queue.h"
#include "runtime/heap.h"
#include "runtime/log.h"
#include "runtime/path.h"
#include "runtime/process.h"
#include "runtime/user.h"

#include <utility>

namespace kelo {
namespace {

constexpr uint32_t memory_left_to_others = 4000;
constexpr int exit_no_memory = -16;
constexpr unsigned monitor_share = 8;

// How the log shows that a buffer is in a queue.
constexpr unsigned state_queued = 0x2108;

std::span<buffer> pool;
bufqueue free_queue;

uintptr_t offset_in_pool(const buffer* buf)
{
    return reinterpret_cast<uintptr_t>(buf) - reinterpret_cast<uintptr_t>(pool.data());
}

bool within_pool(const buffer* buf)
{
    return offset_in_pool(buf) < pool.size_bytes();
}

bool is_pool_buffer(const buffer* buf)
{
    return within_pool(buf) && offset_in_pool(buf) % sizeof(buffer) == 0;
}

void report_refused(const bufqueue& queue, const buffer* buf, const std::source_location& where)
{
    netlog("!File %s, Line %d", where.file_name(), where.line());
    if (!is_pool_buffer(buf))
        return;
    netlog("!buffer %p queue %p (%d) inq %x", buf, &queue, queue.count, state_queued);
    netlog("!Was previously inserted in File %s, Line %d", buf->stamp.file_name(), buf->stamp.line());
}

// Stops at a segment that is not the chain's to free: leaking the rest is better than corrupting the pool.
void chain_free(buffer* head, const std::source_location& where)
{
    for (buffer* segment = head->next_segment; segment && segment != head && checkbuf(segment, "freesbuf 2");) {
        if (!segment->chained)
            netlog("!Buffer not segmented: File %s Line %d", segment->stamp.file_name(), segment->stamp.line());
        freebuf(std::exchange(segment, segment->next_segment), where);
    }
    if (!head->chained)
        netlog("!Buffer %p not segmented: File %s Line %d", head, head->stamp.file_name(), head->stamp.line());
    freebuf(head, where);
}

[[noreturn]] void pool_exhausted(const std::source_location& where)
{
    if (File file("buffer.txt", FileMode::write); file)
        buf_list(&file);
    netlog("!getbuf() failed File %s Line %d failed", where.file_name(), where.line());
    os_exit(1);
}

} // namespace

void buf_init(unsigned min, unsigned wanted)
{
    const uint32_t memory = freemem();
    const size_t fit = (memory - std::min(memory, memory_left_to_others)) / nominal_buffer_size;
    const size_t count = std::min<size_t>(wanted, fit);
    mem_free(pool.data());
    auto* buffers = static_cast<buffer*>(fit > min ? mem_alloc(count * sizeof(buffer)) : nullptr);
    if (!buffers)
        os_exit(exit_no_memory);

    pool = {buffers, count};
    std::uninitialized_default_construct(pool.begin(), pool.end());
    qinit(free_queue);
    mon_init(count / monitor_share);
    for (buffer& buf : pool)
        freebuf(&buf);
}

void buf_release()
{
    mem_free(pool.data());
    pool = {};
    qinit(free_queue);
    mon_init(0);
}

unsigned buf_avail()
{
    return free_queue.count;
}

unsigned buf_total()
{
    return pool.size();
}

buffer* getbuf(std::source_location where)
{
    buffer* buf = qread(free_queue, where);
    if (!buf)
        pool_exhausted(where);
    buf->next_segment = nullptr;
    buf->l2 = nullptr;
    buf->readers = buf->length = 0;
    buf->address_length = buf->control = buf->port = buf->kind = 0;
    buf->chained = false;
    return buf;
}

buffer* sgetbuf_quiet(unsigned reserve, std::source_location where)
{
    return buf_avail() > reserve ? getbuf(where) : nullptr;
}

buffer* sgetbuf(unsigned reserve, std::source_location where)
{
    if (buffer* buf = sgetbuf_quiet(reserve, where))
        return buf;
    const unsigned available = buf_avail();
    netlog("No buffer (%d) min %d", available, reserve);
    netlog("!sgetbuf(%d) File %s Line %d failed. %d Buffers", reserve, where.file_name(), where.line(), available);
    return nullptr;
}

buffer* getbuf_wait(unsigned reserve, std::source_location where)
{
    buffer* buf = sgetbuf(reserve, where);
    while (!buf) {
        task_switch();
        // What is kept back serves the traffic that a reset of the node ends.
        buf = sgetbuf_quiet(proc_ending() ? 0 : reserve, where);
    }
    return buf;
}

bool freebuf(buffer* buf, std::source_location where)
{
    return qwrite(free_queue, buf, where);
}

bool freesbuf(buffer* head, std::source_location where)
{
    if (!checkbuf(head, "freesbuf")) {
        netlog("!Called by %s Line %d", where.file_name(), where.line());
        return false;
    }
    if (!head->chained) {
        netlog("!Buffer is not segmented:  File %s, Line %d ", where.file_name(), where.line());
        netlog("!Was previously allocated: File %s, Line %d", head->stamp.file_name(), head->stamp.line());
    }
    chain_free(head, where);
    return true;
}

void buf_discard(buffer* buf, std::source_location where)
{
    if (!buf)
        return;
    if (is_pool_buffer(buf) && buf->chained)
        freesbuf(buf, where);
    else
        freebuf(buf, where);
}

bool checkbuf(const buffer* buf, const char* name)
{
    if (!within_pool(buf)) {
        netlog("!%s:no buffer pointer: %p", name, buf);
        return false;
    }
    if (!is_pool_buffer(buf)) {
        netlog("!%s:Buffer alignment wrong", name);
        return false;
    }
    if (buf->queued) {
        // The log may take this very buffer for its listeners.
        const std::source_location stamp = buf->stamp;
        netlog("!%s:Buffer already in Queue", name);
        netlog("!Was written in File %s, Line %d", stamp.file_name(), stamp.line());
        return false;
    }
    return true;
}

void qinit(bufqueue& queue)
{
    queue = {};
}

bool qwrite(bufqueue& queue, buffer* buf, std::source_location where)
{
    if (!checkbuf(buf, "qwrite")) {
        report_refused(queue, buf, where);
        return false;
    }
    buf->stamp = where;
    buf->queued = true;
    buf->link = nullptr;
    (queue.count == 0 ? queue.head : queue.tail->link) = buf;
    queue.tail = buf;
    ++queue.count;
    return true;
}

buffer* qread(bufqueue& queue, std::source_location where)
{
    if (queue.count == 0)
        return nullptr;
    buffer* buf = queue.head;
    if (!is_pool_buffer(buf)) {
        netlog("!Invalid Queue %p, n = %d, next = %p [%p,%p]", &queue, queue.count, buf, pool.data(),
               pool.data() + pool.size());
        return nullptr;
    }
    queue.head = std::exchange(buf->link, nullptr);
    --queue.count;
    buf->queued = false;
    buf->taker = proc_current();
    buf->stamp = where;
    return buf;
}

void qclear(bufqueue& queue, std::source_location where)
{
    while (buffer* buf = qread(queue, where))
        buf_discard(buf, where);
}

void buf_list(File* file)
{
    if (pool.empty())
        return;
    std::string listing = "Nr. O File       Line\n";
    for (const buffer& buf : pool)
        if (!buf.queued)
            listing += formatted("%3ld %c %-10.10s %4d %p\r", &buf - pool.data(), 'R', path_base(buf.stamp.file_name()),
                                 buf.stamp.line(), buf.taker->id);
    if (file)
        file->write(listing);
    else
        user_print(listing);
}

[[gnu::no_sanitize_address, gnu::noinline]] void stkdump()
{
    constexpr size_t words_a_line = 8;
    std::array<uint32_t, 4 * words_a_line> words;
    const auto* stack = static_cast<const volatile uint32_t*>(__builtin_frame_address(0));
    for (uint32_t& word : words)
        word = *stack++;
    for (size_t first = 0; first < words.size(); first += words_a_line) {
        const uint32_t* w = &words[first];
        netlog_reset();
        netlog("!STK %08p %08p %08p %08p %08p %08p %08p %08p", w[0], w[1], w[2], w[3], w[4], w[5], w[6], w[7]);
    }
}

} // namespace kelo
