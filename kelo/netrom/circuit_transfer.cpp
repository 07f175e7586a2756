#include "netrom/circuit_transfer.h"

#include "ax25/frame.h"
#include "command/node_config.h"
#include "netrom/node_table.h"
#include "os/clock.h"
#include "runtime/log.h"
#include "runtime/process.h"

#include <utility>

namespace kelo {
namespace {

// A frame is taken while fewer than the first are queued, and its pieces may fill the queue up to the second.
constexpr unsigned send_queue_limit = 61;
constexpr unsigned send_queue_capacity = 63;

constexpr unsigned piece_reserve = 10;
constexpr unsigned receive_reserve = 65;

// So many packets that the owner has read are acknowledged without delay.
constexpr unsigned prompt_ack_threshold = 5;

const TransportParameters& settings = node_config.transport;

enum class Burst { window, single };

const buffer* first_unsent(const l4_circuit& circuit)
{
    const buffer* frame = circuit.send_queue.head;
    for (unsigned sent = circuit.outstanding(); frame && sent > 0; --sent)
        frame = frame->link;
    return frame;
}

void count_sent(link_stats& stats, const buffer& frame, Burst burst)
{
    if (burst == Burst::single) {
        stats.bytes_resent += frame.length;
        ++stats.t1_expiries;
    } else {
        stats.bytes_sent += frame.length;
        ++stats.frames_sent;
    }
}

void transmit(l4_circuit& circuit, Burst burst)
{
    if (circuit.state != CircuitState::connected || circuit.tt.queued)
        return;
    const unsigned limit = burst == Burst::single ? 1 : circuit.window;
    for (const buffer* frame = first_unsent(circuit); frame && circuit.outstanding() < limit; frame = frame->link) {
        if (!l4_sendpkt(circuit, Opcode::information, frame->control, frame->info()))
            return;
        count_sent(circuit.stats, *frame, burst);
        circuit.send_time = msclock();
        ++circuit.vs;
    }
}

// Cuts into pieces of one size, and a rest.
size_t piece_size(size_t length)
{
    return length > settings.paclen ? length / (length / settings.paclen + 1) : length;
}

void queue_piece(l4_circuit& circuit, buffer* frame, ByteView piece, uint8_t flags)
{
    set_information(*frame, pid_text, piece);
    frame->length = piece.size();
    frame->control = flags;
    qwrite(circuit.send_queue, frame);
}

// A sample is taken only where it is sure which transmission the acknowledgement answers.
void measure_round_trip(const l4_circuit& circuit, uint8_t acknowledged)
{
    const uint32_t sample = msclock() - circuit.send_time;
    if (acknowledged == circuit.vs && acknowledged != circuit.va && circuit.retries == 0 && sample < settings.tfrack)
        node_rttupdate(circuit.far_node(), sample);
}

void advance_window(l4_circuit& circuit, const nr_header& header)
{
    measure_round_trip(circuit, header.rx_sequence);
    circuit.retries = 0;
    for (unsigned due = sequence_distance(circuit.va, header.rx_sequence); due > 0 && circuit.send_queue.head; --due) {
        buf_discard(qread(circuit.send_queue));
        ++circuit.va;
        circuit.acknowledged_at = msclock();
        proc_trigger(circuit.owner);
    }

    circuit.one_at_a_time = header.has(flag_nak);
    // After going back we may be acknowledged beyond what we have sent again.
    const bool overtaken = circuit.outstanding() > circuit.window;
    if (overtaken && !circuit.one_at_a_time)
        netlog("%a txi = %02x", circuit.remote_node, circuit.va);
    if (overtaken || circuit.one_at_a_time)
        circuit.vs = circuit.va;
    l4_transmit(circuit);
}

// Every acknowledgement counts as an answer, so a peer that answers each packet that we try without taking any would
// hold the circuit for ever. Once the owner has asked to disconnect, a peer that has taken nothing for three busy
// delays since then, or since the last packet it took, is not waited for any longer.
bool takes_nothing_more(const l4_circuit& circuit)
{
    return circuit.closing && clock_reached(msclock(), circuit.acknowledged_at + settings.busy_patience());
}

void process_acknowledgement(l4_circuit& circuit, const nr_header& header)
{
    if (circuit.state != CircuitState::connected)
        return;
    l4_keep_alive(circuit);
    if (circuit.send_queue.count == 0) {
        if (circuit.out_of_sequence.count == 0) {
            circuit.retries = 0;
            timer_stop(circuit.tb);
        }
        return;
    }
    if (sequence_distance(circuit.va, header.rx_sequence) <= circuit.window)
        advance_window(circuit, header);
    if (circuit.send_queue.count != 0) {
        if (takes_nothing_more(circuit))
            l4_disc(circuit);
        return;
    }
    timer_stop(circuit.tb);
    if (circuit.closing)
        l4_disc(circuit);
}

bool stays_busy_while_closing(const l4_circuit& circuit, const nr_header& header)
{
    const uint32_t patience = settings.busy_patience();
    return circuit.state == CircuitState::connected && circuit.closing && header.has(flag_choke) &&
           clock_reached(msclock(), circuit.closing_since + patience);
}

void note_choke(l4_circuit& circuit, const nr_header& header)
{
    if (header.has(flag_choke))
        timer_start(circuit.tt, settings.bsydelay);
    else
        timer_stop(circuit.tt);
}

void update_choking(l4_circuit& circuit)
{
    const unsigned waiting = circuit.rx_queue.count;
    circuit.choking = waiting >= 2U * circuit.window || buf_avail() < waiting + receive_reserve;
}

void deliver_reassembly(l4_circuit& circuit)
{
    qwrite(circuit.rx_queue, std::exchange(circuit.reassembly, nullptr));
    proc_trigger(circuit.owner);
}

void reassemble(l4_circuit& circuit, OwnedBuffer packet, bool more_follows)
{
    const ByteView data = packet_data(*packet);
    const size_t so_far = circuit.reassembly ? circuit.reassembly->received_info().size() : 0;
    if (so_far + data.size() > max_info_length) {
        netlog("Reassembly resulted in too long Frame (%d + %d)", so_far, data.size());
        deliver_reassembly(circuit);
    }
    if (circuit.reassembly) {
        append_information(*circuit.reassembly, data);
    } else {
        set_information(*packet, pid_text, data);
        circuit.reassembly = packet.release();
    }
    if (!more_follows)
        deliver_reassembly(circuit);
}

// The retry timer asks for what is missing before it.
void hold_early_packet(l4_circuit& circuit, OwnedBuffer packet)
{
    if (circuit.out_of_sequence.count < circuit.window / 2U)
        qwrite(circuit.out_of_sequence, packet.release());
    if (!circuit.tb.queued)
        timer_start(circuit.tb, node_rto(circuit.far_node()));
}

void receive(l4_circuit& circuit, OwnedBuffer packet)
{
    const nr_header header = read_header(*packet);
    const size_t size = packet_data(*packet).size();
    if (sequence_distance(circuit.vr, header.tx_sequence) > circuit.window) {
        netlog("Frame fm %a discarded %02x (%02x)", circuit.remote_user, header.tx_sequence, circuit.vr);
        circuit.stats.bytes_discarded += size;
        --circuit.vr_acked;
        return;
    }
    process_acknowledgement(circuit, header);
    update_choking(circuit);

    const bool in_turn = header.tx_sequence == circuit.vr;
    if (in_turn && buf_avail() > circuit.rx_queue.count + receive_reserve) {
        circuit.stats.bytes_accepted += size;
        reassemble(circuit, std::move(packet), header.has(flag_more));
        ++circuit.vr;
        return;
    }
    circuit.stats.bytes_discarded += size;
    if (!in_turn)
        hold_early_packet(circuit, std::move(packet));
}

void retry_early_packets(l4_circuit& circuit)
{
    for (bool advanced = true; advanced;) {
        const uint8_t expected = circuit.vr;
        for (unsigned held = circuit.out_of_sequence.count; held > 0; --held)
            receive(circuit, OwnedBuffer(qread(circuit.out_of_sequence)));
        advanced = circuit.vr != expected;
    }
}

void schedule_acknowledgement(l4_circuit& circuit)
{
    if (sequence_distance(circuit.vr_acked, circuit.vr) > circuit.rx_queue.count + prompt_ack_threshold)
        timer_start(circuit.ta, 0);
    else if (!circuit.ta.queued)
        timer_start(circuit.ta, settings.tack);
}

// Tells the peer at once when he may send again.
void release_choke(l4_circuit& circuit)
{
    if (!circuit.choking || circuit.rx_queue.count >= circuit.window)
        return;
    update_choking(circuit);
    if (circuit.choking)
        return;
    --circuit.vr_acked;
    timer_start(circuit.ta, 0);
}

} // namespace

bool l4_send(l4_circuit& circuit, buffer* frame)
{
    if (!circuit.in_use() || circuit.state == CircuitState::disconnecting) {
        buf_discard(frame);
        return true;
    }
    ByteView rest = frame->info();
    const size_t piece = piece_size(rest.size());
    const size_t extra_pieces = rest.empty() ? 0 : (rest.size() - 1) / piece;
    const unsigned queued = circuit.send_queue.count;
    if (queued >= send_queue_limit || queued + extra_pieces >= send_queue_capacity)
        return false;
    if (extra_pieces != 0 && buf_avail() < extra_pieces + piece_reserve)
        return false;

    for (; rest.size() > piece; rest = rest.subspan(piece))
        queue_piece(circuit, getbuf(), rest.first(piece), flag_more);
    queue_piece(circuit, frame, rest, 0);
    l4_transmit(circuit);
    return true;
}

buffer* l4_recv(l4_circuit& circuit)
{
    if (circuit.owed != Indication::none && buf_avail() != 0)
        l4_indicate(circuit, circuit.owed);
    buffer* entry = qread(circuit.rx_queue);
    if (!circuit.in_use())
        return entry;
    if (entry && !entry->is_indication())
        schedule_acknowledgement(circuit);
    release_choke(circuit);
    return entry;
}

void l4_transmit(l4_circuit& circuit)
{
    transmit(circuit, circuit.one_at_a_time ? Burst::single : Burst::window);
}

void l4_take_information(l4_circuit& circuit, OwnedBuffer packet)
{
    if (stays_busy_while_closing(circuit, read_header(*packet)))
        return l4_disc(circuit);
    note_choke(circuit, read_header(*packet));
    receive(circuit, std::move(packet));
    retry_early_packets(circuit);
    schedule_acknowledgement(circuit);
}

void l4_take_acknowledgement(l4_circuit& circuit, const nr_header& header)
{
    if (stays_busy_while_closing(circuit, header))
        return l4_disc(circuit);
    note_choke(circuit, header);
    process_acknowledgement(circuit, header);
    retry_early_packets(circuit);
}

void l4_acknowledge(l4_circuit& circuit)
{
    const uint8_t next_number = circuit.vs;
    transmit(circuit, Burst::window);
    const bool carried_by_information = circuit.vs != next_number;
    if (!carried_by_information && (circuit.vr_acked != circuit.vr || circuit.out_of_sequence.count != 0))
        l4_sendpkt(circuit, Opcode::information_ack);
}

void l4_recover(l4_circuit& circuit)
{
    const ax25_addr& node = circuit.far_node();
    if (circuit.out_of_sequence.count != 0) {
        l4_sendpkt(circuit, Opcode::information_ack, flag_nak);
        timer_start(circuit.tb, node_rto(node));
        return;
    }
    circuit.vs = circuit.va;
    circuit.one_at_a_time = true;
    l4_transmit(circuit);
    netlog("Timeout with %a after %ld ms", node, node_rto(node));
    node_rttupdate(node, settings.tfrack);
}

void l4_probe_busy_peer(l4_circuit& circuit)
{
    circuit.vs = circuit.va;
    transmit(circuit, Burst::single);
}

} // namespace kelo
