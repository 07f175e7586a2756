// Diagnostic dumps. They run when a program has crashed, so they allocate nothing and test memory before reading it.
#include "wrapzo/errors.h"

#include "kernel/handles.h"
#include "kernel/portable/code_page.h"
#include "kernel/portable/text_sink.h"
#include "wrapzo/paths.h"

#include <algorithm>
#include <cstring>
#include <optional>

namespace wrapzo {
namespace {

using Address = DWORD;

// The characters, terminator included, that must be free for a line to be begun.
constexpr std::size_t line_room = 50;
constexpr std::size_t first_stack_line_room = 56;
constexpr std::size_t stack_line_room = 58;

constexpr int bytes_per_line = 8;
constexpr int words_per_line = 4;
constexpr Address word_bytes = sizeof(DWORD);
constexpr Address highest_low_module = 0x10000000;

constexpr int code_bytes = 16;
constexpr int top_words = 16;
constexpr int bottom_words = 4;
constexpr int wanted_module_hits = 6;
constexpr int context_words = 4;
constexpr int most_context_lines = 16;

struct ExceptionName {
    DWORD code;
    const char* name;
};

constexpr ExceptionName exception_names[] = {
    {STATUS_GUARD_PAGE_VIOLATION, "guard page violation"},
    {STATUS_DATATYPE_MISALIGNMENT, "datatype misalignment"},
    {STATUS_BREAKPOINT, "breakpoint"},
    {STATUS_SINGLE_STEP, "single step"},
    {STATUS_ACCESS_VIOLATION, "access violation"},
    {STATUS_IN_PAGE_ERROR, "in page error"},
    {STATUS_INVALID_HANDLE, "invalid handle"},
    {STATUS_NO_MEMORY, "no memory"},
    {STATUS_ILLEGAL_INSTRUCTION, "illegal instruction"},
    {STATUS_NONCONTINUABLE_EXCEPTION, "noncontinuable exception"},
    {STATUS_INVALID_DISPOSITION, "invalid disposition"},
    {STATUS_ARRAY_BOUNDS_EXCEEDED, "array bounds exceeded"},
    {STATUS_FLOAT_DENORMAL_OPERAND, "float denormal operand"},
    {STATUS_FLOAT_DIVIDE_BY_ZERO, "float divide by zero"},
    {STATUS_FLOAT_INEXACT_RESULT, "float inexact result"},
    {STATUS_FLOAT_INVALID_OPERATION, "float invalid operation"},
    {STATUS_FLOAT_OVERFLOW, "float overflow"},
    {STATUS_FLOAT_STACK_CHECK, "float stack check"},
    {STATUS_FLOAT_UNDERFLOW, "float underflow"},
    {STATUS_INTEGER_DIVIDE_BY_ZERO, "integer divide by zero"},
    {STATUS_INTEGER_OVERFLOW, "integer overflow"},
    {STATUS_PRIVILEGED_INSTRUCTION, "privileged instruction"},
    {STATUS_STACK_OVERFLOW, "stack overflow"},
    {STATUS_CONTROL_C_EXIT, "control+c exit"},
};

Address address_of(const void* pointer)
{
    return reinterpret_cast<Address>(pointer);
}

bool has_room(const TextSink& out, std::size_t chars = line_room)
{
    return out.room() + 1 >= chars;
}

// All zero for an address that is not allocated.
MEMORY_BASIC_INFORMATION region_at(Address address)
{
    MEMORY_BASIC_INFORMATION region = {};
    if (!VirtualQuery(reinterpret_cast<const void*>(address), &region, sizeof region) || region.State == MEM_FREE)
        return {};
    return region;
}

bool is_readable(Address address)
{
    const MEMORY_BASIC_INFORMATION region = region_at(address);
    return region.State == MEM_COMMIT && !(region.Protect & (PAGE_NOACCESS | PAGE_GUARD | PAGE_EXECUTE));
}

template <typename Value>
std::optional<Value> peek(Address address)
{
    if (!is_readable(address) || !is_readable(address + sizeof(Value) - 1))
        return std::nullopt;
    Value value;
    std::memcpy(&value, reinterpret_cast<const void*>(address), sizeof value);
    return value;
}

// What an address points into.
struct Allocation {
    explicit Allocation(Address address) : base(address_of(region_at(address).AllocationBase))
    {
        if (base != 0)
            GetModuleFileNameA(reinterpret_cast<HMODULE>(base), module_path, MAX_PATH);
    }

