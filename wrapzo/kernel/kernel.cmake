# The utility kernel. Its formatter, parsers and arithmetic, in kernel/portable, also compile on the host.

if(WIN32)
    add_component(wrapzo_kernel OBJECT FOLDERS kernel kernel/portable kernel/properties
        LINK comctl32 comdlg32 ole32 shell32 version winmm)
else()
    add_component(wrapzo_kernel FOLDERS kernel/portable)
endif()
