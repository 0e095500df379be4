#pragma once
// mdbtools.h includes glib.h inside its extern "C" block, where glib's C++ templates do not
// compile; included first, glib's include guard keeps them out of that block.

#include <glib.h>
#include <iconv.h>
#include <mdbtools.h>