    bool is_module() const { return *module_path != '\0'; }
    const char* module_name() const { return BvGetFileNamePtrA(module_path); }

    Address base;
    char module_path[MAX_PATH + 1] = {};
};

void write_word(TextSink& out, std::optional<DWORD> word)
{
    if (word)
        out.print("%08lX ", *word);
    else
        out.append("........ ");
}

void dump_bytes(TextSink& out, Address address, int count)
{
    for (; count > 0 && has_room(out); count -= bytes_per_line, address += bytes_per_line) {
        FixedText<bytes_per_line + 1> characters;
        out.print(" %08lX: ", address);
        for (int column = 0; column < std::min(count, bytes_per_line); ++column) {
            const std::optional<BYTE> byte = peek<BYTE>(address + column);
            if (byte)
                out.print("%02X ", *byte);
            else
                out.append(".. ");
            characters.append(printable(byte.value_or(0)));
        }
        out.append(' ', 3 * characters.room()).append(characters.c_str()).append("\r\n");
    }
}

// Writes the line without its first character, and returns the word's BV_STACK_ flag.
DWORD write_stack_line(TextSink& out, Address address)
{
    const std::optional<DWORD> word = peek<DWORD>(address);
    const Allocation target(word.value_or(0));
    out.print("%08lX: ", address);
    write_word(out, word);
    if (target.base != 0)
        out.print(" %08lX + %lX ", target.base, *word - target.base);
    if (target.is_module())
        out.print("(%s)", target.module_name());
    out.append("\r\n");

    if (!target.is_module())
        return word ? 0 : BV_STACK_UNREADABLE;
    return target.base <= highest_low_module ? BV_STACK_LOW_MODULE : BV_STACK_HIGH_MODULE;
}

struct StackFindings {
    DWORD flags = 0;
    int module_hits = 0;
};

StackFindings dump_stack(TextSink& out, Address address, int count)
{
    StackFindings findings;
    for (int line = 0; line < count && has_room(out, line == 0 ? first_stack_line_room : stack_line_room); ++line) {
        const DWORD flag = write_stack_line(out.append(' '), address + line * word_bytes);
        findings.flags |= flag;
        findings.module_hits += flag == BV_STACK_LOW_MODULE;
    }
    return findings;
}

// Picks the likely return addresses, and the arguments behind those of the program, out of the deeper stack.
void scan_stack(TextSink& out, Address address, Address end, int module_hits)
{
    int context_wanted = 0;
    int context_lines = 0;
    for (; address < end && module_hits < wanted_module_hits && has_room(out); address += word_bytes) {
        FixedText<2 * MAX_PATH> line;
        const DWORD flag = write_stack_line(line, address);
        if (flag != 0)
            out.append('>').append(line.c_str());
        else if (context_wanted > 0 && context_lines++ < most_context_lines)
            out.append(' ').append(line.c_str());
        if (flag == BV_STACK_UNREADABLE)
            return;
        module_hits += flag == BV_STACK_LOW_MODULE;
        context_wanted = flag == BV_STACK_LOW_MODULE ? context_words : std::max(context_wanted - 1, 0);
    }
}

class ExceptionReport {
public:
    ExceptionReport(TextSink& out, const char* thread_name, const EXCEPTION_POINTERS& exception)
        : out_(out), thread_name_(thread_name), record_(*exception.ExceptionRecord), context_(*exception.ContextRecord)
    {}

    void write(DWORD sections)
    {
        static constexpr std::pair<DWORD, void (ExceptionReport::*)()> writers[] = {
            {BV_DUMP_EXCEPTION, &ExceptionReport::exception}, {BV_DUMP_MODULE, &ExceptionReport::module_line},
            {BV_DUMP_THREAD, &ExceptionReport::thread},       {BV_DUMP_REGISTERS, &ExceptionReport::registers},
            {BV_DUMP_CODE, &ExceptionReport::code},           {BV_DUMP_STACK, &ExceptionReport::stack},
        };
        for (const auto& [section, writer] : writers) {
            if (sections != 0 && !(sections & section))
                continue;
            (this->*writer)();
            if (!has_room(out_))
                return;
        }
    }

private:
    void exception()
    {
        const auto known = std::ranges::find(exception_names, record_.ExceptionCode, &ExceptionName::code);
        out_.print("Exception 0x%lX (%s)", record_.ExceptionCode,
                   known == std::end(exception_names) ? "Unknown Type" : known->name);
        if (record_.ExceptionCode == STATUS_ACCESS_VIOLATION)
            out_.print(" %s:0x%lX", record_.ExceptionInformation[0] ? "WRITE" : "READ",
                       record_.ExceptionInformation[1]);
        out_.print(" IP:0x%lX\r\n", address_of(record_.ExceptionAddress));
    }

