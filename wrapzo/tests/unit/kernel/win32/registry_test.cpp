#include "tests/support/kernel/win32/kernel_fixture.h"

namespace wrapzo {
namespace {

constexpr DWORD version = 0x02010000;
constexpr const char* metrics_path = R"(Software\Brevant\App\2.1\Metrics)";

class Registry : public KernelTest {
protected:
    Registry() { EXPECT_EQ(BvMetric_Open(&metric, "App", version, nullptr), S_OK); }
    ~Registry() override { BvMetric_Close(metric); }

    HBVMETRIC metric = nullptr;
    OwnedKey user = create_key(HKEY_CURRENT_USER, KeyPath(metrics_path));
};

TEST_F(Registry, NumbersLiveInTheKeyOfTheirSign)
{
    BvSetMetric(metric, 7, 50);
    BvSetMetric(metric, -7, 60);
    EXPECT_EQ(read_number(user.get(), "7"), 50U);
    EXPECT_EQ(read_number(open_key(HKEY_LOCAL_MACHINE, metrics_path).get(), "7"), 60U);
    EXPECT_EQ(BvGetMetricEx(metric, 7, 1, 10, 5), 10);
    EXPECT_EQ(BvGetMetricEx(metric, 7, 0, 0, 5), 50);
    EXPECT_EQ(BvGetMetricEx(nullptr, 7, 1, 10, 99), 99);
    EXPECT_EQ(BvGetMetricBool(metric, 8, 2), TRUE);
    EXPECT_EQ(BvDoesMetricExist(metric, 7, REG_SZ), S_FALSE);
    EXPECT_EQ(BvDoesMetricExist(metric, 7, REG_DWORD), S_OK);
    EXPECT_EQ(BvDeleteMetric(metric, 7, REG_DWORD), S_OK);
    EXPECT_EQ(BvDeleteMetric(metric, 7, REG_DWORD), E_FAIL);
    EXPECT_EQ(BvSetMetric(static_cast<HBVMETRIC>(INVALID_HANDLE_VALUE), 7, 1), E_FAIL);

    LCID lcid = 0;
    EXPECT_FALSE(BvLang_LoadUserLCIDMetric("App", version, &lcid));
    EXPECT_TRUE(BvLang_SaveUserLCIDMetric("App", version, 0x10807) && BvLang_LoadUserLCIDMetric("App", version, &lcid));
    EXPECT_EQ(lcid, 0x407U);
}

TEST_F(Registry, BytesAndTextsFallBackWhenMissingOrTooLong)
{
    DWORD size = 0;
    BvSetMetricBinary(metric, 1, "0123456789abcdef", 16);
    EXPECT_EQ(BvGetMetricBinaryEx(metric, 1, out, 4, &size), BV_E_BUFFER_TOO_SMALL);
    EXPECT_EQ(size, 16U);
    EXPECT_EQ(BvGetMetricBinaryEx(metric, 2, out, 4, &size), S_FALSE);
    EXPECT_EQ(BvGetMetricBinaryEx(nullptr, 1, out, 4, &size), BV_E_NOT_FOUND);
    out[19] = '#';
    EXPECT_EQ(BvGetMetricBinary(metric, 1, out, 20), 16U);
    EXPECT_EQ(out[19], '\0');

    BvSetMetricString(metric, 1, "");
    EXPECT_EQ(BvGetMetricStringEx(metric, 1, out, 9, "x", TRUE), 0);
    EXPECT_EQ(BvGetMetricStringEx(metric, 1, out, 9, "x", FALSE), 1);
    BvSetMetricString(metric, 1, "too long");
    EXPECT_EQ(BvGetMetricStringEx(metric, 1, out, 4, "fallback", FALSE), 3);
    EXPECT_STREQ(out, "fal");
    BvSetMetricMultiString(metric, 1, "a\0bc\0", 6);
    EXPECT_EQ(BvGetMetricMultiStringEx(metric, 1, out, 6, nullptr, FALSE), 5);
    EXPECT_STREQ(out + 2, "bc");
}

TEST_F(Registry, DamagedValuesAreTerminatedOrIgnored)
{
    RegSetValueExW(user.get(), L"S1", 0, REG_SZ, reinterpret_cast<const BYTE*>(L"abcdX"), 8);
    RegSetValueExW(user.get(), L"Z1", 0, REG_MULTI_SZ, reinterpret_cast<const BYTE*>(L"abcdX"), 8);
    write_value(user.get(), "S2", REG_SZ, "a\0bcd", 6);
    write_value(user.get(), "1", REG_DWORD, "ab", 2);
    write_value(user.get(), "2", REG_BINARY, "abcd", 4);
    std::strcpy(out, "######");
    EXPECT_EQ(BvGetMetricStringEx(metric, 1, out, 4, nullptr, FALSE), 3);
    EXPECT_EQ(std::string(out, 5), std::string("abc\0#", 5));
    BvGetMetricMultiStringEx(metric, 1, out, 4, nullptr, FALSE);
    EXPECT_EQ(std::string(out, 5), std::string("ab\0\0#", 5));
    EXPECT_EQ(BvGetMetricStringEx(metric, 2, out, 9, nullptr, FALSE), 1);
    EXPECT_EQ(BvGetMetric(metric, 1), 0);
    EXPECT_EQ(BvGetMetric(metric, 2), 0);
}

TEST_F(Registry, KeysAreDeletedWholeButNeverByACutPath)
{
    HBVMETRIC other = nullptr;
    const std::string longest(259 - std::strlen(metrics_path) - 1, 'x');
    BvMetric_OpenSubKey(&other, metric, longest.c_str());
    EXPECT_EQ(BvSetMetric(other, 1, 1), S_OK);
    BvMetric_Close(other);
    BvMetric_OpenSubKey(&other, metric, (longest + 'y').c_str());
    EXPECT_EQ(BvSetMetric(other, 1, 1), E_FAIL);
    BvMetric_CloseAndDeleteKey(other);
    create_key(user.get(), KeyPath(R"(a\b\c)"));
    DWORD name_chars = 0;
    EXPECT_EQ(BvRegGetSubKeyCount(HKEY_CURRENT_USER, metrics_path, &name_chars), 2U);
    EXPECT_EQ(name_chars, longest.size() + 1);

    EXPECT_EQ(BvMetric_DeleteAll("App", version), S_OK);
    EXPECT_EQ(BvMetric_DeleteAll("App", version), S_OK);
    EXPECT_EQ(BvRegGetSubKeyCount(HKEY_LOCAL_MACHINE, metrics_path, nullptr), 0xFFFFFFFFU);
    EXPECT_EQ(BvRegDeleteKey(HKEY_CURRENT_USER, metrics_path), ERROR_FILE_NOT_FOUND);

    BvMetric_OpenService(&other, "Svc", version, "Sub");
    BvSetMetric(other, 3, 4);
    EXPECT_EQ(read_number(
                  open_key(HKEY_LOCAL_MACHINE, R"(SYSTEM\CurrentControlSet\Services\Svc\2.1\Metrics\Sub)").get(), "3"),
              4U);
    EXPECT_EQ(BvMetric_CloseAndDeleteKey(other), S_OK);
}

// Lets everybody read a key and nobody change it, until it is undone.
void set_read_only(HKEY key, bool read_only)
{
    SID everybody = {SID_REVISION, 1, {SECURITY_WORLD_SID_AUTHORITY}, {SECURITY_WORLD_RID}};
    SID nobody = {SID_REVISION, 1, {SECURITY_NULL_SID_AUTHORITY}, {SECURITY_NULL_RID}};
    ACL list[8];
    SECURITY_DESCRIPTOR descriptor;
    InitializeAcl(list, sizeof list, ACL_REVISION);
    AddAccessAllowedAce(list, ACL_REVISION, read_only ? KEY_READ : KEY_ALL_ACCESS, &everybody);
    InitializeSecurityDescriptor(&descriptor, SECURITY_DESCRIPTOR_REVISION);
    SetSecurityDescriptorDacl(&descriptor, TRUE, list, FALSE);
    SetSecurityDescriptorOwner(&descriptor, &nobody, FALSE);
    ASSERT_EQ(RegSetKeySecurity(key, OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION, &descriptor),
              ERROR_SUCCESS);
}

TEST_F(Registry, ServersAreRegisteredAndRefusalsReported)
{
    GUID clsid;
    EXPECT_EQ(BvGuidFromString("00112233-4455-6677-8899-aabbccddee", &clsid), E_FAIL);
    ASSERT_EQ(BvGuidFromString("00112233-4455-6677-8899-AAbbccddeeff", &clsid), S_OK);
    BvGuidToString(&clsid, out, 10);
    EXPECT_STREQ(out, "00112233-");

    const char* const path = R"(CLSID\{00112233-4455-6677-8899-AABBCCDDEEFF}\InProcServer32)";
    ASSERT_EQ(BvRegisterServer(program, &clsid, "Test", TRUE), S_OK);
    const OwnedKey server = open_key(HKEY_CLASSES_ROOT, path, KEY_ALL_ACCESS);
    read_text(server.get(), nullptr, REG_SZ, out);
    EXPECT_STREQ(BvGetFileNamePtrA(out), "wrapzo_kernel_test.exe");
    EXPECT_EQ(read_text(server.get(), "ThreadingModel", REG_SZ, out), 4);

    set_read_only(server.get(), true);
    EXPECT_EQ(BvRegisterServer(program, &clsid, "Test", TRUE), E_FAIL);
    EXPECT_EQ(BvRegisterServer(program, &clsid, nullptr, FALSE), E_FAIL);
    set_read_only(server.get(), false);
    EXPECT_EQ(BvRegisterServer(program, &clsid, nullptr, FALSE), S_OK);
    EXPECT_FALSE(open_key(HKEY_CLASSES_ROOT, path));

    const char* const system_path = R"(SOFTWARE\Microsoft\Windows NT\CurrentVersion)";
    create_key(HKEY_LOCAL_MACHINE, KeyPath(system_path));
    EXPECT_TRUE(BvIsPowerUser());
    EXPECT_EQ(BvRegGetSubKeyCount(HKEY_LOCAL_MACHINE, system_path, nullptr), 0U);
}

TEST_F(Registry, OnlyDllsThatSaySoAreAskedToRegisterThemselves)
{
    BvGetModuleFileName(program, out, sizeof out);
    EXPECT_EQ(BvSelfRegister_Register(out, TRUE), E_FAIL);
    EXPECT_EQ(BvSelfRegister_IsSupported("kernel32.dll"), E_NOTIMPL);
    BvAddExtensionToPathName(out, sizeof out, "LNG");
    EXPECT_EQ(BvSelfRegister_Register(out, TRUE), MAKE_HRESULT(SEVERITY_SUCCESS, FACILITY_ITF, 42));
    EXPECT_EQ(BvSelfRegister_Register(out, FALSE), E_NOTIMPL);
    EXPECT_TRUE(SetEnvironmentVariableA("SATELLITE_RAN", nullptr));
}

} // namespace
} // namespace wrapzo
