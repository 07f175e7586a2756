// What the headers of the library share: linkage and the handle types.
//
// Functions are exported under their plain names. They are stdcall, except that those taking "..." are cdecl.
// Texts are in the system's ANSI code page; a size called "chars" counts bytes and includes the terminator.
#pragma once

#include "wrapzo/result.h"

#ifndef _WIN32
#define WINAPI
#endif

#ifdef __cplusplus
#define BV_BEGIN_DECLS extern "C" {
#define BV_END_DECLS }
#else
#define BV_BEGIN_DECLS
#define BV_END_DECLS
#endif

// A program's resources and string tables, with an optional satellite module for another language.
typedef struct BVLANG* HBVLANG;

// An open pair of registry keys that hold a product's numbered settings.
typedef struct BVMETRIC* HBVMETRIC;
