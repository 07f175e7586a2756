// A caller in plain C that knows wrapzo.dll only by the names of its functions. It prints what they answer.
#include "wrapzo/kernel.h"

#include <stdio.h>
#include <stdlib.h>

static HMODULE library;

static void (*look_up(const char* name))(void)
{
    const FARPROC function = GetProcAddress(library, name);
    if (!function) {
        printf("%s is missing\n", name);
        exit(1);
    }
    return (void (*)(void))function;
}

#define DLL(name) ((__typeof__(name)*)look_up(#name))

static void show_formatting(void)
{
    char text[100];
    DLL(BvPrintF_AddToken)("AppName", "Client");
    DLL(BvPrintF)(text, "$(AppName): $d", 1234567);
    printf("format=%s\n", text);
}

static int WINAPI compare_names(void* criteria, const void* a, const void* b)
{
    (void)criteria;
    return lstrcmpA(a, b);
}

static void show_list(void)
{
    const char* const names[] = {"pear", "apple", "quince", "fig"};
    HBVLIST list;
    DLL(BvList_CreateExZ)(&list, 0, 0, 0, BV_LIST_POINTERS, 0, 0, 0);
    for (int index = 0; index < 4; ++index) {
        const int place = DLL(BvList_FindSortedInsertIndexRange)(list, names[index], 0, -1, compare_names);
        DLL(BvList_AllocAndInsertItem)(list, names[index], lstrlenA(names[index]) + 1, place, NULL);
    }
    printf("list=");
    for (int index = 0; index < list->count; ++index)
        printf("%s;", ((char**)list->items)[index]);
    printf("\n");
    DLL(BvList_Destroy)(list);
}

static void show_folders(void)
{
    printf("created=%d\n", DLL(BvCreateDirectory)("C:\\made\\two\\deep", NULL));
    printf("deleted=%lx\n", DLL(BvDeleteDirectory)("C:\\doomed", NULL, TRUE));
    DLL(BvDeleteDirectory)("C:\\linking", NULL, TRUE);
    printf("deleted too deep=%lx\n", DLL(BvDeleteDirectory)("C:\\deep", NULL, TRUE));
}

// Each run stores the window a little further right than it found it.
static void show_placement(void)
{
    const HWND window = CreateWindowA("Static", "", WS_OVERLAPPEDWINDOW, 10, 20, 300, 200, NULL, NULL, NULL, NULL);
    HBVMETRIC metric;
    RECT rect;
    DLL(BvMetric_Open)(&metric, "Client", 0x01020000, NULL);
    DLL(BvWindowPlacement)(window, metric, 5, BV_PLACEMENT_RESTORE);
    GetWindowRect(window, &rect);
    printf("window=%ld,%ld\n", rect.left, rect.top);
    MoveWindow(window, rect.left + 100, rect.top, 300, 200, FALSE);
    DLL(BvWindowPlacement)(window, metric, 5, BV_PLACEMENT_STORE);
    DLL(BvMetric_Close)(metric);
    DestroyWindow(window);
}

static void show_times(void)
{
    _smpteval code = {BV_SMPTE_DROP};
    DLL(BVSMPTE_TextToSMPTE)("00:10:00;00", &code);
    printf("frames=%u\n", DLL(BVSMPTE_SMPTEToFrameCount)(&code));
    DLL(BVSMPTE_FrameCountToSMPTE)(&code, 1800);
    printf("code=%u:%u;%u\n", code.minutes, code.seconds, code.frames);

    const _bvposfmt seconds = {BV_POS_SECONDS};
    char text[100];
    DLL(BvNanoTimeToText)(text, &seconds, 36615000000, FALSE);
    printf("position=%s\n", text);
    printf("nanos=%lld\n", DLL(BvTextToNanoTimeToken)(text, &seconds, FALSE, NULL));
}

// Line ends show as "|".
static void print_text(const char* name, const char* text)
{
    printf("%s=", name);
    for (; *text; ++text)
        putchar(*text == '\n' ? '|' : *text);
    putchar('\n');
}

static int WINAPI print_box(void* name, HWND owner, LPCSTR text, LPCSTR caption, UINT type)
{
    (void)owner, (void)caption, (void)type;
    print_text(name, text);
    return IDOK;
}

// Prefixes with more conversions than the one argument that they get.
static void show_errors(void)
{
    const char* const prefixes[] = {"In %s:", "%s%s%s%s%s%s", "%I64d%s"};
    DLL(BvMsgBoxSetAppData)(GetModuleHandleA(NULL), NULL, "Client");
    for (int index = 0; index < 3; ++index) {
        char name[20];
        sprintf(name, "error %d", index);
        print_text(name, DLL(BvErrorHandler_GetErrorMessage)(prefixes[index], BV_E_FILE_NAME, "a.txt"));
        sprintf(name, "box %d", index);
        DLL(BvMsgBoxSetHook)(print_box, name);
        DLL(BvErrorHandler_MsgBox)(NULL, MB_OK, prefixes[index], E_FAIL, "b", FALSE);
    }
    DLL(BvMsgBoxSetHook)(NULL, NULL);
}

static void show_language(void)
{
    HBVLANG language;
    DLL(BvLang_Open)(&language, GetModuleHandleA(NULL), 0, 0);
    DLL(BvLang_UpdateKernelLCID)(language, GetUserDefaultLCID(), 0);
    printf("text=%s\n", DLL(BvGetString)(language, 1));
    DLL(BvLang_Close)(language);
}

int main(void)
{
    library = LoadLibraryA("wrapzo.dll");
    if (!DLL(BvKernel_Initialize)(library))
        return 1;
    show_formatting();
    show_list();
    show_folders();
    show_placement();
    show_times();
    show_errors();
    show_language();
    DLL(BvKernel_Terminate)(library);
    return !FreeLibrary(library);
}
