// Links taken apart into the connection bar's fields and the server path, and the links that
// cannot be opened with their reasons.

#include "connection/ftplink.h"

#include <gtest/gtest.h>

namespace {

using Problem = FtpLink::Problem;

struct Good {
    const char *link;
    const char *address, *port, *user;
    std::optional<const char *> password;
    const char *path;
};

const Good goodLinks[] = {
    { "ftp://ftp.example.org", "ftp://ftp.example.org", "21", "anonymous", "", "/" },
    { "FTP://Ftp.Example.ORG/pub/", "ftp://ftp.example.org", "21", "anonymous", "", "/pub/" },
    { "ftpes://ann:secret@host:2121/pub/a.txt", "ftpes://host", "2121", "ann", "secret", "/pub/a.txt" },
    // Implicit TLS has a port of its own.
    { "ftps://ann@host/", "ftps://host", "990", "ann", std::nullopt, "/" },
    // A colon without a password names an empty one.
    { "ftp://ann:@host/", "ftp://host", "21", "ann", "", "/" },
    { "ftp://[::1]:2121/x/", "ftp://[::1]", "2121", "anonymous", "", "/x/" },
    // Percent-encoding in every part: '@' and ':' inside the user and password, blanks and
    // non-ASCII letters in the path.
    { "ftp://ann%40corp:p%3Aw%25d@host/my%20files/%C3%A4.txt", "ftp://host", "21", "ann@corp", "p:w%d",
        "/my files/\u00e4.txt" },
    { "  ftp://host/padded  ", "ftp://host", "21", "anonymous", "", "/padded" },
};

class GoodLink : public ::testing::TestWithParam<Good> { };

TEST_P(GoodLink, FillsTheFieldsAndThePath)
{
    const Good &good = GetParam();
    Problem problem = Problem::Malformed;
    const std::optional<FtpLink> link = FtpLink::parse(QString::fromUtf8(good.link), &problem);
    ASSERT_TRUE(link.has_value());
    EXPECT_EQ(link->address, QString::fromUtf8(good.address));
    EXPECT_EQ(link->port, QString::fromUtf8(good.port));
    EXPECT_EQ(link->user, QString::fromUtf8(good.user));
    EXPECT_EQ(link->password, good.password ? std::optional(QString::fromUtf8(*good.password)) : std::nullopt);
    EXPECT_EQ(link->path, QString::fromUtf8(good.path));
}

INSTANTIATE_TEST_SUITE_P(Links, GoodLink, ::testing::ValuesIn(goodLinks));

struct Bad {
    const char *link;
    Problem problem;
};

const Bad badLinks[] = {
    { "ftp.example.org", Problem::UnknownScheme },
    { "http://ftp.example.org/", Problem::UnknownScheme },
    { "ftp:///pub/", Problem::NoHost },
    { "ftp:host/pub", Problem::Malformed },
    { "ftp://ho st/", Problem::Malformed },
    { "ftp://host/pub?x=1", Problem::Malformed },
    { "ftp://host:0/", Problem::BadPort },
    { "ftp://host:65536/", Problem::BadPort },
    { "ftp://host:ftp/", Problem::BadPort },
    // Decoded, these would end the command they go into and send one of the link's own.
    { "ftp://host/a%0D%0ADELE%20b", Problem::ControlCharacter },
    { "ftp://ann:pw%0D%0AQUIT@host/", Problem::ControlCharacter },
    { "ftp://host/a%00b", Problem::ControlCharacter },
};

class BadLink : public ::testing::TestWithParam<Bad> { };

TEST_P(BadLink, IsRefusedWithItsReason)
{
    auto problem = Problem(-1);
    EXPECT_FALSE(FtpLink::parse(QString::fromUtf8(GetParam().link), &problem).has_value());
    EXPECT_EQ(problem, GetParam().problem);
}

INSTANTIATE_TEST_SUITE_P(Links, BadLink, ::testing::ValuesIn(badLinks));

} // namespace
