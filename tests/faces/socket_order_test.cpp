/*
 * Checks that socket names are ordered part by part as numbers, a shorter name before its
 * extensions and equal names neither way.
 */
#include "faces/socket_order.hpp"

#include <gtest/gtest.h>

namespace faces {
namespace {

TEST(SocketOrder, ComparesNumbersAsNumbers) {
    EXPECT_TRUE(socket_before("1-1.2", "1-1.10"));
    EXPECT_FALSE(socket_before("1-1.10", "1-1.2"));
    EXPECT_TRUE(socket_before("1-1", "1-1.1"));
    EXPECT_TRUE(socket_before("1-1.9", "2-1"));
    EXPECT_FALSE(socket_before("1-1.2", "1-1.2"));
    EXPECT_TRUE(socket_before("1-1.02", "1-1.3"));
}

}  // namespace
}  // namespace faces
