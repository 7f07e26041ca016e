#include "net/ProxyRequests.h"

#include "platform/SocketAddress.h"

#include <gtest/gtest.h>

using namespace net;

namespace {

const uint32_t kLoop = platform::LoopbackAddress();
using Bytes = std::vector<uint8_t>;

Bytes operator+(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

} // namespace

TEST(ProxyRequests, SocksBytesFollowTheirLayouts)
{
    EXPECT_EQ(BuildSocks4Request(1, 0x1F90, kLoop, "ignored"), (ProxyBytes{4, 1, 0x1F, 0x90, 127, 0, 0, 1, 0}));
    EXPECT_EQ(BuildSocks4Request(1, 80, 0, "ab"), (ProxyBytes{4, 1, 0, 80, 0, 0, 0, 1, 0, 'a', 'b', 0}));
    EXPECT_EQ(BuildSocks5Greeting(false), (ProxyBytes{5, 1, 0}));
    EXPECT_EQ(BuildSocks5Greeting(true), (ProxyBytes{5, 2, 2, 0}));
    EXPECT_EQ(*BuildSocks5Auth("u", "pw"), (ProxyBytes{1, 1, 'u', 2, 'p', 'w'}));
    EXPECT_EQ(*BuildSocks5Request(1, kLoop, "", 0x0102), (ProxyBytes{5, 1, 0, 1, 127, 0, 0, 1, 1, 2}));
    EXPECT_EQ(*BuildSocks5Request(2, 0, "ab", 443), (ProxyBytes{5, 2, 0, 3, 2, 'a', 'b', 1, 0xBB}));

    const uint8_t v4[5] = {5, 0, 0, 1, 127};
    const uint8_t name[5] = {5, 0, 0, 3, 9};
    const uint8_t v6[5] = {5, 0, 0, 4, 0};
    const uint8_t odd[5] = {5, 0, 0, 7, 0};
    EXPECT_EQ(Socks5ReplyLength(v4), 10u);
    EXPECT_EQ(Socks5ReplyLength(name), 16u);
    EXPECT_EQ(Socks5ReplyLength(v6), 22u);
    EXPECT_EQ(Socks5ReplyLength(odd), 0u);
}

TEST(ProxyRequests, Socks5EndpointsAreReadWithinTheirReply)
{
    struct Case {
        Bytes reply;
        bool ok;
        uint32_t address;
        uint16_t port;
    } cases[] = {
        {{5, 0, 0, 1, 127, 0, 0, 1, 0x30, 0x39}, true, kLoop, 12345},
        {{5, 0, 0, 3, 0, 0x01, 0x02}, true, 0, 0x0102}, // an empty name: seven bytes in all
        {{5, 0, 0, 3, 2, 'a', 'b', 0x01, 0x03}, true, 0, 0x0103},
        {Bytes{5, 0, 0, 4, 0xFE, 0x80} + Bytes(14, 0) + Bytes{0x00, 0x50}, true, 0, 80},
        {{5, 0, 0, 1, 127, 0, 0, 1, 0x30}, false, 0, 0}, // one short
        {{5, 0, 0, 3, 2, 'a', 'b', 0x01}, false, 0, 0},
        {{5, 0, 0, 3}, false, 0, 0},
        {{5, 0, 0, 9, 0, 0, 0}, false, 0, 0},
    };
    for (const Case& c : cases) {
        const auto e = ParseSocks5Endpoint(c.reply.data(), c.reply.size());
        ASSERT_EQ(e.has_value(), c.ok) << c.reply.size();
        if (e) {
            EXPECT_EQ(e->address, c.address);
            EXPECT_EQ(e->port, c.port);
        }
    }
}

TEST(ProxyRequests, LengthsPast255AreRefusedNotWrapped)
{
    const std::string max(255, 'x'), over(256, 'x');
    EXPECT_TRUE(BuildSocks5Auth(max, max).has_value());
    EXPECT_FALSE(BuildSocks5Auth(over, "p").has_value());
    EXPECT_FALSE(BuildSocks5Auth("u", over).has_value());
    EXPECT_TRUE(BuildSocks5Request(1, 0, max, 1).has_value());
    EXPECT_FALSE(BuildSocks5Request(1, 0, over, 1).has_value());
}

TEST(ProxyRequests, HttpConnectCarriesUnbrokenBasicCredentials)
{
    EXPECT_EQ(*BuildHttpConnect("h", 8080, nullptr, ""), "CONNECT h:8080 HTTP/1.1\r\nHost: h:8080\r\n\r\n");
    const std::string user = "Aladdin"; // the example of RFC 7617
    EXPECT_EQ(*BuildHttpConnect("127.0.0.1", 1, &user, "open sesame"),
              "CONNECT 127.0.0.1:1 HTTP/1.1\r\nHost: 127.0.0.1:1\r\n"
              "Authorization: Basic QWxhZGRpbjpvcGVuIHNlc2FtZQ==\r\n"
              "Proxy-Authorization: Basic QWxhZGRpbjpvcGVuIHNlc2FtZQ==\r\n\r\n");

    // The longest credentials the settings allow: 31 + 1 + 31 bytes, 84 Base64 characters on
    // one line; a line break inside would split the header or end the request early.
    const std::string longUser(31, 'u'), longPass(31, 'p');
    const std::string text = *BuildHttpConnect("h", 1, &longUser, longPass);
    const size_t at = text.find("Authorization: Basic ") + 21;
    const size_t end = text.find("\r\n", at);
    EXPECT_EQ(end - at, 84u);
    EXPECT_EQ(text.find("\r\n\r\n"), text.size() - 4);

    const std::string empty;
    EXPECT_NE(BuildHttpConnect("h", 1, &empty, "")->find("Basic Og==\r\n"), std::string::npos);
    EXPECT_FALSE(BuildHttpConnect("h\r\nX-Evil: 1", 1, nullptr, "").has_value());
    EXPECT_FALSE(BuildHttpConnect("a b", 1, nullptr, "").has_value());
    EXPECT_FALSE(BuildHttpConnect("", 1, nullptr, "").has_value());
}
