// The address field's forms: which host, port and security each one means.
#include "session/ftpaddress.h"

#include <gtest/gtest.h>

namespace {

struct Case {
    const char *text;
    std::optional<FtpAddress> expected;
};

FtpAddress address(const char *host, std::optional<quint16> port, FtpSecurity security)
{
    return { QString::fromUtf8(host), port, security };
}

TEST(FtpAddressTest, ParsesTheAddressForms)
{
    using enum FtpSecurity;
    const Case cases[] = {
        { "ftp.example.org", address("ftp.example.org", std::nullopt, Opportunistic) },
        { "  192.0.2.7 ", address("192.0.2.7", std::nullopt, Opportunistic) },
        { "ftp://ftp.example.org", address("ftp.example.org", std::nullopt, Plain) },
        { "FTP://ftp.example.org:2121/", address("ftp.example.org", 2121, Plain) },
        { "ftpes://ftp.example.org", address("ftp.example.org", std::nullopt, RequireTls) },
        { "ftpes://[::1]:2121", address("::1", 2121, RequireTls) },
        { "ftps://ftp.example.org", address("ftp.example.org", 990, ImplicitTls) },
        { "ftps://ftp.example.org:9990", address("ftp.example.org", 9990, ImplicitTls) },
        { "sftp://ftp.example.org", std::nullopt },
        { "http://ftp.example.org", std::nullopt },
        { "ftp://", std::nullopt },
        { "ftp://ftp.example.org:70000", std::nullopt },
        { "ftp://ftp.example.org:0", std::nullopt },
        { "ftp://user:secret@ftp.example.org", std::nullopt },
        { "ftp://ftp.example.org/pub", std::nullopt },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<FtpAddress> parsed = FtpAddress::parse(QString::fromUtf8(c.text));
        ASSERT_EQ(parsed.has_value(), c.expected.has_value());
        if (!parsed)
            continue;
        EXPECT_EQ(parsed->host, c.expected->host);
        EXPECT_EQ(parsed->port, c.expected->port);
        EXPECT_EQ(parsed->security, c.expected->security);
    }
}

} // namespace
