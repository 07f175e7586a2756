// The input is the size of the output buffer, then a format, which gets arguments of every kind, then a few bound ones.
#include "kernel/portable/formatter.h"

#include "tests/support/kernel/environments.h"

#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

using namespace wrapzo;

namespace {

// Goes round a few awkward values of each type.
class AwkwardArguments final : public FormatArguments {
public:
    bool offers(ArgumentKind) const override { return true; }
    std::uint32_t next_32() override { return pick<std::uint32_t>({0, 0x7FFFFFFF, 0x80000000, 'x'}); }
    std::uint64_t next_64() override { return pick<std::uint64_t>({0, UINT64_MAX, 1ULL << 63}); }
    double next_double() override
    {
        return pick({1e308, -0.5, Limits::quiet_NaN(), Limits::infinity(), Limits::min()});
    }
    const void* next_pointer() override { return pick<const void*>({nullptr, u"short", long_text_.c_str()}); }

private:
    using Limits = std::numeric_limits<double>;

    template <typename Value>
    Value pick(std::initializer_list<Value> values)
    {
        return values.begin()[turn_++ % values.size()];
    }

    std::u16string long_text_ = std::u16string(2000, 0x4141);
    std::size_t turn_ = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::string format(data + 1, data + size);
    std::vector<char> buffer(data[0] * data[0] + 1);
    TextSink out(buffer);
    AwkwardArguments arguments;
    append_formatted(out, foreign, format.c_str(), arguments);
    append_printf(out, english, format.c_str(), "text", 7, -5'000'000'000LL, 0.5, u"wide");
    append_expanded(out, english, format.c_str());
    if (std::strlen(buffer.data()) != static_cast<std::size_t>(out.length()))
        std::abort();
    return 0;
}
