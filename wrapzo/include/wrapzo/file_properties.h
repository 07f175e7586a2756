// The file-properties sheet, and the other calls into the file input/output component, which the caller supplies.
#pragma once

#include "wrapzo/api.h"

BV_BEGIN_DECLS

// COM objects of that component.
typedef struct IBvFileIOManager IBvFileIOManager;
typedef struct IBvReadFileClass IBvReadFileClass;

#define BV_FILEPROP_START_GENERAL 1
#define BV_FILEPROP_PAGE_GENERAL 0x1
#define BV_FILEPROP_TEXT_ITEM 1184 // the multi-line edit control that the page's template must hold

typedef struct tPBVFILEPROPINFO {
    DWORD start_mode;
    DWORD page_mask; // 0: all pages
    LPCSTR path;     // may be null when there is a file object
    LPCSTR caption;
    void* file;                // a file object of the component, which the page releases; or null
    IBvFileIOManager* manager; // may be null
    DWORD page_template;       // a dialog of the kernel's module; the first call's id is kept for the process
} tPBVFILEPROPINFO;

// Shows a modal sheet that describes a file. Always 0.
int WINAPI BvFileProperties(HWND owner, const tPBVFILEPROPINFO* info, int info_bytes);

// Which of the wizard's permission tests must pass, from 1 to 4; any other value needs none.
typedef DWORD _FioWizardContext_;

// Run the component's install wizard for a file and return its result; S_FALSE when it cannot be run.
HRESULT WINAPI BvShowFioInstallWizard(HWND owner, IBvFileIOManager* manager, LPCSTR path, _FioWizardContext_ context,
                                      BOOL flag);
HRESULT WINAPI BvShowFioInstallWizardById(HWND owner, IBvFileIOManager* manager, DWORD file_id, int id_kind,
                                          _FioWizardContext_ context, BOOL flag);

// Asks the component which reader holds a file open; *reader is null unless it supplies one.
HRESULT WINAPI BvFioFindLockedReader(LPCSTR path, IBvFileIOManager* manager, IBvReadFileClass** reader);

BV_END_DECLS
