// A stand-in for the file input/output component. It uses none of the kernel's declarations: a method is put into
// its slot by number.
#pragma once

#include "wrapzo/file_properties.h"

#include <any>
#include <array>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

class FakeObject {
public:
    FakeObject()
    {
        on<0>([this](const GUID* id, void** out) {
            return interfaces.contains(id->Data1) ? interfaces[id->Data1]->hand_out(out) : E_NOINTERFACE;
        });
        on<2>([this]() -> HRESULT { return --references; });
    }
    FakeObject(const FakeObject&) = delete;
    FakeObject& operator=(const FakeObject&) = delete;

    template <int Slot, typename Lambda>
    void on(Lambda method)
    {
        install<Slot>(std::function(method));
    }

    HRESULT hand_out(void** out)
    {
        ++references;
        *out = this;
        return S_OK;
    }

    IBvFileIOManager* as_manager() { return reinterpret_cast<IBvFileIOManager*>(this); }

    void** table = slots_.data();            // first, as in any COM object
    std::map<DWORD, FakeObject*> interfaces; // by the first word of their ids
    static inline int references = 0;        // to all fake objects together

private:
    static constexpr int slot_count = 23;

    template <int Slot, typename... Arguments>
    static HRESULT WINAPI dispatch(FakeObject* self, Arguments... arguments)
    {
        return std::any_cast<std::function<HRESULT(Arguments...)>&>(self->methods_[Slot])(arguments...);
    }

    template <int Slot, typename... Arguments>
    void install(std::function<HRESULT(Arguments...)> method)
    {
        methods_[Slot] = method;
        slots_[Slot] = reinterpret_cast<void*>(dispatch<Slot, Arguments...>);
    }

    std::array<void*, slot_count> slots_{};
    std::array<std::any, slot_count> methods_;
};

// A manager that opens any name as one media file, which the public fields describe.
class FakeMedia {
public:
    struct Stream {
        DWORD kind;
        DWORD length;
        double rate;
        DWORD buffer_bytes = 24;
    };

    FakeMedia()
    {
        set_up_file();
        set_up_streams();
        set_up_summary();
        set_up_plug_in();
    }

    // The item announces `claimed_bytes`, whatever it holds.
    void add_summary_item(const std::wstring& text, DWORD claimed_bytes)
    {
        const DWORD header[] = {0, 0, claimed_bytes};
        summary_bytes_.append(reinterpret_cast<const char*>(header), sizeof header);
        summary_bytes_.append(reinterpret_cast<const char*>(text.data()), 2 * text.size());
    }

    FakeObject manager;
    std::vector<Stream> streams;
    std::array<DWORD, 6> tempo{}; // all 0: no tempo data
    std::map<std::wstring, std::wstring> next_file;
    bool in_catalogue = true;

private:
    static HRESULT write(wchar_t* out, int chars, const std::wstring& text)
    {
        lstrcpynW(out, text.c_str(), chars);
        return S_OK;
    }

    void set_up_file()
    {
        manager.on<22>([this](const wchar_t* name, void** out) {
            opened_ = name;
            return file_.hand_out(out);
        });
        file_.on<3>([this](void** out) { return plug_in_.hand_out(out); });
        file_.on<4>([](wchar_t* text, int chars, int) { return write(text, chars, L"Test media"); });
        file_.on<22>([this](void** out) { return streams_.hand_out(out); });
        file_.interfaces[0x807FF000] = &chain_;
        chain_.on<3>([this](void*, wchar_t* text, int chars) { return write(text, chars, next_file[opened_]); });
    }

    void set_up_streams()
    {
        file_.on<5>(
            [](wchar_t* text, int chars, int, int which) { return write(text, chars, which == 2 ? L"Codec" : L""); });
        file_.on<14>([](LONGLONG* duration) { return *duration = 70'000'000, S_OK; });
        file_.on<15>([this](int* count) { return *count = streams.size(), S_OK; });
        file_.on<18>([this](int index, DWORD* kind, DWORD*) { return *kind = streams[index].kind, S_OK; });
        file_.on<17>([this](DWORD* record, int index, int) {
            const Stream& stream = streams[index];
            const auto sample_rate = static_cast<DWORD>(stream.rate);
            record[3] = record[6] = stream.buffer_bytes;
            record[7] = stream.length;
            if (record[2] >= 8)
                std::memcpy(reinterpret_cast<char*>(record[1]) + 4, &sample_rate, 4);
            if (record[5] >= 24)
                std::memcpy(reinterpret_cast<char*>(record[4]) + 16, &stream.rate, 8);
            return S_OK;
        });
        streams_.interfaces[0xF0345341] = &tempo_;
        tempo_.on<3>([this](decltype(tempo)* out) { return (*out = tempo) == decltype(tempo){} ? S_FALSE : S_OK; });
    }

    void set_up_summary()
    {
        streams_.on<7>([this](void** out) { return summary_.hand_out(out); });
        summary_.on<5>([this](DWORD, DWORD, DWORD, void*) { return position_ = 0, S_OK; });
        summary_.on<3>([this](char* buffer, DWORD bytes, DWORD* read) {
            position_ += * read = summary_bytes_.copy(buffer, bytes, position_);
            return S_OK;
        });
    }

    void set_up_plug_in()
    {
        plug_in_.on<6>([this](GUID* key) { return *key = {in_catalogue ? 2U : 9U}, S_OK; });
        plug_in_.on<10>([](int, int, int, int, wchar_t* text, int chars) { return write(text, chars, L"Own name"); });
        manager.interfaces[0xE0399841] = &catalogue_;
        catalogue_.on<4>([this](void** out) { return enumerator_.hand_out(out); });
        enumerator_.on<5>([this] { return position_ = 0, S_OK; });
        enumerator_.on<3>([this](int, DWORD* record, DWORD*) {
            record[24 / 4] = ++position_;
            write(reinterpret_cast<wchar_t*>(record + 56 / 4), MAX_PATH,
                  L"C:\\reader" + std::to_wstring(position_) + L".dll");
            return position_ <= 3 && record[0] == 624 ? S_OK : S_FALSE;
        });
    }

    FakeObject file_, chain_, streams_, tempo_, summary_, plug_in_, catalogue_, enumerator_;
    std::wstring opened_;
    std::string summary_bytes_ = std::string(8, '\0') + "\xFF\xFF\xFF\xFF"; // far more items than there are
    std::size_t position_ = 0;
};
