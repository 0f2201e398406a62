// The test targets' precompiled headers: the common ones and GoogleTest.
#pragma GCC system_header
#include "common_headers.h"

#include <gtest/gtest.h>
