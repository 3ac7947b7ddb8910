// gtest, which every test program includes, precompiled once for them all (tests/CMakeLists.txt).
// The platform headers stay out: loading a larger header costs a small test more than it saves.
#pragma once

#include <gtest/gtest.h>
