#include "imaging/blend_kernels.h"

#include "imaging/channels.h"

#include <cmath>
#include <cstdlib>

namespace wrapzo::imaging {
namespace {

// The blend modes for one width of working pixel. Each gives the result for the pixel `a` and the operand `b`.
template <typename Channel>
class Modes {
public:
    using P = Pixel<Channel>;

    explicit Modes(const BVXCHGFUNCS& record)
    {
        const BVXCHGPARAMS& params = record.params;
        key_ = is_wide ? load<P>(&params.key) : load<P>(&params.key8);
        tolerance_ = is_wide ? params.lTolerance : params.nTolerance8;
        amount_ = is_wide ? params.wAmount : params.bAmount8;
        second_amount_ = is_wide ? params.wAmount2 : params.bAmount28;
        if constexpr (is_wide)
            tones_ = record.pToneTable16;
        else
            tones_ = record.pToneTable8;
    }

    bool is_keyed(const P& pixel) const { return colour_sum(difference(pixel, key_)) <= tolerance_; }

    P none(const P& a, const P&) const { return a; }
    P copy(const P&, const P& b) const { return b; }
    P key(const P& a, const P& b) const { return is_keyed(b) ? a : b; }
    P key_mix(const P& a, const P& b) const { return is_keyed(b) ? a : mix(a, b); }
    P key_mask(const P&, const P& b) const { return is_keyed(b) ? P{} : P{full<Channel>, full<Channel>, 0, 0}; }

    P mix(const P& a, const P& b) const
    {
        return all([&](std::size_t c) { return lerp(a[c], b[c], amount_); });
    }

    P mix_rounding_down(const P& a, const P& b) const
    {
        return all([&](std::size_t c) { return lerp_down(a[c], b[c], amount_); });
    }

    P mix_coarsely(const P& a, const P& b) const
    {
        const int share = amount_ >> 4;
        return all([&](std::size_t c) { return (a[c] >> 4) * (15 - share) + (b[c] >> 4) * share; });
    }

    P by_alpha(const P& a, const P& b) const
    {
        return all([&](std::size_t c) { return lerp(a[c], b[c], b[alpha]); });
    }

    P scaled_by_alpha(const P& a, const P& b) const
    {
        return all([&](std::size_t c) { return (a[c] * (one - b[alpha]) + b[c]) / one; });
    }

    P key_shadow(const P& a, const P& b) const
    {
        if (!is_keyed(b))
            return mix(a, b);
        return colours(a, [&](std::size_t c) {
            return lerp(a[c], Channel(brightness(b) * a[c] / full<Channel>), second_amount_);
        });
    }

    P key_relight(const P& a, const P& b) const
    {
        if (is_keyed(b))
            return a;
        return colours(a, [&](std::size_t c) {
            return lerp(b[c], Channel(a[c] * brightness(a) / brightness(b)), second_amount_);
        });
    }

    P difference(const P& a, const P& b) const
    {
        return all([&](std::size_t c) { return std::abs(a[c] - b[c]); });
    }

    P tint(const P& a, const P& b) const
    {
        return colours(a, [&](std::size_t c) { return lerp(b[c], key_[c], amount_); });
    }

    P invert(const P& a, const P& b) const
    {
        return mix(a, all([&](std::size_t c) { return full<Channel> - b[c]; }));
    }

    P grey(const P& a, const P& b) const
    {
        return mix(a, colours(b, [&](std::size_t) { return colour_sum(b) / 3; }));
    }

    P replace_backdrop(const P& a, const P& b) const
    {
        return colours(a, [&](std::size_t c) {
            const std::int64_t change = a[c] - key_[c];
            return std::clamp<std::int64_t>(b[c] + change - change * b[alpha] / one, 0, full<Channel>);
        });
    }

    P key_distance(const P& a, const P&) const
    {
        const auto square = [apart = difference(a, key_)](std::size_t c) { return double(apart[c]) * apart[c]; };
        return toned(a, std::sqrt((square(blue) + square(green) + square(red)) / 3));
    }

    P threshold(const P& a, const P&) const
    {
        const double above = colour_sum(a) / 3.0 - second_amount_;
        if (above < 0)
            return toned(a, 0);
        return toned(a, above >= tolerance_ ? full<Channel> : above * full<Channel> / tolerance_);
    }

    P add(const P& a, const P& b) const
    {
        return all([&](std::size_t c) { return a[c] + std::int64_t{b[c]} * amount_ / one; });
    }

private:
    static constexpr bool is_wide = sizeof(Channel) == sizeof(WORD);
    static constexpr std::int64_t one = full<Channel> + 1;

    static int lerp_down(int from, int to, int weight)
    {
        return from + static_cast<int>(std::int64_t{to - from} * weight >> 8 * sizeof(Channel));
    }

    static int lerp(int from, int to, int weight)
    {
        return is_wide ? lerp_down(from, to, weight) : move_towards(from, to, weight);
    }

