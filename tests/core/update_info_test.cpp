/*
 * Checks that newerVersion reads an update file against running version 90 and offers only a
 * strictly higher version. A download page is valid only for a web address. Non-numeric versions,
 * non-INI text and binary bytes yield nothing.
 */
#include "main/core/update/update_info.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(UpdateInfo, OffersOnlyANewerVersionAndOnlyAWebPage)
{
    struct Case {
        QByteArray file;
        std::optional<int> offered;
        bool hasPage;
    };
    // Version 90 equals the running one, so nothing is offered; file and javascript addresses
    // still offer version 95, but with no valid page.
    const Case cases[] = {
        {"[update]\nversion=91\nurl=https://example.invalid/get\n", 91, true},
        {"[update]\nversion=90\nurl=https://example.invalid/get\n", std::nullopt, false},
        {"[update]\nversion=95\nurl=file:///bin/sh\n", 95, false},
        {"[update]\nversion=95\nurl=javascript:alert(1)\n", 95, false},
        {"[update]\nversion=abc\n", std::nullopt, false},
        {"<html>not found</html>", std::nullopt, false},
        {QByteArray("\0\xff\xfe", 3), std::nullopt, false},
    };
    for (const Case& c : cases) {
        const auto info = cl::newerVersion(c.file, 90);
        ASSERT_EQ(info.has_value(), c.offered.has_value()) << c.file.toStdString();
        if (info) {
            EXPECT_EQ(info->version, *c.offered);
            EXPECT_EQ(info->downloadPage.isValid(), c.hasPage) << c.file.toStdString();
        }
    }
}

} // namespace