    void module_line()
    {
        const Address address = address_of(record_.ExceptionAddress);
        if (const Allocation place(address); place.is_module())
            out_.print("In Module '%s' at Address 0x%lX + 0x%lX\r\n", place.module_name(), place.base,
                       address - place.base);
    }

    void thread()
    {
        const MEMORY_BASIC_INFORMATION region = region_at(context_.Esp);
        stack_end_ = address_of(region.BaseAddress) + region.RegionSize;
        out_.print("Thread: %s ID=0x%lX Stack=0x%lX-0x%lX\r\n", or_empty(thread_name_), GetCurrentThreadId(),
                   address_of(region.AllocationBase), stack_end_);
    }

    void registers()
    {
        const CONTEXT& c = context_;
        out_.append("Registers:\r\n")
            .print(" EAX=%08lx CS=%04lx EIP=%08lx EFLGS=%08lx\r\n", c.Eax, c.SegCs, c.Eip, c.EFlags)
            .print(" EBX=%08lx SS=%04lx ESP=%08lx EBP=%08lx\r\n", c.Ebx, c.SegSs, c.Esp, c.Ebp)
            .print(" ECX=%08lx DS=%04lx ESI=%08lx FS=%04lx\r\n", c.Ecx, c.SegDs, c.Esi, c.SegFs)
            .print(" EDX=%08lx ES=%04lx EDI=%08lx GS=%04lx\r\n", c.Edx, c.SegEs, c.Edi, c.SegGs);
    }

    void code() { dump_bytes(out_.append("Bytes at CS:EIP:\r\n"), context_.Eip, code_bytes); }

    void stack()
    {
        const int remaining = stack_end_ > context_.Esp ? (stack_end_ - context_.Esp) / word_bytes : 0;
        const int dumped = remaining < top_words + bottom_words ? std::max(remaining, top_words) : top_words;
        const int module_hits = dump_stack(out_.append("Stack Dump:\r\n"), context_.Esp, dumped).module_hits;
        if (remaining <= dumped)
            return;
        const Address bottom = stack_end_ - bottom_words * word_bytes;
        scan_stack(out_, context_.Esp + top_words * word_bytes, bottom, module_hits);
        if (has_room(out_))
            dump_stack(out_.append("- - -\r\n"), bottom, bottom_words);
    }

    TextSink& out_;
    const char* thread_name_;
    const EXCEPTION_RECORD& record_;
    const CONTEXT& context_;
    Address stack_end_ = 0; // known once the thread's section is written
};

} // namespace
} // namespace wrapzo

using namespace wrapzo;

int WINAPI BvErrorHandler_DumpHex(LPSTR out, int out_chars, const void* address, int bytes)
{
    TextSink sink(out, out_chars);
    dump_bytes(sink, address_of(address), bytes);
    return sink.length();
}

int WINAPI BvErrorHandler_DumpHexDWords(LPSTR out, int out_chars, const DWORD* words, int count)
{
    TextSink sink(out, out_chars);
    for (Address address = address_of(words); count > 0 && has_room(sink); count -= words_per_line) {
        sink.print(" %08lX: ", address);
        for (int column = 0; column < std::min(count, words_per_line); ++column, address += word_bytes)
            write_word(sink, peek<DWORD>(address));
        sink.append("\r\n");
    }
    return sink.length();
}

int WINAPI BvErrorHandler_DumpStack(LPSTR out, int out_chars, const DWORD* stack, int count, DWORD* flags,
                                    int* module_hits)
{
    TextSink sink(out, out_chars);
    const StackFindings findings = dump_stack(sink, address_of(stack), count);
    store_optional(flags, findings.flags);
    store_optional(module_hits, findings.module_hits);
    return sink.length();
}

int WINAPI BvErrorHandler_DumpExceptionRecord(LPSTR out, int out_chars, LPCSTR thread_name,
                                              const EXCEPTION_POINTERS* exception, DWORD sections)
{
    TextSink sink(out, out_chars);
    if (exception && exception->ExceptionRecord && exception->ContextRecord)
        ExceptionReport(sink, thread_name, *exception).write(sections);
    return sink.length();
}