    static std::int64_t brightness(const P& pixel) { return std::max({pixel[blue], pixel[green], pixel[red]}) + 1; }

    static P all(auto make) { return each_channel<Channel>(make); }

    // New colours, with the alpha of `original`.
    static P colours(const P& original, auto make)
    {
        return {Channel(make(blue)), Channel(make(green)), Channel(make(red)), original[alpha]};
    }

    P toned(const P& original, double level) const
    {
        const auto tone = static_cast<Channel>(level);
        return colours(original, [&](std::size_t) { return tones_ ? tones_[tone] : tone; });
    }

    P key_;
    int tolerance_, amount_, second_amount_;
    const Channel* tones_;
};

template <typename Channel, auto Mode>
void WINAPI blend_one(BVXCHGFUNCS* record)
{
    const Modes<Channel> modes(*record);
    store(&record->pixels[0], (modes.*Mode)(working_pixel<Channel>(*record, 0), working_pixel<Channel>(*record, 1)));
}

template <typename Channel, auto Mode>
void WINAPI blend_four(BVXCHGFUNCS* record, const BVXCHGFUNCS* operands)
{
    const Modes<Channel> modes(*operands);
    for (int i = 0; i < 4; ++i)
        store(&record->pixels[i],
              (modes.*Mode)(working_pixel<Channel>(*record, i), working_pixel<Channel>(*operands, i)));
}

// A key-coloured pixel anywhere in the square wins, so that the keying that follows still removes it.
template <typename Channel>
void WINAPI interpolate_keeping_key(BVXCHGFUNCS* record)
{
    const Modes<Channel> modes(*record);
    std::array<Pixel<Channel>, 4> square;
    for (int i = 0; i < 4; ++i)
        square[i] = working_pixel<Channel>(*record, i);
    const auto keyed = std::ranges::find_if(square, [&](const auto& pixel) { return modes.is_keyed(pixel); });
    store(&record->pixels[0],
          keyed != square.end() ? *keyed : interpolate(square, record->lFractionX, record->lFractionY));
}

struct Kernels {
    BVXCHGKERNEL one;
    BVXCHGKERNEL2 four;
};

template <typename Channel, auto Mode, auto ModeOfFour = Mode>
constexpr Kernels kernels{blend_one<Channel, Mode>, blend_four<Channel, ModeOfFour>};

// In the order of the modes.
template <typename C, typename M = Modes<C>>
constexpr std::array<Kernels, BV_BLEND_MODES> kernels_by_mode{
    kernels<C, &M::copy>,
    kernels<C, &M::by_alpha>,
    kernels<C, &M::scaled_by_alpha>,
    kernels<C, &M::mix>,
    kernels<C, &M::key>,
    kernels<C, &M::key_mix>,
    kernels<C, &M::key_shadow>,
    kernels<C, &M::key_relight>,
    kernels<C, &M::difference>,
    kernels<C, &M::copy>,
    kernels<C, &M::copy>,
    kernels<C, &M::tint>,
    kernels<C, &M::invert>,
    kernels<C, &M::grey>,
    kernels<C, &M::replace_backdrop>,
    kernels<C, &M::key_distance, &M::none>,
    kernels<C, &M::none>,
    kernels<C, &M::threshold, &M::none>,
    kernels<C, &M::none>,
    kernels<C, &M::add>,
};

Kernels kernels_for(LONG mode, DWORD flags)
{
    if (flags & BV_XCHG_WIDE)
        return kernels_by_mode<WORD>[mode];
    if (mode == BV_BLEND_MIX && flags & BV_XCHG_SECOND_BLENDS)
        return kernels<BYTE, &Modes<BYTE>::mix_rounding_down>;
    if (mode == BV_BLEND_MIX && !(flags & BV_XCHG_PRECISE))
        return kernels<BYTE, &Modes<BYTE>::mix_coarsely>;
    return kernels_by_mode<BYTE>[mode];
}

template <typename Channel>
void select_key_kernels(BVXCHGFUNCS& record)
{
    record.pfnKeyMask = blend_one<Channel, &Modes<Channel>::key_mask>;
    record.pfnKeyBilinear = interpolate_keeping_key<Channel>;
}

} // namespace

bool select_blend_kernels(BVXCHGFUNCS& record)
{
    const LONG mode = record.params.nMode;
    if (mode < 0 || mode >= BV_BLEND_MODES)
        return false;

    const Kernels chosen = kernels_for(mode, record.dwFlags);
    record.pfnBlend = chosen.one;
    record.pfnBlend4 = chosen.four;
    if (mode == BV_BLEND_KEY || mode == BV_BLEND_KEY_MIX)
        (record.dwFlags & BV_XCHG_WIDE ? select_key_kernels<WORD> : select_key_kernels<BYTE>)(record);
    return true;
}

} // namespace wrapzo::imaging
