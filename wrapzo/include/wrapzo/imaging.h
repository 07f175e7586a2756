// The whole imaging library.
#pragma once

#include "wrapzo/colours.h"
#include "wrapzo/dib.h"
#include "wrapzo/dib_operations.h"
#include "wrapzo/exchange.h"
#include "wrapzo/png_files.h"
#include "wrapzo/scaling.h"
