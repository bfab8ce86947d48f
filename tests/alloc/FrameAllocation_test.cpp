#include <gtest/gtest.h>
TEST(FrameAllocation, Placeholder) {}
