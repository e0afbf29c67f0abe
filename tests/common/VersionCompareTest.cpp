/*
 * Checks tamarel::isNewerVersion against a table of candidate and current version strings, using
 * one parameterized gtest case that runs once per row and prints both strings on failure. Going by
 * the rows, parts are compared as numbers from left to right, a missing trailing part acts like
 * zero, and a part that is not a number ends the walk.
 */
#include "common/version/VersionCompare.h"

#include <gtest/gtest.h>

namespace {

// One table row: the expected answer to whether candidate is newer than current.
struct VersionCase {
    const char *candidate;
    const char *current;
    bool newer;
};

class NewerVersion : public testing::TestWithParam<VersionCase> {};

TEST_P(NewerVersion, ComparesPartByPart)
{
    const auto &c = GetParam();
    EXPECT_EQ(tamarel::isNewerVersion(c.candidate, c.current), c.newer) << c.candidate << " vs " << c.current;
}

// 1.0.10 beating 1.0.9 shows the parts are compared as numbers, not as text. 1.1.0-beta counts as
// newer because the second part (1 against 0) settles it before the suffixed part is reached.
INSTANTIATE_TEST_SUITE_P(Table, NewerVersion,
                         testing::Values(VersionCase{"1.1", "1.0.16", true},
                                         VersionCase{"1.0.16.1", "1.0.16", true},
                                         VersionCase{"1.0.16", "1.0.16.0", false},
                                         VersionCase{"1.0.16.0", "1.0.16", false},
                                         VersionCase{"1.0.16", "1.0.16", false},
                                         VersionCase{"1.0.17", "1.0.16", true},
                                         VersionCase{"1.0.9", "1.0.16", false},
                                         VersionCase{"1.0.10", "1.0.9", true},
                                         VersionCase{"2", "1.99.99", true},
                                         // A part that is not a number stops the walk: not newer.
                                         VersionCase{"1.0.x", "1.0.16", false},
                                         VersionCase{"1.1.0-beta", "1.0.16", true},
                                         VersionCase{"1.0.17-beta", "1.0.16", false},
                                         VersionCase{"", "1.0.16", false},
                                         VersionCase{"1..2", "1.0.1", false},
                                         VersionCase{"1.0.17", "abc", false}));

} // namespace
