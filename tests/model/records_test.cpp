/*
 * Checks that each Visibility value gives its lower-case document name.
 */
#include "model/records.h"

#include <gtest/gtest.h>

using namespace mirebay;

TEST(VisibilityName, GivesTheDocumentForm) {
  EXPECT_EQ(visibilityName(Visibility::Public), "public");
  EXPECT_EQ(visibilityName(Visibility::Friend), "friend");
  EXPECT_EQ(visibilityName(Visibility::Private), "private");
}
